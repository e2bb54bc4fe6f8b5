// GetDirectionBetweenGameObjects: the vector from the target to the first object, in world or own
// axes, normalised or not, and the same-object check.
#include "game/actions/Transform/GetDirectionBetweenGameObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec2;
using engine::Vec3;
using game::FrameUpdateSelector;
using game::GetDirectionBetweenGameObjects;
using testing_support::MachineFixture;

namespace {

// The owner is the first object, through the action's default option, and Other is the target.
// Each output variable starts at 9, a value no row expects, so an output that was not written
// shows up.
struct DirectionScene {
    MachineFixture f;
    engine::SceneObject* other = nullptr;
    GetDirectionBetweenGameObjects* a = nullptr;

    DirectionScene() {
        other = f.object("Other");
        a = &f.add<GetDirectionBetweenGameObjects>();
        f.var("other", fsm::VarKind::Object).set(fsm::ObjectRef(other));
        f.var("dir", fsm::VarKind::Vector3).set(Vec3(9));
        f.var("dir2", fsm::VarKind::Vector2).set(Vec2(9));
        f.var("dist", fsm::VarKind::Float).set(9.0f);
        // The target goes through a variable, so a test can replace or clear it later without
        // touching the action.
        a->target.gameObject = fsm::ObjectVar::named("other");
        a->direction = fsm::Vector3Var::named("dir");
        a->direction2d = fsm::Vector2Var::named("dir2");
        a->distance = fsm::FloatVar::named("dist");
    }
    Vec3 dir() { return f.value<Vec3>("dir"); }
    Vec2 dir2() { return f.value<Vec2>("dir2"); }
    float dist() { return f.value<float>("dist"); }
};

void expectVec(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST(GetDirectionBetweenGameObjects, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<GetDirectionBetweenGameObjects>();
    // The names are compared as an ordered list: moving, renaming or adding a field fails here, as
    // does listing everyFrame and updateType anywhere but first.
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"everyFrame", "updateType", "gameObject", "target", "space", "normalize",
                                        "direction", "direction2d", "distance"}));
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, FrameUpdateSelector::OnUpdate);
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_EQ(a.target.option, fsm::OwnerTarget::SpecifyObject);
    EXPECT_TRUE(a.target.gameObject.isUnset());
    EXPECT_EQ(a.space, engine::Space::World);
    EXPECT_TRUE(a.normalize);
}

TEST(GetDirectionBetweenGameObjects, VectorFromTargetTowardsFirstObject) {
    struct Case {
        const char* name;
        Vec3 sourcePos;
        float sourceYaw;
        Vec3 targetPos;
        engine::Space space;
        bool normalize;
        Vec3 dir;
        float dist;
    };
    // The vector is the first object's position minus the target's: (0,0,0) - (3,4,0) = (-3,-4,0),
    // of length 5. The distance is the length of the vector as stored, so it becomes 1 once
    // normalised. Coincident objects give a zero vector and distance 0, not a division by zero. In
    // the fifth row the world vector (0,0,-2) lies along the own +X of an object turned by 90
    // degrees, hence (1,0,0).
    const std::vector<Case> cases = {
        {"world, raw", {0, 0, 0}, 0, {3, 4, 0}, engine::Space::World, false, {-3, -4, 0}, 5.0f},
        {"world, normalised", {0, 0, 0}, 0, {3, 4, 0}, engine::Space::World, true, {-0.6f, -0.8f, 0}, 1.0f},
        {"world ignores rotation", {1, 1, 1}, 90, {1, 1, 3}, engine::Space::World, false, {0, 0, -2}, 2.0f},
        // Facing +X, the world's -X is the object's own -Z.
        {"own axes", {0, 0, 0}, 90, {3, 0, 0}, engine::Space::Self, false, {0, 0, -3}, 3.0f},
        {"own axes, normalised", {0, 0, 0}, 90, {0, 0, 2}, engine::Space::Self, true, {1, 0, 0}, 1.0f},
        {"coincident, normalised", {2, 2, 2}, 0, {2, 2, 2}, engine::Space::World, true, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh scene per row restores the 9s, so a row cannot pass on the results of the one
        // before.
        DirectionScene s;
        s.f.owner->transform().setPosition(c.sourcePos);
        s.f.owner->transform().setEulerAngles(Vec3(0, c.sourceYaw, 0));
        s.other->transform().setPosition(c.targetPos);
        s.a->space = c.space;
        s.a->normalize = c.normalize;
        s.f.begin();
        expectVec(s.dir(), c.dir, c.name);
        // The 2D output takes x and y and drops z: the row with (0,0,-2) expects (0,0) here
        // although its distance is 2.
        EXPECT_NEAR(s.dir2().x, c.dir.x, 1e-5f) << c.name;
        EXPECT_NEAR(s.dir2().y, c.dir.y, 1e-5f) << c.name;
        EXPECT_NEAR(s.dist(), c.dist, 1e-5f) << c.name;
        EXPECT_TRUE(s.a->finished()) << c.name;
    }
}

TEST(GetDirectionBetweenGameObjects, SameObjectGivesZeroAndAnErrorCheckText) {
    DirectionScene s;
    // Both ends are now the owner. The action still runs and overwrites the 9s with zeros; the
    // problem is reported through errorCheck().
    s.f.value<fsm::ObjectRef>("other") = s.f.owner;
    s.f.begin();
    EXPECT_EQ(s.dir(), Vec3(0));
    EXPECT_EQ(s.dist(), 0.0f);
    EXPECT_EQ(s.a->errorCheck(), "Source and Target can not be the same GameObject");
    s.f.value<fsm::ObjectRef>("other") = s.other;
    // errorCheck() looks at the variable's present value, so swapping the target clears the text
    // without another run.
    EXPECT_EQ(s.a->errorCheck(), "");
    s.f.value<fsm::ObjectRef>("other") = nullptr;
    // A missing target does not count as the same object, so the text stays empty.
    EXPECT_EQ(s.a->errorCheck(), "");
}

TEST(GetDirectionBetweenGameObjects, MissingTargetWritesNothing) {
    DirectionScene s;
    s.f.value<fsm::ObjectRef>("other") = nullptr;
    s.f.begin();
    EXPECT_EQ(s.dir(), Vec3(9));
    EXPECT_EQ(s.dir2(), Vec2(9));
    EXPECT_EQ(s.dist(), 9.0f);
}

TEST(GetDirectionBetweenGameObjects, EveryPhysicsStep) {
    DirectionScene s;
    // Frames of 0.01 s against physics steps of 0.02 s put a step into every second frame, so one
    // frame without a step can be observed.
    s.f.dt = 0.01f;
    s.f.world.time().setFixedDeltaTime(0.02f);
    // Normalised, the distance would be 1 at both target positions and the move from 1 to 2 could
    // not be seen.
    s.a->normalize = false;
    s.a->everyFrame = true;
    s.a->updateType = FrameUpdateSelector::OnFixedUpdate;
    s.other->transform().setPosition(Vec3(0, 0, 1));
    s.f.begin();
    EXPECT_FLOAT_EQ(s.dist(), 1.0f);  // measured in enter
    s.other->transform().setPosition(Vec3(0, 0, 2));
    s.f.frame();  // no physics step in this frame
    EXPECT_FLOAT_EQ(s.dist(), 1.0f);
    s.f.frame();  // one physics step
    EXPECT_FLOAT_EQ(s.dist(), 2.0f);
    EXPECT_FALSE(s.a->finished());
}
