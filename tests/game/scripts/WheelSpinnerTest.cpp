#include "game/scripts/WheelSpinner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/World.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Vec3;
using game::WheelSpinner;

namespace {

// Signed angle in degrees of a rotation about +Z (the wheel's own forward axis).
float angleAboutZ(const engine::Quat& q) { return 2.0f * std::atan2(q.z, q.w) * engine::kRad2Deg; }

struct WheelWorld {
    engine::World world;
    engine::SceneObject* wheel = world.createObject("Wheel");
    WheelSpinner* spinner = wheel->addComponent<WheelSpinner>();
    std::unique_ptr<AnimationCurve> curve;
    float dt = 0.01f;

    explicit WheelWorld(std::vector<Keyframe> keys = {{0, 1, 0, 0}, {1, 1, 0, 0}}) {
        curve = std::make_unique<AnimationCurve>("Spin", std::move(keys));
        spinner->rotationCurve = curve.get();
        world.step(dt);  // frame times are dt from the first spin step on
    }
    float angle() const { return angleAboutZ(wheel->transform().localRotation()); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    void spin() { script_tests::operation("WheelSpinner", "Spin")->invoke(*spinner, {}); }
};

}  // namespace

TEST(WheelSpinner, DefaultsFieldsAndOperations) {
    WheelSpinner s;
    EXPECT_EQ(s.initialRotationSpeed, 720.0f);
    EXPECT_EQ(s.rotationDuration, 5.0f);
    EXPECT_FALSE(s.rotationCurve);
    EXPECT_EQ(script_tests::fieldNames(s),
              (std::vector<std::string>{"initialRotationSpeed", "rotationDuration", "rotationCurve"}));
    const fsm::Operation* spin = script_tests::operation("WheelSpinner", "Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->params.empty());
}

// The summed steps come to about speed * duration * (the curve's mean over 0..1), within one
// frame's step (the last step can run with the elapsed time just below the duration).
TEST(WheelSpinner, TotalAngleFollowsTheCurvesMean) {
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        float mean;
    };
    const Case cases[] = {
        {"constant", {{0, 1, 0, 0}, {1, 1, 0, 0}}, 1.0f},
        {"linear up", {{0, 0, 1, 1}, {1, 1, 1, 1}}, 0.5f},
        {"ease in-out", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f},
        {"hump", {{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}, 0.5f},
        {"slow down", {{0, 1, -2, -2}, {1, 0, 0, 0}}, 1.0f / 3.0f},  // (1 - t)^2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelWorld w(c.keys);
        w.spinner->initialRotationSpeed = 80;
        w.spinner->rotationDuration = 2;
        w.spin();
        w.frame(250);  // well past the end
        EXPECT_EQ(w.world.routines().count(), 0);
        const float expected = 80.0f * 2.0f * c.mean;
        EXPECT_NEAR(w.angle(), expected, 80.0f * w.dt + 0.01f);
        // Only the forward axis turns.
        EXPECT_NEAR(glm::dot(w.wheel->transform().forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
    }
}

TEST(WheelSpinner, EndsAfterTheDurationAndThenStays) {
    WheelWorld w;
    w.spinner->initialRotationSpeed = 30;
    w.spinner->rotationDuration = 1;
    w.spin();
    w.frame(110);  // 1 s is 100 steps; summed float steps can leave elapsed just below 1 for one more
    const float atEnd = w.angle();
    EXPECT_NEAR(atEnd, 30.0f, 30.0f * w.dt + 1e-3f);
    w.frame(20);
    EXPECT_EQ(w.angle(), atEnd);
    EXPECT_EQ(w.world.routines().count(), 0);
}

TEST(WheelSpinner, OverlappingSpinsAddUp) {
    WheelWorld w;
    w.spinner->initialRotationSpeed = 40;
    w.spinner->rotationDuration = 2;
    w.spin();
    w.frame(100);  // one second in (the first frame after the call only waits)
    w.spin();
    EXPECT_EQ(w.world.routines().count(), 2);
    w.frame(2);
    const float before = w.angle();
    w.frame();
    EXPECT_NEAR(w.angle() - before, 2 * 40.0f * w.dt, 1e-3f);  // both routines step
    w.frame(400);
    EXPECT_EQ(w.world.routines().count(), 0);
    EXPECT_NEAR(w.angle(), 2 * 40.0f * 2.0f, 2 * 40.0f * w.dt + 0.01f);
}

TEST(WheelSpinner, ZeroOrNegativeDurationDoesNotRotate) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        WheelWorld w;
        w.spinner->rotationDuration = duration;
        w.spin();
        EXPECT_EQ(w.world.routines().count(), 0);
        w.frame(10);
        EXPECT_EQ(w.wheel->transform().localRotation(), engine::identityQuat());
        EXPECT_TRUE(w.world.log().entries().empty());
    }
}

TEST(WheelSpinner, RotatesAboutItsOwnAxisInLocalSpace) {
    WheelWorld w;
    w.wheel->transform().setEulerAngles(Vec3(0, 90, 0));  // own forward is world +X
    w.spinner->initialRotationSpeed = 90;
    w.spinner->rotationDuration = 1;
    w.spin();
    w.frame(200);
    const engine::Transform& t = w.wheel->transform();
    EXPECT_NEAR(glm::dot(t.forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
    // Local rotation = the start's, then about local z.
    const engine::Quat spun = glm::inverse(engine::quatFromEuler(Vec3(0, 90, 0))) * t.localRotation();
    EXPECT_NEAR(angleAboutZ(spun), 90.0f, 90.0f * w.dt + 1e-3f);
}

TEST(WheelSpinner, WithoutCurveWarnsAndStays) {
    WheelWorld w;
    w.spinner->rotationCurve = nullptr;
    w.spin();
    w.frame(10);
    EXPECT_EQ(w.wheel->transform().localRotation(), engine::identityQuat());
    EXPECT_EQ(w.world.routines().count(), 0);
    ASSERT_EQ(w.world.log().entries().size(), 1u);
    EXPECT_EQ(w.world.log().entries()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(w.world.log().entries()[0].text, "WheelSpinner on \"Wheel\" has no rotationCurve; it does not spin");
}

TEST(WheelSpinner, CurveRemovedDuringASpinEndsIt) {
    WheelWorld w;
    w.spinner->initialRotationSpeed = 50;
    w.spinner->rotationDuration = 1;
    w.spin();
    w.frame(10);
    w.curve.reset();  // the asset goes away
    const float at = w.angle();
    w.frame(10);
    EXPECT_EQ(w.angle(), at);
    EXPECT_EQ(w.world.routines().count(), 0);
    EXPECT_TRUE(w.world.log().contains("WheelSpinner on \"Wheel\" has no rotationCurve; it does not spin"));
}
