// SmoothLookAt2: the share of the turn per frame, the point looked at, and the finish event.
#include "game/actions/Transform/SmoothLookAt2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/MathOps.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec3;
using game::SmoothLookAt2;
using testing_support::MachineFixture;

namespace {

// The object's yaw away from +Z, in degrees.
float turnedFromStart(const engine::SceneObject* o) { return engine::angle(o->transform().forward(), Vec3(0, 0, 1)); }

// The shared setup of the tests below: an owner at the origin, a separate target object and a
// state named Done that shows whether the finish event was sent. The raw pointers refer to things
// created through the fixture `f`, so they are valid only as long as the scene itself.
struct LookAtScene {
    MachineFixture f;
    engine::SceneObject* target = nullptr;
    fsm::State* done = nullptr;
    SmoothLookAt2* action = nullptr;

    explicit LookAtScene(float dt) {
        f.dt = dt;
        // The share of the turn per frame is speed times this physics step, so the numbers in the
        // tests depend on it: 5 x 0.02 = 0.1 and 50 x 0.02 = 1.
        f.world.time().setFixedDeltaTime(0.02f);
        target = f.object("Target");
        done = &f.machine().addState("Done");
        // The action's finishEvent is empty after reset, so this transition stays idle until a
        // test sets it to "faced". From then on the active state name tells whether the event was
        // sent.
        f.state->addTransition(f.machine().declareEvent("faced"), done);
        action = &f.add<SmoothLookAt2>();
        f.var("target", fsm::VarKind::Object).set(fsm::ObjectRef(target));
        action->targetObject = fsm::ObjectVar::named("target");
    }
};

}  // namespace

TEST(SmoothLookAt2, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<SmoothLookAt2>();
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"gameObject", "targetObject", "targetPosition", "upVector", "keepVertical",
                                        "speed", "debug", "finishTolerance", "finishEvent"}));
    // The target object is unset, while the position and the up vector are none. With keepVertical
    // on by default, tests that need the real height of the target have to switch it off.
    EXPECT_TRUE(a.targetObject.isUnset());
    EXPECT_TRUE(a.targetPosition.isNone());
    EXPECT_TRUE(a.upVector.isNone());
    EXPECT_TRUE(a.keepVertical.value());
    EXPECT_FLOAT_EQ(a.speed.value(), 5.0f);
    EXPECT_FALSE(a.debug.value());
    EXPECT_FLOAT_EQ(a.finishTolerance.value(), 1.0f);
    EXPECT_TRUE(a.finishEvent.empty());
}

TEST(SmoothLookAt2, ClosesATenthPerFrameWhateverTheFrameRate) {
    // speed 5 x physics step 0.02 = 0.1 of the remaining turn on each late update.
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.02f, 0.1f}) {
        LookAtScene s(dt);
        s.target->transform().setPosition(Vec3(10, 0, 0));  // a quarter turn to the right
        s.f.begin();
        EXPECT_TRUE(s.f.machine().handlesLateUpdate());
        EXPECT_NEAR(turnedFromStart(s.f.owner), 0.0f, 1e-4f) << dt;  // nothing in enter
        for (int n = 1; n <= 5; ++n) {
            s.f.frame();
            // What remains shrinks by a factor of 0.9 per frame, so the turned angle is 9 degrees
            // after one frame, 17.1 after two and 24.39 after three.
            EXPECT_NEAR(turnedFromStart(s.f.owner), 90.0f * (1.0f - std::pow(0.9f, static_cast<float>(n))), 2e-3f)
                << "dt " << dt << " frame " << n;
        }
    }
}

TEST(SmoothLookAt2, FinishEventWithinTolerance) {
    struct Case {
        float tolerance;
        int framesToFinish;  // first frame with 90 * 0.9^n <= tolerance
    };
    // For a tolerance of 1, 42 frames leave about 1.08 degrees and 43 leave about 0.97. For 10,
    // frame 20 leaves 10.9 and frame 21 leaves 9.8. For 45, frame 6 leaves 47.8 and frame 7 leaves
    // 43.0. A change of speed or of the physics step moves all three counts.
    for (const Case c : std::vector<Case>{{1.0f, 43}, {10.0f, 21}, {45.0f, 7}}) {
        LookAtScene s(1.0f / 60.0f);
        s.target->transform().setPosition(Vec3(10, 0, 0));
        s.action->finishTolerance = c.tolerance;
        s.action->finishEvent = fsm::EventRef("faced");
        s.f.begin();
        // Stopping one frame short and then running a single frame pins the event to the exact
        // frame: one sent too early fails the first check, one sent too late fails the second.
        s.f.frame(c.framesToFinish - 1);
        EXPECT_EQ(s.f.machine().activeStateName(), "State") << c.tolerance;
        s.f.frame();
        EXPECT_EQ(s.f.machine().activeStateName(), "Done") << c.tolerance;
    }
}

TEST(SmoothLookAt2, TargetStraightAboveWithKeepVerticalCountsAsFaced) {
    LookAtScene s(0.02f);
    // A yaw other than 0 makes it visible if the rotation were replaced by the identity when there
    // is no direction to look in.
    s.f.owner->transform().setEulerAngles(Vec3(0, 30, 0));
    // keepVertical is on from reset, so the point looked at drops from height 5 to the owner's
    // height of 0 and falls together with the owner's position.
    s.target->transform().setPosition(Vec3(0, 5, 0));
    // With a tolerance of 0 the event is sent only if the remaining angle is exactly 0 and the
    // comparison includes the bound.
    s.action->finishTolerance = 0.0f;
    s.action->finishEvent = fsm::EventRef("faced");
    s.f.begin();
    s.f.frame();
    // The offset is zero: the rotation stays, and the remaining angle is 0.
    EXPECT_NEAR(engine::angle(s.f.owner->transform().forward(), engine::quatFromEuler(Vec3(0, 30, 0)) * Vec3(0, 0, 1)),
                0.0f, 1e-3f);
    EXPECT_EQ(s.f.machine().activeStateName(), "Done");
}

TEST(SmoothLookAt2, PointLookedAt) {
    struct Case {
        const char* name;
        bool useObject;
        bool withPosition;
        Vec3 position;
        bool keepVertical;
        Vec3 expectedPoint;
    };
    // The target stands at (5, 3, 0), faces +X (yaw 90) and is scaled by 2.
    const std::vector<Case> cases = {
        {"object position", true, false, {}, false, {5, 3, 0}},
        {"offset in the object's space", true, true, {0, 0, 2}, false, {9, 3, 0}},
        {"world position", false, true, {-4, 1, 7}, false, {-4, 1, 7}},
        {"kept at own height", true, false, {}, true, {5, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        LookAtScene s(0.02f);
        s.f.owner->transform().setPosition(Vec3(0, 0.5f, 0));
        s.target->transform().setPosition(Vec3(5, 3, 0));
        s.target->transform().setEulerAngles(Vec3(0, 90, 0));
        s.target->transform().setLocalScale(Vec3(2));
        // Without an object the position is no longer an offset but a point in the world, so the
        // target's place, yaw and scale must not affect it.
        if (!c.useObject) s.f.value<fsm::ObjectRef>("target") = nullptr;
        if (c.withPosition) s.action->targetPosition = c.position;
        s.action->keepVertical = c.keepVertical;
        // The debug line ends at the point looked at, which lets the test read that point directly
        // instead of deducing it from the rotation.
        s.action->debug = true;
        s.action->speed = 50.0f;  // fraction 1: faces the point at once
        s.f.begin();
        s.f.frame();
        const auto& shapes = engine::debugDraw(s.f.world).shapes();
        // One frame leaves one line, so enter draws nothing. The check is an ASSERT because taking
        // the last element of an empty list would be undefined behaviour.
        ASSERT_EQ(shapes.size(), 1u) << c.name;
        const engine::DebugShape& line = shapes.back();
        EXPECT_NEAR(line.b.x, c.expectedPoint.x, 1e-4f) << c.name;
        EXPECT_NEAR(line.b.y, c.expectedPoint.y, 1e-4f) << c.name;
        EXPECT_NEAR(line.b.z, c.expectedPoint.z, 1e-4f) << c.name;
        EXPECT_EQ(line.a, Vec3(0, 0.5f, 0)) << c.name;
        EXPECT_EQ(line.color, (engine::Color{0.5f, 0.5f, 0.5f, 1.0f})) << c.name;
        const Vec3 toPoint = glm::normalize(c.expectedPoint - Vec3(0, 0.5f, 0));
        // The line alone would not prove that the object turned, so the forward direction is
        // compared as well, in degrees.
        EXPECT_NEAR(engine::angle(s.f.owner->transform().forward(), toPoint), 0.0f, 0.05f) << c.name;
    }
}

TEST(SmoothLookAt2, UpHintRollsTheObject) {
    LookAtScene s(0.02f);
    // The target lies straight ahead on +Z, so the direction of view does not change and the roll
    // caused by the up hint is the only rotation left.
    s.target->transform().setPosition(Vec3(0, 0, 10));
    s.action->upVector = Vec3(1, 0, 0);
    // A fraction of 1 completes the roll in a single frame, so the object's up direction can be
    // compared with the hint itself.
    s.action->speed = 50.0f;
    s.f.begin();
    s.f.frame();
    const Vec3 up = s.f.owner->transform().up();
    EXPECT_NEAR(up.x, 1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
}

TEST(SmoothLookAt2, NothingWithoutTargetAndNoEventWithoutReference) {
    {
        LookAtScene s(0.02f);
        s.f.value<fsm::ObjectRef>("target") = nullptr;  // no object, no position
        s.f.begin();
        s.f.frame(3);
        EXPECT_NEAR(turnedFromStart(s.f.owner), 0.0f, 1e-5f);
    }
    {
        // Already facing the target, but with no finish event nothing is sent.
        LookAtScene s(0.02f);
        // The remaining angle is 0 from the start, well within the default tolerance of 1, so the
        // missing event reference is the only thing that holds the report back.
        s.target->transform().setPosition(Vec3(0, 0, 10));
        s.f.machine().addState("Other");
        // This transition would lead to Done if the general finished event were sent, so staying
        // in "State" shows that facing the target does not end the action either.
        s.f.state->addTransition(fsm::events(s.f.world).finished(), s.done);
        s.f.begin();
        s.f.frame(5);
        EXPECT_EQ(s.f.machine().activeStateName(), "State");
        EXPECT_FALSE(s.action->finished());
    }
}

TEST(SmoothLookAt2, ContinuesFromItsOwnRotation) {
    LookAtScene s(0.02f);
    s.target->transform().setPosition(Vec3(10, 0, 0));
    s.f.begin();
    s.f.frame(2);
    // Taken before the outside turn, because the next step is expected to build on this angle
    // (17.1 degrees after two frames) and not on the -120 set below.
    const float before = turnedFromStart(s.f.owner);
    // A rotation applied from outside is overwritten by the next step.
    s.f.owner->transform().setEulerAngles(Vec3(0, -120, 0));
    s.f.frame();
    // From 17.1 degrees a tenth of the remaining 72.9 is added, which gives 24.39.
    EXPECT_NEAR(turnedFromStart(s.f.owner), before + 0.1f * (90.0f - before), 2e-3f);
}

TEST(SmoothLookAt2, NewVisitStartsFromCurrentRotation) {
    LookAtScene s(0.02f);
    fsm::State& away = s.f.machine().addState("Away");
    // The two events lead out of the state and back into it, so the action is entered a second
    // time within one run of the machine.
    s.f.state->addTransition(s.f.machine().declareEvent("leave"), &away);
    away.addTransition(s.f.machine().declareEvent("back"), s.f.state);
    s.target->transform().setPosition(Vec3(10, 0, 0));
    s.f.begin();
    s.f.frame(3);
    s.f.machine().sendEvent(fsm::events(s.f.world).getOrCreate("leave"));
    // Turned elsewhere while the state was left: the new visit continues from there.
    s.f.owner->transform().setEulerAngles(Vec3(0, 60, 0));
    s.f.machine().sendEvent(fsm::events(s.f.world).getOrCreate("back"));
    s.f.frame();
    // 30 degrees remain from the yaw of 60, and a tenth of them gives 63. Had the rotation of the
    // first visit been kept, the result would be near 31.
    EXPECT_NEAR(turnedFromStart(s.f.owner), 60.0f + 0.1f * 30.0f, 2e-3f);
}
