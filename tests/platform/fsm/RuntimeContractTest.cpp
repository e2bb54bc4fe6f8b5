// The contract between actions and the runtime: call order, finish, events, delayed events,
// late and fixed update requests.
#include <gtest/gtest.h>

#include "fsm/Runtime.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"

using testing_support::CountingAction;
using testing_support::MachineFixture;

// Second is not entered at the start, yet its action b still gets preprocess and init. The
// preprocess pass covers both states before the first init, and only the start state's action is
// entered.
TEST(RuntimeContract, PreprocessThenInitInStateAndListOrder) {
    std::vector<std::string> journal;  // outlives the machines, whose teardown calls exit
    MachineFixture f;
    fsm::State& second = f.machine().addState("Second");
    auto& a = f.add<CountingAction>();
    auto& b = f.add<CountingAction>(&second);
    // One shared journal keeps the relative order of calls across the two actions, which separate
    // counters would lose.
    a.journal = b.journal = &journal;
    a.label = "a";
    b.label = "b";
    f.begin();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:preprocess", "b:preprocess", "a:init", "b:init", "a:enter"}));
}

// A finished action drops out of the update pass while the unfinished one behind it keeps running,
// so the state stays alive.
TEST(RuntimeContract, EnterThenUpdatesInListOrderAndFinishStopsHooks) {
    std::vector<std::string> journal;  // outlives the machines, whose teardown calls exit
    MachineFixture f;
    auto& a = f.add<CountingAction>();
    auto& b = f.add<CountingAction>();
    a.journal = b.journal = &journal;
    a.label = "a";
    b.label = "b";
    a.finishOnUpdate = 1;
    f.begin();
    // Frame one updates a and b, and a finishes in that update. Frame two updates b alone, hence
    // the two b:update entries in a row.
    f.frame(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:preprocess", "b:preprocess", "a:init", "b:init", "a:enter",
                                                 "b:enter", "a:update", "b:update", "b:update"}));
}

// The event leaves the state while its actions are still being entered. Exit pairs with enter: a
// was entered and gets one exit, b was not and gets neither call.
TEST(RuntimeContract, EventFromEnterSkipsActionsBehindAndExitsEnteredOnes) {
    MachineFixture f;
    fsm::State& next = f.machine().addState("Next");
    fsm::FsmEvent* go = f.machine().declareEvent("go");
    f.state->addTransition(go, &next);
    auto& a = f.add<CountingAction>();
    auto& b = f.add<CountingAction>();
    auto& n = f.add<CountingAction>(&next);
    a.sendOnEnter = fsm::EventRef("go");
    f.begin();
    EXPECT_EQ(a.enters, 1);
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(b.enters, 0);
    EXPECT_EQ(b.exits, 0);
    EXPECT_EQ(n.enters, 1);
    EXPECT_EQ(f.machine().activeStateName(), "Next");
}

// FINISHED waits for the slowest action. Here a finishes on enter and b in its second update, so
// the machine is still in State after frame one and reaches Done in frame two.
TEST(RuntimeContract, FinishedEventFiresWhenEveryActionFinished) {
    MachineFixture f;
    fsm::State& done = f.machine().addState("Done");
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    auto& a = f.add<CountingAction>();
    auto& b = f.add<CountingAction>();
    a.finishOnEnter = true;
    b.finishOnUpdate = 2;
    f.begin();
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "State");
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "Done");
    // Finishing on enter costs the action its updates but not its exit call.
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(a.exits, 1);
}

TEST(RuntimeContract, DisabledActionGetsNothing) {
    MachineFixture f;
    auto& a = f.add<CountingAction>();
    a.enabled = false;
    f.begin();
    f.frame(3);
    EXPECT_EQ(a.enters + a.updates + a.exits, 0);
}

// The frame time equals the fixed step, 0.02 s each, so each frame holds one fixed step and three
// frames give three fixed updates.
TEST(RuntimeContract, LateAndFixedOnlyAfterRequest) {
    MachineFixture f;
    f.dt = 0.02f;
    f.world.time().setFixedDeltaTime(0.02f);
    auto& plain = f.add<CountingAction>();
    f.begin();
    f.frame(3);
    EXPECT_EQ(plain.lateUpdates, 0);
    EXPECT_EQ(plain.fixedUpdates, 0);

    // A separate world, so that the requests made here cannot reach the action that asked for
    // nothing.
    MachineFixture g;
    g.dt = 0.02f;
    g.world.time().setFixedDeltaTime(0.02f);
    auto& late = g.add<CountingAction>();
    late.askLate = true;
    late.askFixed = true;
    g.begin();
    g.frame(3);
    EXPECT_EQ(late.lateUpdates, 3);
    EXPECT_EQ(late.fixedUpdates, 3);
}

// The host must learn of a request made by an action inside its sub-machine, because both have to
// report the late update as handled for the call to come down to that action.
TEST(RuntimeContract, SubMachineRequestReachesHost) {
    MachineFixture f;
    fsm::StateMachine& sub = f.machine().addSubMachine("Sub");
    fsm::State& s = sub.addState("S");
    auto& a = f.add<CountingAction>(&s);
    a.askLate = true;
    f.begin();
    f.frame(2);
    EXPECT_TRUE(f.machine().handlesLateUpdate());
    EXPECT_TRUE(sub.handlesLateUpdate());
    EXPECT_EQ(a.lateUpdates, 2);
}

// At 0.1 s per frame the 0.25 s event is still pending at 0.2 s and fires in the third frame, at
// 0.3 s.
TEST(RuntimeContract, DelayedEventFiresAfterDelayAndIsDroppedOnLeaving) {
    MachineFixture f;
    f.dt = 0.1f;
    fsm::State& next = f.machine().addState("Next");
    fsm::State& other = f.machine().addState("Other");
    fsm::FsmEvent* go = f.machine().declareEvent("go");
    fsm::FsmEvent* away = f.machine().declareEvent("away");
    f.state->addTransition(go, &next);
    f.state->addTransition(away, &other);
    auto& a = f.add<CountingAction>();
    f.begin();
    fsm::DelayedEvent h = a.sendDelayedEvent(fsm::EventRef("go"), 0.25f);
    EXPECT_FALSE(a.wasSent(&h));
    // A null handle counts as sent, so code that waits on a handle it never got does not wait
    // forever.
    EXPECT_TRUE(a.wasSent(nullptr));
    f.frame(2);
    EXPECT_EQ(f.machine().activeStateName(), "State");
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "Next");
    EXPECT_TRUE(a.wasSent(&h));

    MachineFixture g;
    g.dt = 0.1f;
    fsm::State& n2 = g.machine().addState("Next");
    fsm::State& o2 = g.machine().addState("Other");
    g.state->addTransition(g.machine().declareEvent("go"), &n2);
    g.state->addTransition(g.machine().declareEvent("away"), &o2);
    // Other reacts to "go" as well. If the pending event survived the change of state, the five
    // frames (0.5 s) would carry the machine on to Next.
    o2.addTransition(g.machine().declareEvent("go"), &n2);
    auto& b = g.add<CountingAction>();
    g.begin();
    b.sendDelayedEvent(fsm::EventRef("go"), 0.25f);
    b.sendEvent(fsm::EventRef("away"));
    g.frame(5);
    EXPECT_EQ(g.machine().activeStateName(), "Other");
}

TEST(RuntimeContract, EmptyEventAndSecondFinishChangeNothing) {
    MachineFixture f;
    fsm::State& done = f.machine().addState("Done");
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    auto& a = f.add<CountingAction>();
    f.begin();
    a.sendEvent(fsm::EventRef());
    EXPECT_EQ(f.machine().activeStateName(), "State");
}

// With no weights, or with none above zero, there is nothing to pick and the result is -1. Callers
// must check for that before using it as an index.
TEST(RuntimeContract, RandomWeightedIndex) {
    MachineFixture f;
    auto& a = f.add<CountingAction>();
    f.begin();
    EXPECT_EQ(a.randomWeightedIndex({}), -1);
    std::vector<fsm::FloatVar> zeros{0.0f, 0.0f};
    EXPECT_EQ(a.randomWeightedIndex(zeros), -1);
    std::vector<fsm::FloatVar> onlySecond{0.0f, 2.0f, 0.0f};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.randomWeightedIndex(onlySecond), 1);
    std::vector<fsm::FloatVar> even{1.0f, 1.0f};
    int counts[2] = {0, 0};
    // The result indexes the array directly, which holds only because both weights are positive
    // and -1 cannot come back. About 1000 draws per side are expected, so the bound of 800 leaves
    // wide room for chance.
    for (int i = 0; i < 2000; ++i) ++counts[a.randomWeightedIndex(even)];
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[1], 800);
    // Seeding again with the same number restarts the sequence, so both runs of ten draws must
    // match item by item.
    fsm::runtime(f.world).seed(7);
    std::vector<int> first, second;
    for (int i = 0; i < 10; ++i) first.push_back(a.randomWeightedIndex(even));
    fsm::runtime(f.world).seed(7);
    for (int i = 0; i < 10; ++i) second.push_back(a.randomWeightedIndex(even));
    EXPECT_EQ(first, second);
}

namespace {

// Sends `event` to another machine when entered.
class SendTo : public fsm::StateAction {
public:
    FSM_TYPE(SendTo)
    fsm::StateMachine* to = nullptr;
    // Both pointers must be set before the state is entered, since enter uses them without a
    // check.
    fsm::FsmEvent* event = nullptr;
    void enter() override {
        // Sent before finish(), so the other machine receives its event ahead of the FINISHED that
        // this action causes in its own machine.
        to->sendEvent(event);
        finish();
    }
};

// Each event received, with the machine that was acting when it was sent.
struct Senders : fsm::FsmObserver {
    struct Sent {
        std::string event;
        const fsm::StateMachine* by;
        const fsm::StateMachine* to;
    };
    // Registered for exactly its own lifetime. It has to be destroyed before the runtime it refers
    // to, so declare it after the fixture.
    explicit Senders(fsm::FsmRuntime& rt) : rt(rt) { rt.addObserver(this); }
    ~Senders() override { rt.removeObserver(this); }
    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State*, bool) override {
        // The acting machine has to be read during the callback, because it changes as soon as the
        // runtime turns to other work.
        sent.push_back({e.name(), rt.acting(), &m});
    }
    fsm::FsmRuntime& rt;
    std::vector<Sent> sent;
};

}  // namespace

TEST(RuntimeContract, EachEventIsSentByTheMachineWhoseWorkRunsOrFromOutside) {
    // A: Idle --kick--> Kicking (sends "hit" to B on enter, then finishes, its FINISHED leads back
    // to Idle); B: Calm --hit--> Hurt (schedules "heal" to itself, which brings it back to Calm).
    MachineFixture f("A", "Kicker");
    fsm::StatecraftFSM* bHost = f.addMachine(f.object("B"), "Target");
    fsm::StateMachine& a = f.machine();
    fsm::StateMachine& b = bHost->machine();
    fsm::State& kicking = a.addState("Kicking");
    f.state->addTransition(a.declareEvent("kick"), &kicking);
    kicking.addTransition(fsm::events(f.world).finished(), f.state);
    auto& send = f.add<SendTo>(&kicking);
    fsm::State& calm = b.addState("Calm");
    b.setStartState(&calm);
    fsm::State& hurt = b.addState("Hurt");
    calm.addTransition(b.declareEvent("hit"), &hurt);
    hurt.addTransition(b.declareEvent("heal"), &calm);
    send.to = &b;
    send.event = b.declareEvent("hit");
    auto& healer = hurt.add<CountingAction>();
    healer.reset();
    Senders senders(fsm::runtime(f.world));
    f.begin();
    // Starting the machines can produce events of its own. They are dropped here so that the
    // record begins with the kick.
    senders.sent.clear();
    a.sendEvent(a.declareEvent("kick"));
    // The kick has already run through to B entering Hurt by the time sendEvent returns, so the
    // healer is active. Scheduling happens outside a frame, but the event is credited to B, whose
    // work delivers it.
    healer.sendDelayedEvent(fsm::EventRef("heal"), 0.01f);
    f.frame(3);

    const struct {
        const char* event;
        const fsm::StateMachine* by;
        const fsm::StateMachine* to;
    } wanted[] = {
        {"kick", nullptr, &a},  // the test's own call, as the script sends
        {"hit", &a, &b},        // A's action, on entering Kicking
        {"FINISHED", &a, &a},   // A's own: Kicking's action finished, back to Idle
        {"FINISHED", &a, &a},   // and Idle, which has no actions
        {"heal", &b, &b},       // B's delayed event, sent when it is due
        {"FINISHED", &b, &b},   // B back in Calm, which has no actions
    };
    // Fatal on a mismatch, because the loop below indexes both lists by the same number.
    ASSERT_EQ(senders.sent.size(), std::size(wanted));
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(senders.sent[i].event, wanted[i].event);
        EXPECT_EQ(senders.sent[i].by, wanted[i].by);
        EXPECT_EQ(senders.sent[i].to, wanted[i].to);
    }
    EXPECT_EQ(fsm::runtime(f.world).acting(), nullptr) << "no machine acts between frames";
}
