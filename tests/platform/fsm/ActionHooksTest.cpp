// Which hooks an action type overrides, and the switches that, from that, run no hook: they must
// leave a machine exactly as a switch that calls every hook and tells an observer does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fsm/Registry.h"
#include "fsm/Runtime.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// The defaulted comparison lets two runs be compared action by action, as whole vectors.
struct Counts {
    int enters = 0, updates = 0, exits = 0;
    bool operator==(const Counts&) const = default;
};

// Updates only: its enter and exit are the base's.
class PlainAction : public fsm::StateAction {
public:
    FSM_TYPE(PlainAction)
    Counts* counts = nullptr;
    // The pointer is not checked, so it must be set before the machine runs. expectHooks leaves it
    // null, which works because it never begins its machine.
    void update() override { ++counts->updates; }
};
class EnteringAction : public PlainAction {
public:
    FSM_TYPE(EnteringAction)
    void enter() override { ++counts->enters; }
};
// Its enter comes from its base.
class EnteringChild : public EnteringAction {
public:
    FSM_TYPE(EnteringChild)
};
class ExitingAction : public PlainAction {
public:
    FSM_TYPE(ExitingAction)
    void exit() override { ++counts->exits; }
};
// Overrides enter where outside code cannot name it.
class HiddenEnterAction : public fsm::StateAction {
public:
    FSM_TYPE(HiddenEnterAction)

private:
    void enter() override {}
};
class LateFixedAction : public fsm::StateAction {
public:
    FSM_TYPE(LateFixedAction)
    void lateUpdate() override {}
    void fixedUpdate() override {}
};
class BareAction : public fsm::StateAction {
public:
    FSM_TYPE(BareAction)
};

template <class A>
struct HookCase {
    using Type = A;
    const char* name;
    // A bit mask of the kHook flags joined with or; 0 means that the type overrides none of them.
    std::uint8_t expected;
};

// Checks that the same mask comes out however it is asked for: from the type itself, from its
// registry entry, from an action the registry creates, and from one the state places itself. A
// mask lost on any of these ways would make a switch skip a hook that the type does override.
template <class A>
void expectHooks(const HookCase<A>& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fsm::overriddenHooks<A>(), c.expected);
    fsm::TypeRegistry registry;
    registry.action<A>("Test");
    EXPECT_EQ(registry.find(A::kTypeName)->hooks, c.expected);
    EXPECT_EQ(registry.createAction(A::kTypeName)->hooks(), c.expected);
    MachineFixture f;
    EXPECT_EQ(f.state->add<A>().hooks(), c.expected);                               // placed in the arena
    // Without the type, the machine has to assume every hook. That can cost needless calls but
    // never drops an override.
    EXPECT_EQ(f.state->addAction(std::make_unique<A>()).hooks(), fsm::kEveryHook);  // type not known
}

}  // namespace

TEST(ActionHooks, EachTypeRecordsTheHooksItOverrides) {
    using namespace fsm;
    expectHooks(HookCase<PlainAction>{"update only", kHookUpdate});
    expectHooks(HookCase<EnteringAction>{"enter and update", kHookEnter | kHookUpdate});
    // EnteringChild declares no hook itself. Its enter still differs from the one in StateAction,
    // and that is what has to count.
    expectHooks(HookCase<EnteringChild>{"enter from its base", kHookEnter | kHookUpdate});
    expectHooks(HookCase<ExitingAction>{"exit and update", kHookExit | kHookUpdate});
    expectHooks(HookCase<HiddenEnterAction>{"a private enter counts", kHookEnter});
    expectHooks(HookCase<LateFixedAction>{"late and fixed", kHookLateUpdate | kHookFixedUpdate});
    expectHooks(HookCase<BareAction>{"none", 0});
}

namespace {

// Tells nothing; being there is what makes every switch go through the hooks.
class SilentObserver : public fsm::FsmObserver {};

// Everything a switch may change that the two runs are compared on. The log is compared only by
// its number of entries, so the text of the error has a test of its own further down.
struct Outcome {
    std::string active;
    bool running = false;
    int pendingDelayed = 0;
    std::size_t logEntries = 0;
    std::vector<Counts> counts;
    bool operator==(const Outcome&) const = default;
};

// One machine: states A, B (and C), the event "toggle" between A and B, actions made by `build`
// with their counts in `counts`; `script` drives it after begin.
struct SwitchCase {
    const char* name;
    // Runs before begin, when B and the toggle transitions already exist, so a case only adds
    // actions and any further states.
    std::function<void(MachineFixture&, std::vector<Counts>&)> build;
    std::function<void(MachineFixture&)> script;
    const char* expectedActive;
};

// Gives each action its own Counts, in the order the actions are added, so equal vectors mean that
// each action was called equally often in both runs. The action keeps a pointer to its element, so
// the vector must not reallocate afterwards.
template <class A>
A& addCounted(MachineFixture& f, fsm::State& s, std::vector<Counts>& counts) {
    A& a = f.add<A>(&s);
    a.counts = &counts.emplace_back();
    return a;
}

// Declares the event again on every call and relies on getting the one the transitions were made
// with.
void toggle(MachineFixture& f) { f.machine().sendEvent(f.machine().declareEvent("toggle")); }

// Plays one case from start to end on a fresh machine. The watched and the quiet run differ only
// in the observer, so any difference in the outcome comes from the way the switches are carried
// out.
Outcome run(const SwitchCase& c, bool watched) {
    MachineFixture f;
    SilentObserver observer;
    // Added before begin, so that entering the start state is watched as well.
    if (watched) fsm::runtime(f.world).addObserver(&observer);
    std::vector<Counts> counts;
    // No case makes more than three actions, so 8 leaves room. A case that needs more than 8 must
    // raise this, or the earlier pointers dangle.
    counts.reserve(8);  // the actions keep pointers into it
    fsm::StateMachine& m = f.machine();
    fsm::State& b = m.addState("B");
    fsm::FsmEvent* t = m.declareEvent("toggle");
    f.state->addTransition(t, &b);
    b.addTransition(t, f.state);
    c.build(f, counts);
    f.begin();
    c.script(f);
    Outcome o{m.activeStateName(), m.running(), m.pendingDelayedEvents(), f.world.log().entries().size(), counts};
    // The observer is declared after the fixture and so is destroyed before it. Removing it here
    // keeps the world from telling a dead observer about its teardown.
    if (watched) fsm::runtime(f.world).removeObserver(&observer);
    return o;
}

}  // namespace

TEST(ActionHooks, ASwitchThatRunsNoHookLeavesTheMachineAsAWatchedOneDoes) {
    const SwitchCase cases[] = {
        {"between states of actions without enter or exit",
         [](MachineFixture& f, std::vector<Counts>& n) {
             addCounted<PlainAction>(f, *f.state, n);
             addCounted<PlainAction>(f, *f.machine().findState("B"), n);
         },
         [](MachineFixture& f) {
             // The first frame falls in the start state and the later ones in B. The two toggles
             // in a row go back and forth without a frame between them, so a switch also follows
             // directly on another.
             f.frame();
             toggle(f);
             f.frame();
             toggle(f);
             toggle(f);
             f.frame(2);
         },
         "B"},
        {"out of a state with an exit hook, and back",
         [](MachineFixture& f, std::vector<Counts>& n) {
             addCounted<ExitingAction>(f, *f.state, n);
             addCounted<PlainAction>(f, *f.state, n);
             addCounted<PlainAction>(f, *f.machine().findState("B"), n);
         },
         [](MachineFixture& f) {
             // Three toggles leave the start state twice, at the first and the third, so its exit
             // hook has to run twice in both runs.
             toggle(f);
             toggle(f);
             f.frame();
             toggle(f);
         },
         "B"},
        {"into a state with an enter hook behind a plain action",
         [](MachineFixture& f, std::vector<Counts>& n) {
             addCounted<PlainAction>(f, *f.state, n);
             fsm::State& b = *f.machine().findState("B");
             // The plain action comes first on purpose: looking only at a state's first action
             // would miss the enter hook of the second.
             addCounted<PlainAction>(f, b, n);
             addCounted<EnteringAction>(f, b, n);
         },
         [](MachineFixture& f) {
             toggle(f);
             f.frame();
             toggle(f);
             toggle(f);
         },
         "B"},
        {"a disabled action stays out of the stay until enabled and entered again",
         [](MachineFixture& f, std::vector<Counts>& n) {
             addCounted<PlainAction>(f, *f.state, n);
             fsm::State& b = *f.machine().findState("B");
             addCounted<PlainAction>(f, b, n);
             addCounted<PlainAction>(f, b, n).enabled = false;
         },
         [](MachineFixture& f) {
             toggle(f);
             f.frame();
             // Index 1 is the action added disabled. The frame right after this still belongs to
             // the old stay; the two toggles then leave B and enter it again, and the last frame
             // shows the action taking part.
             f.machine().actionsOf(*f.machine().findState("B"))[1]->enabled = true;
             f.frame();
             toggle(f);
             toggle(f);
             f.frame();
         },
         "B"},
        {"into a state of no actions, which finishes into the next",
         [](MachineFixture& f, std::vector<Counts>& n) {
             fsm::StateMachine& m = f.machine();
             fsm::State& c = m.addState("C");
             // B has no actions and so finishes as soon as it is entered, which means one toggle
             // leads through B into C.
             m.findState("B")->addTransition(fsm::events(f.world).finished(), &c);
             addCounted<PlainAction>(f, *f.state, n);
             addCounted<PlainAction>(f, c, n);
         },
         [](MachineFixture& f) {
             toggle(f);
             f.frame();
         },
         "C"},
        {"empty states finishing into each other stop at the same change",
         [](MachineFixture& f, std::vector<Counts>& n) {
             fsm::StateMachine& m = f.machine();
             fsm::State& c = m.addState("C");
             m.findState("B")->addTransition(fsm::events(f.world).finished(), &c);
             // B and C now finish into each other without end, until the machine stops itself.
             // Counting the toggle as the first change, odd changes land in B and even ones in C,
             // so a run that missed a single change would end in the other state.
             c.addTransition(fsm::events(f.world).finished(), m.findState("B"));
             addCounted<PlainAction>(f, *f.state, n);
         },
         [](MachineFixture& f) { toggle(f); },  // (a frame would start the stopped machine again)
         "C"},
        {"a pending delayed event goes with the state it was sent in",
         [](MachineFixture& f, std::vector<Counts>& n) {
             addCounted<PlainAction>(f, *f.state, n);
             addCounted<PlainAction>(f, *f.machine().findState("B"), n);
         },
         [](MachineFixture& f) {
             // With a delay of 10 seconds the event cannot fire within the one frame that follows.
             // What is compared is whether leaving the state drops it, through the count of
             // pending events.
             f.machine().sendDelayedEvent(f.machine().declareEvent("toggle"), 10.0f);
             toggle(f);
             f.frame();
         },
         "B"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome watched = run(c, true);
        const Outcome quiet = run(c, false);
        // Only the watched run is held against the expected state; the comparison below carries
        // that over to the quiet one.
        EXPECT_EQ(watched.active, c.expectedActive);
        EXPECT_EQ(quiet, watched);
    }
}

TEST(ActionHooks, EmptyStatesFinishingIntoEachOtherAreStoppedWithTheError) {
    // The case above whose outcome hangs on counting every change, quiet or not.
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "quiet");
        MachineFixture f;
        SilentObserver observer;
        if (watched) fsm::runtime(f.world).addObserver(&observer);
        fsm::StateMachine& m = f.machine();
        fsm::State& b = m.addState("B");
        fsm::State& c = m.addState("C");
        f.state->addTransition(m.declareEvent("toggle"), &b);
        b.addTransition(fsm::events(f.world).finished(), &c);
        c.addTransition(fsm::events(f.world).finished(), &b);
        std::vector<Counts> counts(1);
        f.add<PlainAction>().counts = &counts[0];
        f.begin();
        toggle(f);
        EXPECT_FALSE(m.running());
        // An assertion rather than an expectation, because calling back() on an empty list is
        // undefined.
        ASSERT_FALSE(f.world.log().entries().empty());
        EXPECT_NE(f.world.log().entries().back().text.find("changed state more than 100 times"), std::string::npos);
        if (watched) fsm::runtime(f.world).removeObserver(&observer);
    }
}
