// RotateAdvanced: the angles it takes, the phase it rotates in and when it finishes.
#include "game/actions/Transform/RotateAdvanced.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Quat;
using engine::Vec3;
using game::RotateAdvanced;
using testing_support::MachineFixture;

namespace {

// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// dropped before it is compared with 1. Normalising first keeps the length error of repeated
// products out of the result. The tolerance applies to the cosine of half the angle between the
// two rotations, not to degrees.
bool sameRotation(const Quat& a, const Quat& b) {
    return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < 1e-4f;
}

// Multiplies the step on the right, so each turn is about the axes already turned by the earlier
// ones, which matches the action's default space. Zero repetitions give the identity, the
// orientation the owner starts with.
Quat repeated(const Quat& step, int n) {
    Quat q = engine::identityQuat();
    for (int i = 0; i < n; ++i) q = q * step;
    return q;
}

// One row: the inputs of the action, the rotation that a single step should make, and how many
// such steps should have happened by two points in time. Keeping the size of a step apart from the
// number of steps separates mistakes in the angles from mistakes in the phases.
struct Case {
    const char* name;
    std::optional<Vec3> vector;  // nothing: `vector` is none
    // An empty optional leaves the override as none, so that angle comes from the vector, or is 0
    // when the vector is none as well.
    std::optional<float> xAngle, yAngle, zAngle;
    bool perSecond;
    bool everyFrame;
    bool lateUpdate;
    bool fixedUpdate;
    // The frame time. The physics step stays at 0.02 s, so 0.04 here means two physics steps in a
    // frame.
    float dt;
    Vec3 step;             // the Euler angles of one rotation step
    int stepsAfterEnter;   // rotations done by enter
    // A total counted from the starting orientation, so it includes the step done by enter.
    int stepsAfterFrames;  // rotations done after `frames` frames
    int frames;
    bool finished;
};

}  // namespace

// The three overrides start as none, so a vector alone decides the angles. Per-second and
// every-frame start switched on, which is why tests that want one plain turn have to switch both
// off.
TEST(RotateAdvanced, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<RotateAdvanced>();
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"gameObject", "vector", "xAngle", "yAngle", "zAngle", "space", "perSecond",
                                        "everyFrame", "lateUpdate", "fixedUpdate"}));
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_TRUE(a.vector.isUnset());
    EXPECT_TRUE(a.xAngle.isNone());
    EXPECT_TRUE(a.yAngle.isNone());
    EXPECT_TRUE(a.zAngle.isNone());
    EXPECT_EQ(a.space, engine::Space::Self);
    EXPECT_TRUE(a.perSecond);
    EXPECT_TRUE(a.everyFrame);
    EXPECT_FALSE(a.lateUpdate);
    EXPECT_FALSE(a.fixedUpdate);
}

// Per-second angles are scaled by the time of the phase in use: 90 * 0.5 = 45 on update, but 50 *
// 0.02 = 1 in a physics step even when the frame lasts 0.04 s. Choosing late or fixed update
// replaces the normal update, and choosing both adds them up: three frames with one step of each
// make 6. A single rotation happens in enter unless a phase is chosen; then it waits for that
// phase and finishes there.
TEST(RotateAdvanced, AnglesPhasesAndFinishing) {
    const std::vector<Case> cases = {
        {"once in enter", Vec3(0, 90, 0), {}, {}, {}, false, false, false, false, 0.02f, {0, 90, 0}, 1, 1, 3, true},
        {"y override of the vector",
         Vec3(10, 20, 30),
         {},
         90.0f,
         {},
         false,
         true,
         false,
         false,
         0.02f,
         {10, 90, 30},
         0,
         3,
         3,
         false},
        {"all overrides",
         Vec3(10, 20, 30),
         1.0f,
         2.0f,
         3.0f,
         false,
         true,
         false,
         false,
         0.02f,
         {1, 2, 3},
         0,
         2,
         2,
         false},
        {"vector none, z only", {}, {}, {}, 45.0f, false, true, false, false, 0.02f, {0, 0, 45}, 0, 2, 2, false},
        {"per second on update",
         Vec3(0, 90, 0),
         {},
         {},
         {},
         true,
         true,
         false,
         false,
         0.5f,
         {0, 45, 0},
         0,
         2,
         2,
         false},
        {"per second in fixed update",
         Vec3(0, 50, 0),
         {},
         {},
         {},
         true,
         true,
         false,
         true,
         0.02f,
         {0, 1, 0},
         0,
         5,
         5,
         false},
        {"fixed step, not frame time",
         Vec3(0, 50, 0),
         {},
         {},
         {},
         true,
         true,
         false,
         true,
         0.04f,
         {0, 1, 0},
         0,
         6,
         3,
         false},
        {"late update", Vec3(0, 10, 0), {}, {}, {}, false, true, true, false, 0.02f, {0, 10, 0}, 0, 4, 4, false},
        {"late and fixed both rotate",
         Vec3(0, 10, 0),
         {},
         {},
         {},
         false,
         true,
         true,
         true,
         0.02f,
         {0, 10, 0},
         0,
         6,
         3,
         false},
        {"once in late update",
         Vec3(0, 30, 0),
         {},
         {},
         {},
         false,
         false,
         true,
         false,
         0.02f,
         {0, 30, 0},
         0,
         1,
         3,
         true},
        {"once in fixed update",
         Vec3(0, 30, 0),
         {},
         {},
         {},
         false,
         false,
         false,
         true,
         0.02f,
         {0, 30, 0},
         0,
         1,
         3,
         true},
    };
    for (const Case& c : cases) {
        MachineFixture f;
        f.dt = c.dt;
        f.world.time().setFixedDeltaTime(0.02f);
        auto& a = f.add<RotateAdvanced>();
        if (c.vector) {
            f.var("angles", fsm::VarKind::Vector3).set(*c.vector);
            a.vector = fsm::Vector3Var::named("angles");
        } else {
            // Set explicitly, because a fresh action has an unset vector, which is a different
            // state from none.
            a.vector = fsm::Vector3Var::none();
        }
        // These conditions ask whether the row gives an angle, not whether it is nonzero, so an
        // override of 0 would still be passed on.
        if (c.xAngle) a.xAngle = *c.xAngle;
        if (c.yAngle) a.yAngle = *c.yAngle;
        if (c.zAngle) a.zAngle = *c.zAngle;
        a.perSecond = c.perSecond;
        a.everyFrame = c.everyFrame;
        a.lateUpdate = c.lateUpdate;
        a.fixedUpdate = c.fixedUpdate;
        const Quat step = engine::quatFromEuler(c.step);
        f.begin();
        // Checked before a frame has run, so that a step made by enter cannot be confused with one
        // made by the first frame.
        EXPECT_TRUE(sameRotation(f.owner->transform().rotation(), repeated(step, c.stepsAfterEnter))) << c.name;
        f.frame(c.frames);
        EXPECT_TRUE(sameRotation(f.owner->transform().rotation(), repeated(step, c.stepsAfterFrames))) << c.name;
        // Rows that rotate every frame must stay unfinished; the single rotations are finished
        // well before the last frame.
        EXPECT_EQ(a.finished(), c.finished) << c.name;
    }
}

// Both rows apply the same 90 degree pitch to the same starting orientation, so the difference in
// the result comes from the space alone.
TEST(RotateAdvanced, OwnAxesOrWorldAxes) {
    struct SpaceCase {
        engine::Space space;
        Vec3 expectedForward;
    };
    // The object faces +X (yaw 90). Pitching 90 about its own X tips its forward down; about the
    // world X it turns the forward (+X) about the world X, which leaves it on +X.
    const std::vector<SpaceCase> cases = {{engine::Space::Self, {0, -1, 0}}, {engine::Space::World, {1, 0, 0}}};
    for (const SpaceCase& c : cases) {
        MachineFixture f;
        f.owner->transform().setEulerAngles(Vec3(0, 90, 0));
        auto& a = f.add<RotateAdvanced>();
        f.var("angles", fsm::VarKind::Vector3).set(Vec3(90, 0, 0));
        a.vector = fsm::Vector3Var::named("angles");
        // With per-second and every-frame off, begin performs the complete 90 degree turn and no
        // frame is needed.
        a.perSecond = false;
        a.everyFrame = false;
        a.space = c.space;
        f.begin();
        // The forward vector is enough to tell the two spaces apart: it ends pointing straight
        // down in one and has not moved in the other.
        const Vec3 fwd = f.owner->transform().forward();
        EXPECT_NEAR(fwd.x, c.expectedForward.x, 1e-5f);
        EXPECT_NEAR(fwd.y, c.expectedForward.y, 1e-5f);
        EXPECT_NEAR(fwd.z, c.expectedForward.z, 1e-5f);
    }
}

TEST(RotateAdvanced, PreprocessRequestsTheChosenPhasesOnly) {
    struct FlagCase {
        bool late, fixed;
    };
    // Goes through the four combinations, so a flag that wrongly switches on the other phase is
    // noticed.
    for (const FlagCase c : std::vector<FlagCase>{{false, false}, {true, false}, {false, true}, {true, true}}) {
        MachineFixture f;
        auto& a = f.add<RotateAdvanced>();
        // Set before begin, since the machine has to know which phases it serves once the state is
        // running.
        a.lateUpdate = c.late;
        a.fixedUpdate = c.fixed;
        f.begin();
        EXPECT_EQ(f.machine().handlesLateUpdate(), c.late);
        EXPECT_EQ(f.machine().handlesFixedUpdate(), c.fixed);
    }
}

// An empty target must not fall back to the owner, so the owner's rotation is the one checked
// while the variable holds nothing.
TEST(RotateAdvanced, MissingTargetRotatesNothing) {
    MachineFixture f;
    engine::SceneObject* other = f.object("Other");
    auto& a = f.add<RotateAdvanced>();
    a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    a.gameObject.gameObject = fsm::ObjectVar::named("target");
    // Declared after the action already refers to it by name, and left without an object.
    f.var("target", fsm::VarKind::Object);
    // The vector stays unset, so the step is this override alone: (0, 10, 0).
    a.yAngle = 10.0f;
    a.perSecond = false;
    f.begin();
    f.frame(2);
    EXPECT_TRUE(sameRotation(f.owner->transform().rotation(), engine::identityQuat()));
    // Resolved afresh each step: once the variable holds the object, it turns.
    f.value<fsm::ObjectRef>("target") = other;
    f.frame();
    // Exactly one step of 10 degrees: the frames spent without a target are not made up for.
    EXPECT_TRUE(sameRotation(other->transform().rotation(), engine::quatFromEuler(Vec3(0, 10, 0))));
}
