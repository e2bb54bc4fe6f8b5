// Look rotation, spherical interpolation, the angle between vectors and the smoothing step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/MathOps.h"

using engine::Quat;
using engine::Vec3;

namespace {

// The text names the case in a failure message, since the checks run inside loops over tables.
void expectVecNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Same rotation (q and -q are the same).
bool sameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    // The dot product of two unit quaternions is the cosine of half the angle between the
    // rotations, and its sign tells only q from -q, hence the absolute value. The cosine is flat
    // near 1: a tolerance of 1e-5 lets through differences of about half a degree.
    return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < tol;
}

}  // namespace

TEST(MathOps, LookRotationPointsForwardAndKeepsUpInPlane) {
    struct Case {
        Vec3 forward, up;
    };
    // Includes directions that are not of unit length and up hints that are not at right angles to
    // the direction; the result must not depend on the length.
    const std::vector<Case> cases = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},     {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
        {{3, 4, 5}, {0, 1, 0}}, {{1, -2, 0.5f}, {0, 1, 0}}, {{0, 0, 2}, {1, 1, 0}},  {{2, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string what = "forward (" + std::to_string(c.forward.x) + "," + std::to_string(c.forward.y) + "," +
                                 std::to_string(c.forward.z) + ")";
        const Quat q = engine::lookRotation(c.forward, c.up);
        expectVecNear(q * Vec3(0, 0, 1), glm::normalize(c.forward), 1e-5f, what);
        const Vec3 up = q * Vec3(0, 1, 0);
        // The new up lies in the plane of forward and the hint, on the hint's side.
        EXPECT_NEAR(glm::dot(up, glm::cross(c.forward, c.up)), 0.0f, 1e-5f) << what;
        // The plane check above would also pass for an upside-down result; the sign rules that
        // out.
        EXPECT_GT(glm::dot(up, c.up), 0.0f) << what;
        // Right = up x forward in these left-handed axes.
        expectVecNear(q * Vec3(1, 0, 0), glm::normalize(glm::cross(up, q * Vec3(0, 0, 1))), 1e-5f, what);
    }
}

TEST(MathOps, LookRotationMatchesEulerConvention) {
    // Turning +90 degrees about Y faces +X (right): the axes are left-handed.
    EXPECT_TRUE(sameRotation(engine::lookRotation(Vec3(1, 0, 0)), engine::quatFromEuler(Vec3(0, 90, 0))));
    // Looking down by 45 degrees is a positive turn about X in this convention.
    EXPECT_TRUE(sameRotation(engine::lookRotation(Vec3(0, -1, 1)), engine::quatFromEuler(Vec3(45, 0, 0))));
}

// Directions for which forward and up fix no unique rotation: either one is zero, or they are
// parallel and their cross product vanishes. Checking where both +Z and +X go pins the roll as
// well, which forward alone would leave open.
TEST(MathOps, LookRotationDegenerateCases) {
    struct Case {
        const char* name;
        Vec3 forward, up;
        Vec3 expectedForward;  // where +Z ends up
        Vec3 expectedRight;    // where +X ends up
    };
    // With a zero hint and forward +X, the shortest turn from +Z is 90 degrees about Y, and that
    // carries +X to -Z, hence the expected right of (0, 0, -1).
    const std::vector<Case> cases = {
        {"zero direction gives identity", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"tiny direction gives identity", {0, 1e-7f, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"straight up: shortest turn from +Z", {0, 5, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}},
        {"straight down: shortest turn from +Z", {0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}},
        {"zero up hint: shortest turn", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"backwards along the hint: half turn about +Y", {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Quat q = engine::lookRotation(c.forward, c.up);
        // Also catches NaN, because a comparison with NaN fails.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.name;
        expectVecNear(q * Vec3(0, 0, 1), c.expectedForward, 1e-5f, c.name);
        expectVecNear(q * Vec3(1, 0, 0), c.expectedRight, 1e-5f, c.name);
    }
}

TEST(MathOps, SlerpEndsClampsAndTakesShortestPath) {
    const Quat a = engine::identityQuat();
    const Quat b = engine::quatFromEuler(Vec3(0, 90, 0));
    struct Case {
        const char* name;
        Quat from, to;
        float t;
        float expectedYaw;  // degrees about Y of the result
    };
    // Yaw grows in proportion to t, so 0.1 of 90 degrees is 9. The last row uses -b, the same
    // rotation with the opposite sign: blending towards it unchanged would go the long way round
    // and be at -135 degrees halfway, so slerp has to flip the sign to get 45.
    const std::vector<Case> cases = {
        {"start", a, b, 0.0f, 0.0f},
        {"end", a, b, 1.0f, 90.0f},
        {"middle", a, b, 0.5f, 45.0f},
        {"tenth", a, b, 0.1f, 9.0f},
        {"below 0 clamps", a, b, -2.0f, 0.0f},
        {"above 1 clamps", a, b, 3.0f, 90.0f},
        {"negated target", a, -b, 0.5f, 45.0f},
    };
    for (const Case& c : cases) {
        const Quat q = engine::slerp(c.from, c.to, c.t);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.name;
        EXPECT_TRUE(sameRotation(q, engine::quatFromEuler(Vec3(0, c.expectedYaw, 0)))) << c.name;
    }
    // Nearly equal rotations blend without dividing by a vanishing sine.
    const Quat tiny = engine::quatFromEuler(Vec3(0, 0.001f, 0));
    // A thousandth of a degree apart, the dot product rounds to 1 in float and the sine of the
    // angle between them is practically zero; dividing by it could give NaN.
    const Quat mid = engine::slerp(a, tiny, 0.5f);
    EXPECT_FALSE(std::isnan(mid.w));
    EXPECT_TRUE(sameRotation(mid, engine::quatFromEuler(Vec3(0, 0.0005f, 0))));
}

TEST(MathOps, AngleBetweenVectors) {
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    // A vector of zero length has no direction; the angle is then 0 rather than the NaN of a
    // division by zero. Lengths otherwise make no difference, as with (0, 0, 5) and (0, 3, 3) at
    // 45 degrees.
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, 90.0f}, {{1, 0, 0}, {2, 0, 0}, 0.0f},         {{1, 0, 0}, {-3, 0, 0}, 180.0f},
        {{1, 1, 0}, {1, 0, 0}, 45.0f}, {{0, 0, 0}, {1, 0, 0}, 0.0f},         {{1, 0, 0}, {0, 0, 0}, 0.0f},
        {{0, 0, 5}, {0, 3, 3}, 45.0f}, {{1e-9f, 0, 0}, {0, 1e-9f, 0}, 0.0f},  // product below 1e-15: 0
    };
    for (const Case& c : cases) EXPECT_NEAR(engine::angle(c.a, c.b), c.degrees, 1e-3f);
}

// Many small steps are compared with the exact solution. In the first row w is 2 / 0.3 = 6.67 and
// t about 0.25, so x should have come to about 0.496 on its way from 0 to 1.
TEST(MathOps, SmoothDampFollowsTheCriticallyDampedCurve) {
    // x(t) = target + (c0 + (v0 + w c0) t) e^(-w t), with w = 2 / smoothTime and v0 = 0.
    struct Case {
        float from, to, smoothTime, dt;
    };
    const std::vector<Case> cases = {{0, 1, 0.3f, 0.001f}, {5, -2, 1.0f, 0.002f}, {-1, -1.5f, 0.5f, 0.001f}};
    for (const Case& c : cases) {
        float x = c.from, v = 0.0f;
        const int steps = static_cast<int>(0.25f / c.dt);
        // v is passed by reference and carries the velocity from one step to the next; the caller
        // must keep it between calls.
        for (int i = 0; i < steps; ++i) x = engine::smoothDamp(x, c.to, v, c.smoothTime, INFINITY, c.dt);
        const float w = 2.0f / c.smoothTime;
        // Worked out from the steps really taken, because the cast above cuts off any fraction.
        const float t = static_cast<float>(steps) * c.dt;
        const float c0 = c.from - c.to;
        const float expected = c.to + (c0 + w * c0 * t) * std::exp(-w * t);
        // The tolerance scales with the distance to cover: 0.014 for the move from 5 to -2.
        EXPECT_NEAR(x, expected, 2e-3f * std::fabs(c0)) << c.from << " -> " << c.to;
    }
}

// The rows are chosen to provoke an overshoot: time steps of 10 and 100 times the smooth time, and
// starting velocities of 50 and -20 towards the target.
TEST(MathOps, SmoothDampNeverOvershootsAndArrives) {
    struct Case {
        float from, to, smoothTime, dt, initialVelocity;
    };
    const std::vector<Case> cases = {
        {0, 1, 0.3f, 0.02f, 0.0f},  {0, 1, 0.05f, 0.5f, 0.0f},   {10, -3, 0.2f, 0.1f, 0.0f},
        {0, 1, 0.3f, 0.02f, 50.0f}, {2, 0, 0.01f, 1.0f, -20.0f},
    };
    for (const Case& c : cases) {
        float x = c.from, v = c.initialVelocity;
        const bool rising = c.to > c.from;
        for (int i = 0; i < 500; ++i) {
            x = engine::smoothDamp(x, c.to, v, c.smoothTime, INFINITY, c.dt);
            // Checked after every step, since an overshoot that later settles back would not show
            // in the final value.
            if (rising) EXPECT_LE(x, c.to) << "step " << i;
            else EXPECT_GE(x, c.to) << "step " << i;
        }
        EXPECT_NEAR(x, c.to, 1e-4f);
        // The velocity has to die down too, or the next call would carry the value past the
        // target.
        EXPECT_NEAR(v, 0.0f, 1e-3f);
    }
}

TEST(MathOps, SmoothDampMaxSpeedAndZeroTime) {
    // The rate stays near the limit while far from the target.
    float x = 0.0f, v = 0.0f;
    // 50 steps of 0.02 s make one second, so a limit of 2 units a second allows a distance of
    // about 2. The lower bound of 1.5 leaves room for the start from rest, the upper one for 2 %
    // of excess.
    for (int i = 0; i < 50; ++i) x = engine::smoothDamp(x, 100.0f, v, 0.1f, 2.0f, 0.02f);
    EXPECT_GT(x, 1.5f);
    EXPECT_LE(x, 2.0f * 1.0f * 1.02f);

    // No time passes: nothing moves and the velocity is kept.
    float v2 = 3.0f;
    // With a time step of 0, any velocity derived as distance over time would divide by zero.
    EXPECT_EQ(engine::smoothDamp(0.5f, 1.0f, v2, 0.3f, INFINITY, 0.0f), 0.5f);
    EXPECT_EQ(v2, 3.0f);
    float v3 = 0.0f;
    // Already at the target with no time passing, such a division would be 0 / 0, which is why the
    // velocity is tested for NaN.
    EXPECT_EQ(engine::smoothDamp(1.0f, 1.0f, v3, 0.3f, INFINITY, 0.0f), 1.0f);
    EXPECT_FALSE(std::isnan(v3));

    // A smooth time of 0 still converges without dividing by zero.
    float v4 = 0.0f;
    // The rate 2 / smoothTime would be infinite here, so the result has to stay a number and still
    // not pass the target.
    const float y = engine::smoothDamp(0.0f, 1.0f, v4, 0.0f, INFINITY, 0.02f);
    EXPECT_FALSE(std::isnan(y));
    EXPECT_LE(y, 1.0f);
}
