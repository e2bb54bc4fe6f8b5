// TranslateAdvanced: the translation with its overrides, per second and real time, the axes, and
// the transform kept from an earlier visit.
#include "game/actions/Transform/TranslateAdvanced.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec2;
using engine::Vec3;
using game::FrameUpdateSelector;
using game::TranslateAdvanced;
using testing_support::MachineFixture;

namespace {

// Compares by component within 1e-5, because turning a move into world axes leaves tiny remainders
// where 0 is expected. The text names the failing row.
void expectVec(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST(TranslateAdvanced, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<TranslateAdvanced>();
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"everyFrame", "updateType", "gameObject", "vector", "vector2", "x", "y", "z",
                                        "space", "perSecond", "realtime"}));
    // Off by default, so a fresh action moves once, in enter, and then finishes.
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, FrameUpdateSelector::OnUpdate);
    EXPECT_TRUE(a.vector.isUnset());
    EXPECT_TRUE(a.vector2.isNone());
    EXPECT_TRUE(a.x.isNone() && a.y.isNone() && a.z.isNone());
    EXPECT_EQ(a.space, engine::Space::Self);
    EXPECT_TRUE(a.perSecond);
    EXPECT_FALSE(a.realtime);
    a.realtime = true;
    // Set to true first, because false is the initial value and could not show whether reset
    // touches it.
    a.reset();
    EXPECT_TRUE(a.realtime);  // left as it is
}

// The inputs replace one another in a fixed order: the vector first, then vector2 for x and y,
// then the single floats. With (1, 2, 3), a vector2 of (5, 6) and z = 9 the move is (5, 6, 9);
// with x = 7 instead of z it is (7, 6, 3), because the float comes after vector2.
TEST(TranslateAdvanced, TranslationAndOverrides) {
    struct Case {
        const char* name;
        std::optional<Vec3> vector;  // nothing: none
        std::optional<Vec2> vector2;
        std::optional<float> x, y, z;
        bool perSecond;
        bool realtime;
        float timeScale;
        float yaw;
        engine::Space space;
        // Plain moves count twice, once for enter and once for the frame, so (5, 6, 9) ends at
        // (10, 12, 18). A per-second move counts for the frame alone: 2 * 0.5 = 1.
        Vec3 moved;  // after enter and one frame of 0.5 s (everyFrame on)
    };
    const std::vector<Case> cases = {
        {"vector2 and z replace",
         Vec3(1, 2, 3),
         Vec2(5, 6),
         {},
         {},
         9.0f,
         false,
         false,
         1,
         0,
         engine::Space::World,
         {10, 12, 18}},
        {"x replaces after vector2",
         Vec3(1, 2, 3),
         Vec2(5, 6),
         7.0f,
         {},
         {},
         false,
         false,
         1,
         0,
         engine::Space::World,
         {14, 12, 6}},
        {"vector none: the floats", {}, {}, 1.0f, {}, 2.0f, false, false, 1, 0, engine::Space::World, {2, 0, 4}},
        {"per second", Vec3(2, 0, 0), {}, {}, {}, {}, true, false, 1, 0, engine::Space::World, {1, 0, 0}},
        {"real time while paused", Vec3(2, 0, 0), {}, {}, {}, {}, true, true, 0, 0, engine::Space::World, {1, 0, 0}},
        {"scaled time while paused", Vec3(2, 0, 0), {}, {}, {}, {}, true, false, 0, 0, engine::Space::World, {0, 0, 0}},
        {"own axes", Vec3(0, 0, 1), {}, {}, {}, {}, false, false, 1, 90, engine::Space::Self, {2, 0, 0}},
        {"world axes", Vec3(0, 0, 1), {}, {}, {}, {}, false, false, 1, 90, engine::Space::World, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        MachineFixture f;
        f.dt = 0.5f;
        // With a yaw of 90 the object's forward is world +X, so two moves of (0, 0, 1) end at (2,
        // 0, 0) in its own axes and at (0, 0, 2) in world axes.
        f.owner->transform().setEulerAngles(Vec3(0, c.yaw, 0));
        auto& a = f.add<TranslateAdvanced>();
        if (c.vector) {
            f.var("move", fsm::VarKind::Vector3).set(*c.vector);
            a.vector = fsm::Vector3Var::named("move");
        } else {
            // Floats then fill the components they name and the others count as 0: x = 1 and z = 2
            // give (1, 0, 2) for each move.
            a.vector = fsm::Vector3Var::none();
        }
        if (c.vector2) {
            f.var("move2", fsm::VarKind::Vector2).set(*c.vector2);
            a.vector2 = fsm::Vector2Var::named("move2");
        }
        if (c.x) a.x = *c.x;
        if (c.y) a.y = *c.y;
        if (c.z) a.z = *c.z;
        a.perSecond = c.perSecond;
        a.realtime = c.realtime;
        a.space = c.space;
        a.everyFrame = true;
        f.begin();
        // Changed after begin, so the scale affects the measured frame and not enter. At scale 0
        // the scaled delta is 0, while real time still advances by 0.5 s.
        f.world.time().setTimeScale(c.timeScale);
        f.frame();
        // Enter of a per-second move happens before any frame time exists: it moves by 0.
        expectVec(f.owner->transform().position(), c.moved, c.name);
    }
}

// Neither every-frame nor a phase is set, so three more frames must add nothing to the move made
// by enter.
TEST(TranslateAdvanced, OnceInEnter) {
    MachineFixture f;
    auto& a = f.add<TranslateAdvanced>();
    a.vector = Vec3(1, 2, 3);
    a.perSecond = false;
    f.begin();
    EXPECT_TRUE(a.finished());
    f.frame(3);
    expectVec(f.owner->transform().position(), Vec3(1, 2, 3), "one step");
}

// A frame of 0.04 s holds two physics steps of 0.02 s. Enter moves as well, even though the
// physics phase is chosen, so the total is 1 + 2 * 2 = 5.
TEST(TranslateAdvanced, EveryPhysicsStep) {
    MachineFixture f;
    f.dt = 0.04f;
    f.world.time().setFixedDeltaTime(0.02f);
    auto& a = f.add<TranslateAdvanced>();
    a.vector = Vec3(0, 1, 0);
    a.perSecond = false;
    a.everyFrame = true;
    a.updateType = FrameUpdateSelector::OnFixedUpdate;
    f.begin();
    f.frame(2);  // enter, then two physics steps per frame
    expectVec(f.owner->transform().position(), Vec3(0, 5, 0), "fixed");
}

// The action stays in its state between visits and keeps the transform it found. When the variable
// is empty on the second visit, it moves that earlier object instead, unless the object has been
// destroyed in the meantime.
TEST(TranslateAdvanced, KeepsTheTransformOfAnEarlierVisit) {
    for (const bool destroyFirst : {false, true}) {
        MachineFixture f;
        engine::SceneObject* box = f.object("Box");
        fsm::State& away = f.machine().addState("Away");
        // The two states lead to each other, so the first can be left and entered again by events
        // alone.
        f.state->addTransition(f.machine().declareEvent("leave"), &away);
        away.addTransition(f.machine().declareEvent("back"), f.state);
        auto& a = f.add<TranslateAdvanced>();
        f.var("box", fsm::VarKind::Object).set(fsm::ObjectRef(box));
        a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
        a.gameObject.gameObject = fsm::ObjectVar::named("box");
        a.vector = Vec3(1, 0, 0);
        a.perSecond = false;
        f.begin();
        expectVec(box->transform().position(), Vec3(1, 0, 0), "first visit");
        f.machine().sendEvent(fsm::events(f.world).getOrCreate("leave"));
        // Cleared while the machine is in the other state, so the next enter has no object to find
        // through the variable.
        f.value<fsm::ObjectRef>("box") = nullptr;
        if (destroyFirst) {
            f.world.destroy(box);
            f.frame();  // destruction completes
        }
        f.machine().sendEvent(fsm::events(f.world).getOrCreate("back"));
        // Skipped after the destruction, because the pointer must not be used once the object is
        // gone. No frame is needed before the check: the event enters the state and its move
        // happens at once.
        if (!destroyFirst) expectVec(box->transform().position(), Vec3(2, 0, 0), "earlier object moved again");
        // Applies to both runs: neither an empty variable nor a destroyed object may make the
        // action move its owner.
        expectVec(f.owner->transform().position(), Vec3(0), "owner not moved");
    }
}
