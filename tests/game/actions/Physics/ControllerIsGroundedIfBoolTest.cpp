// Grounded check: the stored flag always, the events only while IfBool is true.
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "game/actions/Physics/ControllerIsGroundedIfBool.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Places a player above a floor, enters the state once and reads two results: the stored flag, and
// the state the machine ends in, which shows which event was sent, if any.
TEST(ControllerIsGroundedIfBool, Cases) {
    struct Case {
        const char* what;
        bool hasController;
        bool grounded;
        bool ifBool;
        const char* expectedState;
        bool stored;  // the value in the variable afterwards (starts as the opposite of grounded)
    };
    // "State" is the starting state, so expecting it means that no event was sent. With the gate
    // closed the flag is still stored. Without a controller neither happens, even though the gate
    // is open.
    const std::vector<Case> cases = {
        {"grounded, gate open", true, true, true, "OnGround", true},
        {"airborne, gate open", true, false, true, "InAir", false},
        {"grounded, gate closed", true, true, false, "State", true},
        {"airborne, gate closed", true, false, false, "State", false},
        {"no controller", false, true, true, "State", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        auto* floor = f.object("Floor");
        // A box of height 1 centred at y -0.5 puts the floor's top surface at y 0.
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<engine::BoxCollider>()->size = {10, 1, 10};
        auto* player = f.object("Player");
        player->transform().setPosition({0, c.grounded ? 1.0f : 3.0f, 0});
        // The small step down settles the grounded flag before the action reads it: from y 1 the
        // controller meets the floor, while from y 3 it ends at 2.9 in the air.
        if (c.hasController) player->addComponent<engine::CharacterController>()->move({0, -0.1f, 0});
        f.var("p", fsm::VarKind::Object);
        f.var("grounded", fsm::VarKind::Bool);
        f.var("gate", fsm::VarKind::Bool);
        f.value<fsm::ObjectRef>("p") = player;
        f.value<bool>("gate") = c.ifBool;
        // Seeded with the opposite of the right answer, so an unchanged variable cannot pass as a
        // correct write.
        f.value<bool>("grounded") = !c.grounded;
        fsm::State& onGround = f.machine().addState("OnGround");
        fsm::State& inAir = f.machine().addState("InAir");
        f.state->addTransition(f.machine().declareEvent("landed"), &onGround);
        f.state->addTransition(f.machine().declareEvent("falling"), &inAir);
        auto& a = f.add<game::ControllerIsGroundedIfBool>();
        // The player is a separate object from the machine's owner, so the action has to follow
        // this target.
        a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
        a.gameObject.gameObject = fsm::ObjectVar::named("p");
        a.trueEvent = fsm::EventRef("landed");
        a.falseEvent = fsm::EventRef("falling");
        a.storeResult = fsm::BoolVar::named("grounded");
        a.IfBool = fsm::BoolVar::named("gate");
        f.begin();
        EXPECT_EQ(f.machine().activeStateName(), c.expectedState);
        // Without a controller the seed must remain. That case has grounded set to true, so the
        // expected value is false.
        EXPECT_EQ(f.value<bool>("grounded"), c.hasController ? c.grounded : !c.grounded);
        if (!c.hasController) {
            EXPECT_TRUE(f.world.log().contains("Missing component: CharacterController on: Player"));
        }
    }
}

// The player starts in the air, and its state changes while the action is running. The variable
// has to follow without the state being entered again.
TEST(ControllerIsGroundedIfBool, EveryFrameFollowsTheController) {
    MachineFixture f;
    auto* floor = f.object("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>()->size = {10, 1, 10};
    f.owner->transform().setPosition({0, 1.5f, 0});
    auto* cc = f.owner->addComponent<engine::CharacterController>();
    f.var("grounded", fsm::VarKind::Bool);
    auto& a = f.add<game::ControllerIsGroundedIfBool>();
    a.storeResult = fsm::BoolVar::named("grounded");
    a.everyFrame = true;
    f.begin();
    EXPECT_FALSE(f.value<bool>("grounded"));
    // The step of 1 down from y 1.5 is stopped by the floor. The variable is read only after the
    // next frame, since the action updates it there and not during the move.
    cc->move({0, -1, 0});
    f.frame();
    EXPECT_TRUE(f.value<bool>("grounded"));
    // With everyFrame set the action must go on running after it has stored a result.
    EXPECT_FALSE(a.finished());
}

// IfBool and everyFrame both start as true, so the test tells the field that reset() skips from
// the one it restores.
TEST(ControllerIsGroundedIfBool, ResetLeavesTheGate) {
    game::ControllerIsGroundedIfBool a;
    a.IfBool = true;
    a.everyFrame = true;
    a.reset();
    EXPECT_TRUE(a.IfBool.value());
    EXPECT_FALSE(a.everyFrame);
    EXPECT_TRUE(a.storeResult.isUnset());
}

}  // namespace
