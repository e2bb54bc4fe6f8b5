// The keyed colour gradient: keys, blends between them, the ends held outside 0..1.
#include "engine/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Color;
using engine::Gradient;

namespace {

// Compares with a small tolerance, since blended channels carry float rounding.
void expectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(Gradient, EvaluatesAtKeysBetweenThemAndOutside) {
    // Red at 0, yellow at 0.5, green at 1; alpha 0.2 at 0.25 and 1 at 0.75 (keys given out of order).
    const Gradient g("Health", {{1.0f, 0, 1, 0}, {0.0f, 1, 0, 0}, {0.5f, 1, 1, 0}}, {{0.75f, 1.0f}, {0.25f, 0.2f}});
    // NaN compares false with any key time, so it needs its own row.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float t;
        Color want;
    };
    const Case cases[] = {
        {"first key", 0.0f, {1, 0, 0, 0.2f}},
        {"middle key", 0.5f, {1, 1, 0, 0.6f}},
        {"last key", 1.0f, {0, 1, 0, 1}},
        {"between red and yellow", 0.25f, {1, 0.5f, 0, 0.2f}},
        {"between yellow and green", 0.75f, {0.5f, 1, 0, 1}},
        {"alpha between its keys", 0.375f, {1, 0.75f, 0, 0.4f}},
        {"below 0 holds the first keys", -0.5f, {1, 0, 0, 0.2f}},
        {"above 1 holds the last keys", 3.0f, {0, 1, 0, 1}},
        {"minus infinity", -std::numeric_limits<float>::infinity(), {1, 0, 0, 0.2f}},
        {"NaN reads as the first key", nan, {1, 0, 0, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectColor(g.evaluate(c.t), c.want);
    }
}

// Without keys the result is white with alpha 1; a single key applies at any time, before or after
// its own.
TEST(Gradient, WithoutKeysIsOpaqueWhiteAndOneKeyHoldsEverywhere) {
    const Gradient none("None");
    expectColor(none.evaluate(0.3f), {1, 1, 1, 1});
    const Gradient one("One", {{0.4f, 0.1f, 0.2f, 0.3f}}, {{0.9f, 0.5f}});
    for (float t : {-1.0f, 0.0f, 0.4f, 0.7f, 2.0f}) expectColor(one.evaluate(t), {0.1f, 0.2f, 0.3f, 0.5f});
}

// At 0.49 red has reached 0.49 / 0.5 = 0.98. At exactly 0.5 the later of the two keys wins, giving
// blue. No alpha keys are given, so alpha stays 1.
TEST(Gradient, KeysAtTheSameTimeStepInTheirOrder) {
    const Gradient g("Step", {{0.0f, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.5f, 0, 0, 1}, {1.0f, 0, 0, 1}});
    expectColor(g.evaluate(0.49f), {0.98f, 0, 0, 1});
    expectColor(g.evaluate(0.5f), {0, 0, 1, 1});
    EXPECT_STREQ(g.assetType(), "Gradient");
}

}  // namespace
