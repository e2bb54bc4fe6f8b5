// Activation behind a gate, recursion, reset on exit (the opposite of `activate`), everyFrame.
#include <gtest/gtest.h>

#include "game/actions/GameObject/ActivateGameObjectIfBool.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Plain pointers to a three-level chain whose objects belong to the fixture's world, so they are
// valid as long as the fixture is.
struct Tree {
    engine::SceneObject* target;
    engine::SceneObject* child;
    engine::SceneObject* grandchild;
};

Tree makeTree(MachineFixture& f) {
    Tree t;
    t.target = f.object("Target");
    t.child = f.object("Child", t.target);
    t.grandchild = f.object("Grandchild", t.child);
    return t;
}

// A machine with two states: the start state holds the action, "leave" goes to "Next" and "back"
// returns, so tests can trigger exit and enter again. The action takes its target and its gate
// from variables, which lets a test change either one between visits. Nothing runs until the test
// calls f.begin().
struct Harness {
    MachineFixture f;
    Tree t;
    game::ActivateGameObjectIfBool* a = nullptr;
    fsm::State* next = nullptr;
    Harness() {
        t = makeTree(f);
        f.var("target", fsm::VarKind::Object);
        f.var("gate", fsm::VarKind::Bool);
        f.value<fsm::ObjectRef>("target") = t.target;
        // The second state holds no action, so changes seen after "leave" come from the exit of
        // the first one.
        next = &f.machine().addState("Next");
        f.state->addTransition(f.machine().declareEvent("leave"), next);
        next->addTransition(f.machine().declareEvent("back"), f.state);
        a = &f.add<game::ActivateGameObjectIfBool>();
        a->gameObject.option = fsm::OwnerTarget::SpecifyObject;
        a->gameObject.gameObject = fsm::ObjectVar::named("target");
        a->IfBool = fsm::BoolVar::named("gate");
    }
    void send(const char* e) { f.machine().sendEvent(fsm::events(f.world).getOrCreate(e)); }
};

TEST(ActivateGameObjectIfBool, Cases) {
    struct Case {
        const char* what;
        bool startActive;  // every object of the tree
        bool activate, recursive, resetOnExit, gateAtEnter, gateAtExit;
        // own flags of target, child, grandchild after enter, then after leaving the state
        std::array<bool, 3> afterEnter, afterExit;
        bool finishedInEnter;
    };
    // The recursive flag governs the exit as well as the enter: in the third-level columns the
    // grandchild is switched back in the recursive reset case and left alone in the others. A gate
    // closed at enter also keeps the action from finishing.
    const std::vector<Case> cases = {
        {"deactivate alone", true, false, false, false, true, true, {false, true, true}, {false, true, true}, true},
        {"deactivate recursively",
         true,
         false,
         true,
         false,
         true,
         true,
         {false, false, false},
         {false, false, false},
         true},
        {"activate recursively, undone recursively",
         false,
         true,
         true,
         true,
         true,
         true,
         {true, true, true},
         {false, false, false},
         true},
        // Already active before the state: exit still sets the opposite of `activate`.
        {"reset sets the opposite, not the old state",
         true,
         true,
         false,
         true,
         true,
         true,
         {true, true, true},
         {false, true, true},
         true},
        {"gate false at exit restores nothing",
         true,
         false,
         false,
         true,
         true,
         false,
         {false, true, true},
         {false, true, true},
         true},
        {"gate false at enter: nothing, no finish",
         true,
         false,
         false,
         true,
         false,
         false,
         {true, true, true},
         {true, true, true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // Each object gets its own flag set, because setting the parent alone would leave the
        // flags of the other two as they were.
        for (auto* o : {h.t.target, h.t.child, h.t.grandchild}) o->setActive(c.startActive);
        h.a->activate = c.activate;
        h.a->recursive = c.recursive;
        h.a->resetOnExit = c.resetOnExit;
        h.f.value<bool>("gate") = c.gateAtEnter;
        h.f.begin();
        EXPECT_EQ(
            (std::array<bool, 3>{h.t.target->activeSelf(), h.t.child->activeSelf(), h.t.grandchild->activeSelf()}),
            c.afterEnter);
        EXPECT_EQ(h.a->finished(), c.finishedInEnter);
        // The gate is read again on exit. No frame runs in between, so the new value can't act
        // through an update first.
        h.f.value<bool>("gate") = c.gateAtExit;
        h.send("leave");
        EXPECT_EQ(
            (std::array<bool, 3>{h.t.target->activeSelf(), h.t.child->activeSelf(), h.t.grandchild->activeSelf()}),
            c.afterExit);
    }
}

TEST(ActivateGameObjectIfBool, RecursiveDeactivationOutlastsReactivatingTheObjectAlone) {
    Harness h;
    h.a->activate = false;
    h.a->recursive = true;
    h.f.value<bool>("gate") = true;
    h.f.begin();
    // Reactivating the target restores just its own flag. The child's flag was cleared too, so it
    // stays inactive in the hierarchy even with an active parent.
    h.t.target->setActive(true);
    EXPECT_FALSE(h.t.child->activeInHierarchy());
    EXPECT_FALSE(h.t.grandchild->activeSelf());
}

TEST(ActivateGameObjectIfBool, ClosedGateAtEnterActsOnUpdatesWhenItOpens) {
    Harness h;
    h.a->activate = false;
    h.f.value<bool>("gate") = false;
    h.f.begin();
    // A frame with the gate still closed must leave the target alone.
    h.f.frame();
    EXPECT_TRUE(h.t.target->activeSelf());
    h.f.value<bool>("gate") = true;
    h.f.frame();
    EXPECT_FALSE(h.t.target->activeSelf());
    EXPECT_FALSE(h.a->finished());  // never finishes by itself
    // Switched back on by hand to show that the action sets it again on the following update while
    // the gate is open, although this test doesn't turn on everyFrame.
    h.t.target->setActive(true);
    h.f.frame();
    EXPECT_FALSE(h.t.target->activeSelf());
}

TEST(ActivateGameObjectIfBool, RecordedObjectOutlivesTheVisit) {
    // The object recorded on an earlier visit is undone at a later exit even when the later visit
    // resolved nothing.
    Harness h;
    h.a->activate = true;
    h.a->resetOnExit = true;
    h.f.value<bool>("gate") = true;
    h.f.begin();
    h.send("leave");
    // Exit sets the opposite of activate, so the target is inactive after the first visit.
    EXPECT_FALSE(h.t.target->activeSelf());
    // Made active again so that the second exit has something to change; otherwise the last check
    // would pass without it.
    h.t.target->setActive(true);
    // With the variable emptied, the visit started by "back" resolves no object and keeps the one
    // recorded before.
    h.f.value<fsm::ObjectRef>("target") = nullptr;
    h.send("back");
    EXPECT_EQ(h.a->activatedGameObject.get(), h.t.target);
    h.send("leave");
    EXPECT_FALSE(h.t.target->activeSelf());
}

TEST(ActivateGameObjectIfBool, ResetValues) {
    game::ActivateGameObjectIfBool a;
    // Set before reset to tell the fields apart: resetOnExit must come back false, while the gate
    // must still be true.
    a.IfBool = true;
    a.resetOnExit = true;
    a.reset();
    EXPECT_TRUE(a.activate.value());
    EXPECT_FALSE(a.recursive.value());
    EXPECT_FALSE(a.resetOnExit);
    EXPECT_FALSE(a.everyFrame);
    EXPECT_TRUE(a.IfBool.value());
}

}  // namespace

namespace {

// Unlike the single-shot case, the action must stay unfinished after enter so that updates go on
// running.
TEST(ActivateGameObjectIfBool, EveryFrameKeepsSettingAndNeverFinishes) {
    Harness h;
    h.a->activate = false;
    h.a->everyFrame = true;
    h.f.value<bool>("gate") = true;
    h.f.begin();
    EXPECT_FALSE(h.a->finished());
    h.t.target->setActive(true);
    h.f.frame();
    EXPECT_FALSE(h.t.target->activeSelf());
    // The gate is checked on each update and not just on enter: once it closes, the target
    // switched on by hand stays active.
    h.f.value<bool>("gate") = false;
    h.t.target->setActive(true);
    h.f.frame();
    EXPECT_TRUE(h.t.target->activeSelf());
}

}  // namespace
