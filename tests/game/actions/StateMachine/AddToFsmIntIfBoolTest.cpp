/*
 * Checks an action that adds a number to an int variable in another object's machine, behind a
 * bool gate, and stores the result in its own machine. Scene builds the sender, two look-alike
 * target machines and a way to leave and re-enter the action's state. Tests adjust the action's
 * fields before starting the fixture, because entering the state already performs the first add.
 * They then compare the target's count, the stored result and whether the action finished.
 */
#include "game/actions/StateMachine/AddToFsmIntIfBool.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/Fixture.h"

using game::AddToFsmIntIfBool;
using testing_support::MachineFixture;

namespace {

// Target object T with machines M1 and M2, each with int "count".
struct Scene {
    MachineFixture f;
    engine::SceneObject* t;
    fsm::StatecraftFSM *m1, *m2;
    AddToFsmIntIfBool* action;

    // Both target machines get the same variable with the same start value, so an add that lands
    // in the wrong machine shows up as a change in M2.
    explicit Scene(std::int32_t start) {
        t = f.object("T");
        m1 = f.addMachine(t, "M1");
        m2 = f.addMachine(t, "M2");
        m1->machine().variables().add("count", fsm::VarKind::Int)->set(start);
        m2->machine().variables().add("count", fsm::VarKind::Int)->set(start);
        f.var("stored", fsm::VarKind::Int);
        // The gate starts open; tests that need it closed change the variable before begin.
        f.var("gate", fsm::VarKind::Bool).set(true);
        // The leave and back events let a test enter the action's state a second time with the
        // same action instance.
        fsm::State& other = f.machine().addState("Other");
        f.state->addTransition(f.machine().declareEvent("leave"), &other);
        other.addTransition(f.machine().declareEvent("back"), f.state);
        action = &f.add<AddToFsmIntIfBool>();
        action->gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(t))};
        action->fsmName = std::string("M1");
        action->variableName = std::string("count");
        action->storeResult = fsm::IntVar::named("stored");
        action->IfBool = fsm::BoolVar::named("gate");
    }
    // Dereferences the lookup without a check, so the machine passed in must have an int variable
    // called count.
    std::int32_t count(fsm::StatecraftFSM* h) {
        return *h->machine().variables().find("count")->storage<std::int32_t>();
    }
    void send(const char* e) { f.machine().sendEvent(fsm::events(f.world).find(e)); }
};

// frames counts the updates run after entry, so 0 checks the result of entering alone.
struct Case {
    const char* label;
    std::int32_t start;
    std::int32_t add;
    bool gate;
    bool everyFrame;
    int frames;
    std::string variable;
    std::int32_t count;   // M1's variable afterwards
    std::int32_t stored;  // storeResult afterwards
    bool finished;
};

class AddToFsmIntIfBoolCases : public testing::TestWithParam<Case> {};

TEST_P(AddToFsmIntIfBoolCases, Adds) {
    const Case& c = GetParam();
    Scene s(c.start);
    s.action->add = c.add;
    s.action->everyFrame = c.everyFrame;
    s.action->variableName = c.variable;
    s.f.value<bool>("gate") = c.gate;
    s.f.begin();
    s.f.frame(c.frames);
    EXPECT_EQ(s.count(s.m1), c.count);
    // Holds in each case, since the action names M1 and M2 must never be touched.
    EXPECT_EQ(s.count(s.m2), c.start);
    EXPECT_EQ(s.f.value<std::int32_t>("stored"), c.stored);
    EXPECT_EQ(s.action->finished(), c.finished);
}

// Adding 1 to the largest value must wrap to the smallest, in the target and in the stored result
// alike.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// With everyFrame, entry adds 2 and three updates add 2 each, giving 8; with the gate closed on
// entry only the updates count, giving 6. A missing variable counts as 0 for the stored result, so
// adding 7 stores 7 while count stays 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddToFsmIntIfBoolCases,
    testing::Values(Case{"Adds", 10, 5, true, false, 1, "count", 15, 15, true},
                    Case{"GateFalseOnEnter", 10, 5, false, false, 1, "count", 10, 0, true},
                    Case{"WrapsAround", kMax, 1, true, false, 0, "count", kMin, kMin, true},
                    Case{"MissingVariableStoresAddOnly", 10, 7, true, false, 0, "nope", 10, 7, true},
                    Case{"EveryFrameAddsEachUpdate", 0, 2, true, true, 3, "count", 8, 8, false},
                    // The gate is tested on enter only.
                    Case{"EveryFrameIgnoresGateInUpdates", 0, 2, false, true, 3, "count", 6, 6, false}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// The machine found on the first entry is kept while the target object stays the same. Changing
// fsmName to M2 between the visits therefore has no effect, and M1 receives both adds of 1.
TEST(AddToFsmIntIfBool, SameObjectKeepsTheFirstMachineEvenWhenTheNameChanges) {
    Scene s(0);
    s.action->add = 1;
    s.f.begin();
    s.send("leave");
    s.action->fsmName = std::string("M2");
    s.send("back");
    EXPECT_EQ(s.count(s.m1), 2);
    EXPECT_EQ(s.count(s.m2), 0);
}

// The object Bare has no machine added to it. Unlike a missing variable, this leaves the stored
// result alone: 42 survives, and the action still finishes.
TEST(AddToFsmIntIfBool, MissingTargetOrMachineChangesNothing) {
    Scene s(3);
    s.action->add = 1;
    s.action->gameObject.gameObject = fsm::ObjectVar(fsm::ObjectRef(s.f.object("Bare")));
    s.f.value<std::int32_t>("stored") = 42;
    s.f.begin();
    EXPECT_EQ(s.f.value<std::int32_t>("stored"), 42);
    EXPECT_TRUE(s.action->finished());
}

// Each checked field except storeResult is given a value first, so the test tells the fields reset
// clears from those it keeps.
TEST(AddToFsmIntIfBool, ResetValues) {
    AddToFsmIntIfBool a;
    a.fsmName = std::string("x");
    a.add = 4;
    a.everyFrame = true;
    a.variableName = std::string("keep");
    a.reset();
    EXPECT_EQ(a.fsmName.value(), "");
    EXPECT_TRUE(a.add.isUnset());
    EXPECT_TRUE(a.storeResult.isUnset());
    EXPECT_TRUE(a.everyFrame);  // not assigned by reset
    EXPECT_EQ(a.variableName.value(), "keep");
    // As reset doesn't touch everyFrame, its default can only be checked on a fresh instance.
    EXPECT_FALSE(AddToFsmIntIfBool().everyFrame);
}

}  // namespace
