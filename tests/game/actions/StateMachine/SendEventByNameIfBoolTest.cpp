/*
 * Checks when an action sends a named event to another object's machine, and when it counts as
 * finished, under a bool gate, an optional delay and an every-frame mode. Scene wires the sender
 * to a receiver and records the events that machines get. Its begin starts the machines and then
 * fires the event that enters the action's state, so fields and extra transitions must be set
 * before it. The table test then sets the gate and steps one frame at a time, while the other
 * tests cover leaving and re-entering the state, a changing event name and reset.
 */
#include "game/actions/StateMachine/SendEventByNameIfBool.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"

using fsm::EventTargetKind;
using game::SendEventByNameIfBool;
using testing_support::EventRecorder;
using testing_support::MachineFixture;

namespace {

// The sender's machine "FSM" on Owner; the receiver "Rx" on object R.
struct Scene {
    MachineFixture f;
    engine::SceneObject* r;
    SendEventByNameIfBool* action;
    // Declared after the fixture, so it is destroyed first, while the world it was built on still
    // exists. The pointer lets it be created last in the constructor.
    std::unique_ptr<EventRecorder> rec;

    explicit Scene(float delay, bool everyFrame, bool gate) {
        // The delays in the tests are chosen against this step: 0.25 s falls between the second
        // and the third frame.
        f.dt = 0.1f;
        r = f.object("R");
        f.addMachine(r, "Rx");
        f.var("gate", fsm::VarKind::Bool).set(gate);
        // The event name comes from a variable, so a test can change it while the machine runs.
        f.var("name", fsm::VarKind::String).set(std::string("hello"));
        // The action's state is entered on "fire", once every machine runs.
        fsm::State& idle = f.machine().addState("Idle");
        f.machine().setStartState(&idle);
        idle.addTransition(f.machine().declareEvent("fire"), f.state);
        action = &f.add<SendEventByNameIfBool>();
        action->eventTarget.target = EventTargetKind::SceneObjectMachines;
        action->eventTarget.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(r))};
        action->sendEvent = fsm::StringVar::named("name");
        action->delay = delay;
        action->everyFrame = everyFrame;
        action->IfBool = fsm::BoolVar::named("gate");
        rec = std::make_unique<EventRecorder>(f.world);
    }
    // The action runs on fire, not at the start, so the receiver is already running when an
    // undelayed event is sent.
    void begin() {
        f.begin();
        f.machine().sendEvent(fsm::events(f.world).find("fire"));
    }
    // Entries have the form machine:event, so the default counts only hello events that arrived at
    // Rx.
    int got(const char* e = "Rx:hello") const { return rec->count(e); }
};

// The gate is set before the frame runs; the other two are checked after it. received is the
// running total, not the count for that frame.
struct Step {
    bool gate;
    int received;
    bool finished;
};

struct Case {
    const char* label;
    float delay;
    bool everyFrame;
    bool gateOnEnter;
    int receivedOnEnter;
    bool finishedOnEnter;
    std::vector<Step> frames;  // one frame of 0.1 s each
};

class SendEventByNameIfBoolFlow : public testing::TestWithParam<Case> {};

// Checks once right after entry, before time has passed, and then after each frame. This separates
// what entry does from what the updates do.
TEST_P(SendEventByNameIfBoolFlow, Frames) {
    const Case& c = GetParam();
    Scene s(c.delay, c.everyFrame, c.gateOnEnter);
    s.begin();
    EXPECT_EQ(s.got(), c.receivedOnEnter);
    EXPECT_EQ(s.action->finished(), c.finishedOnEnter);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        s.f.value<bool>("gate") = c.frames[i].gate;
        s.f.frame();
        EXPECT_EQ(s.got(), c.frames[i].received) << "frame " << i + 1;
        EXPECT_EQ(s.action->finished(), c.frames[i].finished) << "frame " << i + 1;
    }
}

// A closed gate on entry means no send at all, and opening it later only lets the action finish.
// With a delay of 0.15 s the event arrives in the second frame although the gate is closed by
// then, but finishing waits for the gate in the third. In the last case entry queues a send for
// 0.5 s and each update sends at once, so two frames (0.2 s) give 2 events while the queued one is
// still waiting.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendEventByNameIfBoolFlow,
    testing::Values(
        Case{"AtOnce", 0, false, true, 1, true, {{true, 1, true}}},
        Case{"GateFalseWaitsThenFinishesWithoutSending",
             0,
             false,
             false,
             0,
             false,
             {{false, 0, false}, {false, 0, false}, {true, 0, true}}},
        Case{"DelayedThenFinishesOnceSent",
             0.25f,
             false,
             true,
             0,
             false,
             {{true, 0, false}, {true, 0, false}, {true, 1, true}}},
        Case{"DelayedWaitsForGateToFinish",
             0.15f,
             false,
             true,
             0,
             false,
             {{false, 0, false}, {false, 1, false}, {true, 1, true}}},
        Case{"EveryFrameBehindGate", 0, true, true, 1, false, {{true, 2, false}, {false, 2, false}, {true, 3, false}}},
        Case{"EveryFrameWithDelaySendsAtOnceInUpdates",
             0.5f,
             true,
             true,
             0,
             false,
             {{true, 1, false}, {true, 2, false}}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// Five frames cover 0.5 s, twice the delay of 0.25 s, so the send would have arrived by then had
// it not been dropped on leaving.
TEST(SendEventByNameIfBool, LeavingTheStateDropsThePendingSend) {
    Scene s(0.25f, false, true);
    fsm::State& other = s.f.machine().addState("Other");
    s.f.state->addTransition(s.f.machine().declareEvent("leave"), &other);
    s.begin();
    s.f.machine().sendEvent(fsm::events(s.f.world).find("leave"));
    s.f.frame(5);
    EXPECT_EQ(s.got(), 0);
}

// With delayed events kept, the send of the first visit survives leaving the state, and the second
// visit must still wait for it. The delay of 0.35 s is pending after three frames (0.3 s) and
// delivered in the fourth (0.4 s).
TEST(SendEventByNameIfBool, PendingSendFromEarlierVisitHoldsTheFinish) {
    Scene s(0.35f, false, true);
    // Without this flag, leaving the state drops the pending send, as the test above shows, and
    // nothing would be left to hold the finish.
    s.f.machine().keepDelayedEvents = true;
    fsm::State& other = s.f.machine().addState("Other");
    s.f.state->addTransition(s.f.machine().declareEvent("leave"), &other);
    other.addTransition(s.f.machine().declareEvent("back"), s.f.state);
    s.begin();
    s.f.machine().sendEvent(fsm::events(s.f.world).find("leave"));
    s.f.value<bool>("gate") = false;
    s.f.machine().sendEvent(fsm::events(s.f.world).find("back"));  // gate false: no new send
    // The gate is opened again so that it can't be what keeps the action from finishing; only the
    // pending send is left.
    s.f.value<bool>("gate") = true;
    s.f.frame(3);  // 0.3 s: the first visit's send is still pending
    EXPECT_EQ(s.got(), 0);
    EXPECT_FALSE(s.action->finished());
    s.f.frame();
    EXPECT_EQ(s.got(), 1);
    EXPECT_TRUE(s.action->finished());
}

// Comparing the whole record also proves that nothing else arrived: hello comes from entry, other
// from the first frame, and the empty name in the second frame adds no entry. FSM:fire is the
// event that begin sends to enter the state.
TEST(SendEventByNameIfBool, FollowsTheNameVariableAndEmptyNameSendsNothing) {
    Scene s(0, true, true);
    s.begin();
    s.f.value<std::string>("name") = "other";
    s.f.frame();
    s.f.value<std::string>("name") = "";
    s.f.frame();
    EXPECT_EQ(s.rec->received, (std::vector<std::string>{"FSM:fire", "Rx:hello", "Rx:other"}));
}

// Each field gets a value other than the one expected after reset, except IfBool, which must keep
// what it was given.
TEST(SendEventByNameIfBool, ResetValues) {
    SendEventByNameIfBool a;
    a.eventTarget.target = EventTargetKind::BroadcastAll;
    a.sendEvent = std::string("x");
    a.delay = 1.0f;
    a.everyFrame = true;
    a.IfBool = true;
    a.reset();
    EXPECT_EQ(a.eventTarget.target, EventTargetKind::Self);
    EXPECT_TRUE(a.sendEvent.isUnset());
    EXPECT_TRUE(a.delay.isUnset());
    EXPECT_FALSE(a.everyFrame);
    EXPECT_TRUE(a.IfBool.value());  // reset leaves the gate alone
}

}  // namespace
