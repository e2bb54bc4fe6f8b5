// The float rules every result rests on: no contraction, no fast-math, and transcendental functions
// that are accurate and give the same bits on every platform (the cross test runs these on arm64
// and armhf; docs/portability.md).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FloatFunctions.h"

namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Distance in units in the last place, across zero too.
std::int64_t ulpsApart(float a, float b) {
    auto ordered = [](float f) {
        const std::int64_t u = bitsOf(f);
        return u & 0x80000000 ? -(u & 0x7FFFFFFF) : u;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

struct Function {
    const char* name;
    std::function<float(float, float)> portable;
    std::function<double(double, double)> reference;  // the C library's double form, near exact
    float lo, hi;                                     // inputs (first argument) tried
};

const std::vector<Function>& functions() {
    using namespace engine;
    static const std::vector<Function> table = {
        {"sin", [](float x, float) { return portable::sin(x); }, [](double x, double) { return std::sin(x); }, -30, 30},
        {"cos", [](float x, float) { return portable::cos(x); }, [](double x, double) { return std::cos(x); }, -30, 30},
        {"tan", [](float x, float) { return portable::tan(x); }, [](double x, double) { return std::tan(x); }, -30, 30},
        {"asin", [](float x, float) { return portable::asin(x); }, [](double x, double) { return std::asin(x); }, -1,
         1},
        {"acos", [](float x, float) { return portable::acos(x); }, [](double x, double) { return std::acos(x); }, -1,
         1},
        {"atan2", [](float y, float x) { return portable::atan2(y, x); },
         [](double y, double x) { return std::atan2(y, x); }, -50, 50},
    };
    return table;
}

// The inputs of a function: exact binary fractions spread over its range, so that making them takes
// no rounding; the second argument (atan2's x) runs over the same range reversed.
std::vector<std::pair<float, float>> inputs(const Function& f, int count) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        const float a = static_cast<float>(std::ldexp(std::round(std::ldexp(f.lo + (f.hi - f.lo) * t, 16)), -16));
        const float b = static_cast<float>(std::ldexp(std::round(std::ldexp(f.hi - (f.hi - f.lo) * t, 12)), -12));
        out.emplace_back(a, b);
    }
    return out;
}

}  // namespace

// A build that fuses a * b + c rounds once where the code rounds twice: for these triples the two
// differ, so a contracting build fails here (arm64 compilers fuse by default).
TEST(FloatRules, MultiplyAndAddRoundTwiceAsWritten) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const float a = value(random), b = value(random), c = value(random);
        const float twoRoundings = static_cast<float>(static_cast<double>(a) * b) + c;  // a * b is exact in double
        const float fused = std::fma(a, b, c);
        if (twoRoundings == fused) continue;
        ++differing;
        EXPECT_EQ(bitsOf(engine::portable::multiplyAdd(a, b, c)), bitsOf(twoRoundings))
            << a << " * " << b << " + " << c << " was fused into one rounding";
    }
    EXPECT_GT(differing, 100);  // the table holds cases that show it
    // A half-ulp product: two roundings give 0, one gives 2^-24.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    EXPECT_EQ(engine::portable::multiplyAdd(a, a, -(1.0f + std::ldexp(1.0f, -11))), 0.0f);
}

TEST(FloatRules, NaNIsSeen) {
    EXPECT_TRUE(engine::portable::isNan(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(engine::portable::isNan(1.0f));
}

// Each function within 1 ulp of the correctly rounded value (the double function rounded to float).
TEST(FloatFunctions, AreWithinOneUlpOfTheCorrectlyRoundedValue) {
    for (const Function& f : functions()) {
        std::int64_t worst = 0;
        float worstAt = 0;
        for (const auto& [a, b] : inputs(f, 200000)) {
            const float got = f.portable(a, b);
            const float want = static_cast<float>(f.reference(a, b));
            const std::int64_t d = ulpsApart(got, want);
            if (d > worst) worst = d, worstAt = a;
        }
        EXPECT_LE(worst, 1) << f.name << " is " << worst << " ulps off at " << worstAt;
    }
    EXPECT_TRUE(std::isnan(engine::portable::asin(1.5f)));
    EXPECT_EQ(engine::portable::atan2(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(engine::portable::sin(0.0f), 0.0f);
    EXPECT_EQ(engine::portable::cos(0.0f), 1.0f);
}

// The same inputs give the same bits on every platform: a digest of 200,000 results per function,
// taken on x86-64. The C library fails this between x86-64 and arm64 (tanf, asinf, acosf, atan2f).
TEST(FloatFunctions, GiveTheSameBitsOnEveryPlatform) {
    const std::vector<std::pair<const char*, std::uint64_t>> digests = {
        {"sin", 0x29f7a74fde4da8e7},  {"cos", 0x64da823f0df173a3},  {"tan", 0xc4f11327b44f2fc2},
        {"asin", 0xbdf8ae36903837b8}, {"acos", 0xe69e836404c8502d}, {"atan2", 0x03ed24f7575cdc78},
    };
    for (std::size_t i = 0; i < functions().size(); ++i) {
        const Function& f = functions()[i];
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the results' bits
        for (const auto& [a, b] : inputs(f, 200000)) {
            h ^= bitsOf(f.portable(a, b));
            h *= 1099511628211ull;
        }
        EXPECT_EQ(h, digests[i].second) << f.name << " digest 0x" << std::hex << h;
    }
}

// Results pass through the portable functions only: no C library or glm transcendental in the
// engine, the game or the scene player (the live window's drawing aside, which no result reads).
TEST(FloatFunctions, AreTheOnlyTranscendentalsTheCodeCalls) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PROJECT_SOURCE_DIR);
    // A name of the C library's or glm's not reached through another namespace or an object.
    const std::regex call(
        R"((^|[^\w:.>])((std|glm)::)?(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log2|log10|)"
        R"(log1p|pow|cbrt|sinf|cosf|tanf|asinf|acosf|atanf|atan2f|expf|powf|logf|angleAxis)\s*\()");
    const std::regex glmTurn(R"(glm::(eulerAngles|perspective|slerp|angle|rotate|yaw|pitch|roll)\s*\()");
    for (const char* dir : {"platform", "game", "scene", "apps"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const fs::path& p = e.path();
            if (!e.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
            const std::string rel = fs::relative(p, root).generic_string();
            if (rel.starts_with("platform/engine/src/FloatFunctions.") ||
                rel == "platform/engine/include/engine/FloatFunctions.h" || rel == "scene/player/Window.cpp")
                continue;
            std::ifstream in(p);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string code = line.substr(0, line.find("//"));
                std::smatch m;
                if (std::regex_search(code, m, call) || std::regex_search(code, m, glmTurn))
                    ADD_FAILURE() << rel << ":" << n << " calls " << m.str() << " (use engine::portable)";
            }
        }
    }
}
