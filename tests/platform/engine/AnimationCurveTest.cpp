/*
 * Checks a curve that joins keys with cubic Hermite segments, holds the first and last values
 * outside the key range, and sorts its keys by time. Curves are built from keys written as time,
 * value, incoming tangent and outgoing tangent, then sampled with evaluate. Expected values are
 * either plain numbers or come from a separate Hermite formula, so the curve is not compared with
 * itself. Sampling relies on the order of the keys, which is why unsorted and coinciding keys have
 * tests of their own.
 */
#include "engine/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

// Here s is the fraction of the segment covered, from 0 to 1. Tangents are slopes per unit of
// time, so they are multiplied by the span. With values 0 and 1 and flat tangents, s = 0.25 gives
// 3/16 - 2/64 = 0.15625.
float hermite(float s, float v0, float m0, float v1, float m1, float span) {
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * span * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * span * m1;
}

}  // namespace

TEST(AnimationCurve, IsAnAssetOfItsOwnType) {
    AnimationCurve c("Spin");
    EXPECT_EQ(c.name(), "Spin");
    EXPECT_STREQ(c.assetType(), "AnimationCurve");
    engine::Ref<engine::Asset> ref(&c);
    EXPECT_EQ(ref.as<AnimationCurve>().get(), &c);
}

TEST(AnimationCurve, EvaluatesKeysSegmentsAndClamps) {
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        float time;
        float want;
    };
    const std::vector<Keyframe> ease{{0, 0, 0, 0}, {1, 1, 0, 0}};
    const std::vector<Keyframe> line{{0, 0, 1, 1}, {1, 1, 1, 1}};
    const std::vector<Keyframe> wide{{0, 0, 1, 1}, {2, 2, 1, 1}};  // tangents scale with the span
    const std::vector<Keyframe> three{{0, 0, 0, 4}, {0.5f, 2, -1, 3}, {2, 1, 0.5f, 0}};
    const float inf = std::numeric_limits<float>::infinity();
    // For the segments of "three", time 0.2 is 0.4 of the 0.5 span, and 1.25 is (1.25 - 0.5) / 1.5
    // = 0.5. An infinite tangent on either side of a segment holds the left value until the next
    // key's time.
    const Case cases[] = {
        {"no keys", {}, 0.3f, 0.0f},
        {"one key before", {{1, 7, 3, 3}}, -5.0f, 7.0f},
        {"one key after", {{1, 7, 3, 3}}, 5.0f, 7.0f},
        {"ease at 0.25", ease, 0.25f, 0.15625f},
        {"ease at 0.5", ease, 0.5f, 0.5f},
        {"line at 0.3", line, 0.3f, 0.3f},
        {"wide at 1", wide, 1.0f, 1.0f},
        {"wide at 1.5", wide, 1.5f, 1.5f},
        {"before first", three, -1.0f, 0.0f},
        {"after last", three, 9.0f, 1.0f},
        {"on middle key", three, 0.5f, 2.0f},
        {"first segment", three, 0.2f, hermite(0.4f, 0, 4, 2, -1, 0.5f)},
        {"second segment", three, 1.25f, hermite(0.5f, 2, 3, 1, 0.5f, 1.5f)},
        {"step out", {{0, 1, 0, inf}, {1, 5, 0, 0}}, 0.9f, 1.0f},
        {"step in", {{0, 1, 0, 0}, {1, 5, inf, 0}}, 0.9f, 1.0f},
        {"step reaches the key", {{0, 1, 0, inf}, {1, 5, 0, 0}}, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationCurve curve("c", c.keys);
        EXPECT_NEAR(curve.evaluate(c.time), c.want, 1e-6f);
    }
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve c("c", {{1, 10, 0, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(c.keys().size(), 2u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    c.addKey({0.5f, 20, 0, 0});
    EXPECT_EQ(c.keys()[1], (Keyframe{0.5f, 20, 0, 0}));
    EXPECT_EQ(c.evaluate(0.5f), 20.0f);
    EXPECT_EQ(c.evaluate(-1.0f), 0.0f);
    EXPECT_EQ(c.evaluate(2.0f), 10.0f);
    // Replaces the earlier keys and sorts the new ones, so time 0 lies before the key at 2 and
    // takes its value, 4.
    c.setKeys({{3, 1, 0, 0}, {2, 4, 0, 0}});
    EXPECT_EQ(c.evaluate(0.0f), 4.0f);
}

TEST(AnimationCurve, KeysAtTheSameTimeDoNotDivideByZero) {
    // The two keys at time 1 form a segment of length 0. Left of it the curve runs towards 1, and
    // from time 1 on it starts at 3, so the value jumps without a division by the empty span.
    AnimationCurve c("c", {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}});
    EXPECT_EQ(c.evaluate(1.0f), 3.0f);  // the later key of the pair
    EXPECT_NEAR(c.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(c.evaluate(1.5f), 3.0f);
    EXPECT_EQ(c.evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
