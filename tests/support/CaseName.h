#pragma once
// Readable names for the cases of a parameterised test: what ctest lists and --gtest_filter takes.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), testing_support::NameFromWhat{});
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// A text as a test name: letters and digits kept, a minus sign as "minus", anything else as '_'.
inline std::string caseName(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) out += ch;
        else if (ch == '-') out += "minus";
        else if (ch != '+' && (out.empty() || out.back() != '_')) out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string("empty") : out;
}

// A number as a test name: 59.9 as "59_9", -75.5 as "minus75_5".
inline std::string caseName(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return caseName(std::string_view(buf));
}

// The case's `what` text as its name.
struct NameFromWhat {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return caseName(std::string_view(info.param.what));
    }
};

}  // namespace testing_support
