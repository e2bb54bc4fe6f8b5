/*
 * Runs the SendEvents action inside a small world of machines and compares the deliveries and
 * logged errors with expected lists. Most tests build a Scene, set the action's fields, then call
 * fire(), which enters the sending state and so triggers the action. Fields must be set before
 * that call, because the first send happens on entry. The EventRecorder holds the deliveries as
 * "machine:event" texts, and the world's log holds the errors. The later tests cover delays,
 * repeated sends and a sender that sits in a sub-machine.
 */
#include "game/actions/StateMachine/SendEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Asset.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using fsm::EventTargetKind;
using game::SendEvents;
using testing_support::EventRecorder;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// Path the action puts in its error texts: the owning object, the machine name in brackets, the
// state, then the action. Expected errors are built from it, so renaming the fixture's state or
// machine would break those cases.
const std::string kPath = "Owner(\"FSM\")>\"State\">\"SendEvents\"";

// Owner (FSM, with sub-machine Sub) sends from state "State", entered on "fire" from "Idle".
//   A: machines Target, Other; child AChild: machine Child
//   B: machine Target
//   Empty: no machine; Gone: destroyed before the send
struct Scene {
    // Declared first so that it is destroyed last: the recorder below is built on this fixture's
    // world and has to go before it.
    MachineFixture f;
    // Raw pointers to objects made through the fixture. References to gone have to be taken before
    // fire(), which destroys that object.
    engine::SceneObject *a, *aChild, *b, *empty, *gone;
    // aTarget and bTarget share the name "Target", so a send by name can reach both, and both show
    // up as "Target:go" in the received list.
    fsm::StatecraftFSM *aTarget, *aOther, *bTarget;
    // An asset that is no machine, used to fill a component slot with the wrong type.
    engine::Sprite sprite{"Icon"};
    SendEvents* action;
    // Null until fire() creates it.
    std::unique_ptr<EventRecorder> rec;

    // Machines are made in the order FSM, Sub, A's two, AChild's, B's, and a broadcast is expected
    // to arrive in that same order. Moving these lines means changing kEveryone as well.
    Scene() {
        fsm::State& idle = f.machine().addState("Idle");
        // Starting in Idle keeps the action from running at begin(), so Gone can be destroyed and
        // the recorder attached before the send.
        f.machine().setStartState(&idle);
        idle.addTransition(f.machine().declareEvent("fire"), f.state);
        f.state->addTransition(f.machine().declareEvent("leave"), &idle);
        // The second argument makes the event global, which a broadcast requires. "local" below is
        // declared without it and is refused by BroadcastNotGlobal.
        f.machine().declareEvent("go", true);
        f.machine().declareEvent("local");
        f.machine().addSubMachine("Sub");
        a = f.object("A");
        aTarget = f.addMachine(a, "Target");
        aOther = f.addMachine(a, "Other");
        aChild = f.object("AChild", a);
        f.addMachine(aChild, "Child");
        b = f.object("B");
        bTarget = f.addMachine(b, "Target");
        empty = f.object("Empty");
        gone = f.object("Gone");
        f.addMachine(gone, "Gone");
        action = &f.add<SendEvents>();
    }
    // An unknown name falls through to gone, so a misspelt object in a case shows up as a
    // destroyed one rather than as a lookup failure.
    engine::SceneObject* byName(const std::string& n) {
        if (n == "A") return a;
        if (n == "AChild") return aChild;
        if (n == "B") return b;
        if (n == "Empty") return empty;
        return gone;
    }
    // Starts the machines, destroys Gone and enters the sending state; returns what arrived.
    std::vector<std::string> fire() {
        f.begin();
        // Destroyed after the action already holds its reference, so the action meets an object
        // that was set once and has since died, unlike a none entry.
        f.world.destroy(gone);
        f.frame();
        // Attached only now, so that nothing from start-up or the frame before is counted.
        rec = std::make_unique<EventRecorder>(f.world);
        f.machine().sendEvent(fsm::events(f.world).find("fire"));
        return received();
    }
    // Needs fire() to have run, since it reads the recorder. The triggering "fire" event is
    // recorded too and is dropped here, leaving just what the action sent.
    std::vector<std::string> received() const {
        std::vector<std::string> out;
        for (const std::string& r : rec->received)
            if (r != "FSM:fire") out.push_back(r);
        return out;
    }
};

// One row of the table: the settings for the action and the exact outcome. Fields that a kind does
// not use stay empty or false.
struct Case {
    const char* label;
    EventTargetKind kind;
    std::vector<std::string> objects;     // object names; "none" is a none entry
    std::vector<std::string> components;  // "A#0", "A#1", "B#0", "sprite", "none"
    // Brings in AChild's machine when sending to SceneObjects. MachinesNoChildren sets it with
    // SceneObjectMachines and expects it to have no effect.
    bool children;
    // Empty matches every machine on the object. Otherwise the match is exact and case-sensitive:
    // "target" finds nothing, and no error is logged for that.
    std::string fsmName;
    // Leaves out just the sending machine in a broadcast; its sub-machine Sub still receives the
    // event.
    bool excludeSelf;
    std::string subName;
    // Empty means that the action's event is left unset, to provoke the empty-event error.
    std::string event;
    std::vector<std::string> received;  // in arrival order
    // Complete list of error texts in log order; an empty list demands that no error was logged.
    std::vector<std::string> errors;
};

class SendEventsKinds : public testing::TestWithParam<Case> {};

// Copies the row into the action, fires once and compares arrivals and errors exactly, including
// their order. The action has to finish even when a problem cut the send short.
TEST_P(SendEventsKinds, DeliversAndReports) {
    const Case& c = GetParam();
    Scene s;
    SendEvents& a = *s.action;
    a.eventTarget = c.kind;
    // A none entry is an empty slot and is skipped silently, while a reference to a destroyed
    // object logs an error and ends the send.
    for (const std::string& o : c.objects)
        a.gameObjects.push_back(o == "none" ? fsm::ObjectVar::none() : fsm::ObjectVar(fsm::ObjectRef(s.byName(o))));
    // Names map to fixed machines: "A#0" is Target and "A#1" is Other on A. The last branch takes
    // "B#0" and also whatever else is not listed.
    for (const std::string& comp : c.components) {
        if (comp == "none") a.fsmComponents.push_back(fsm::AssetVar::none());
        else if (comp == "sprite") a.fsmComponents.push_back(fsm::AssetRef(&s.sprite));
        else if (comp == "A#0") a.fsmComponents.push_back(fsm::AssetRef(s.aTarget));
        else if (comp == "A#1") a.fsmComponents.push_back(fsm::AssetRef(s.aOther));
        else a.fsmComponents.push_back(fsm::AssetRef(s.bTarget));
    }
    a.sendToChildren = c.children;
    a.FSMName = c.fsmName;
    a.excludeSelf = c.excludeSelf;
    a.subFSMName = c.subName;
    if (!c.event.empty()) a.sendEvent = fsm::EventRef(c.event);
    a.delay = 0.5f;  // kinds that go through Send are tested at once below; here only kinds 1 and 4 ignore it
    // No frame runs between the send and the comparison, so a delayed event would be missing from
    // the result. The two kinds that keep 0.5 s must therefore deliver immediately to pass.
    if (c.kind != EventTargetKind::SceneObjects && c.kind != EventTargetKind::BroadcastAll) a.delay = 0.0f;
    const std::vector<std::string> got = s.fire();
    EXPECT_EQ(got, c.received);
    EXPECT_EQ(logTexts(s.f.world, engine::LogLevel::Error), c.errors);
    EXPECT_TRUE(a.finished());
}

// Arrival order of a full broadcast. The first "Target:go" comes from A and the last from B; Gone
// is absent because it no longer exists by then.
const std::vector<std::string> kEveryone{"FSM:go", "Sub:go", "Target:go", "Other:go", "Child:go", "Target:go"};

// Problems differ in how far they reach. For object lists, an object without a machine or a
// destroyed one stops the send: with A, Empty, B, A's two machines hear the event and B does not.
// For component lists, a wrong element is reported by index and skipped: with sprite, A#0, the
// error names element 0 and Target still receives the event. Error texts are compared literally,
// including their uneven punctuation and spacing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendEventsKinds,
    testing::Values(
        Case{"Self", EventTargetKind::Self, {}, {}, false, "", false, "", "go", {"FSM:go"}, {}},
        Case{"ObjectsNoChildren",
             EventTargetKind::SceneObjects,
             {"A"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go"},
             {}},
        Case{"ObjectsWithChildren",
             EventTargetKind::SceneObjects,
             {"A", "B"},
             {},
             true,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go", "Child:go", "Target:go"},
             {}},
        Case{"ObjectsEmptyList",
             EventTargetKind::SceneObjects,
             {},
             {},
             false,
             "",
             false,
             "",
             "go",
             {},
             {"No GameObjects set in " + kPath + "!"}},
        Case{"ObjectsAllNone", EventTargetKind::SceneObjects, {"none", "none"}, {}, false, "", false, "", "go", {}, {}},
        Case{"ObjectsWithoutMachine",
             EventTargetKind::SceneObjects,
             {"A", "Empty", "B"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go"},
             {"GameObject Empty in " + kPath + " doesn't have a StatecraftFSM component to send to!"}},
        Case{"ObjectsDestroyedSecond",
             EventTargetKind::SceneObjects,
             {"A", "Gone", "B"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go"},
             {"Some GameObjects are null in " + kPath + "!"}},
        Case{"MachinesAll",
             EventTargetKind::SceneObjectMachines,
             {"A", "none", "B"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go", "Target:go"},
             {}},
        Case{"MachinesByName",
             EventTargetKind::SceneObjectMachines,
             {"A", "B"},
             {},
             false,
             "Target",
             false,
             "",
             "go",
             {"Target:go", "Target:go"},
             {}},
        Case{"MachinesNameCaseMatters",
             EventTargetKind::SceneObjectMachines,
             {"A", "B"},
             {},
             false,
             "target",
             false,
             "",
             "go",
             {},
             {}},
        Case{"MachinesNoChildren",
             EventTargetKind::SceneObjectMachines,
             {"A"},
             {},
             true,
             "Child",
             false,
             "",
             "go",
             {},
             {}},
        Case{"MachinesWithoutMachine",
             EventTargetKind::SceneObjectMachines,
             {"Empty"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {},
             {"GameObject Empty in " + kPath + " doesn't have a StatecraftFSM component to send to"}},
        Case{"MachinesDestroyedSecond",
             EventTargetKind::SceneObjectMachines,
             {"B", "Gone", "A"},
             {},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go"},
             {"Some GameObjects are null in " + kPath + "!"}},
        Case{"MachinesEmptyList",
             EventTargetKind::SceneObjectMachines,
             {},
             {},
             false,
             "",
             false,
             "",
             "go",
             {},
             {"No GameObjects set in " + kPath + "!"}},
        Case{"Components",
             EventTargetKind::HostComponents,
             {},
             {"B#0", "none", "A#1"},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go", "Other:go"},
             {}},
        Case{"ComponentsEmptyList",
             EventTargetKind::HostComponents,
             {},
             {},
             false,
             "",
             false,
             "",
             "go",
             {},
             {"No FSMComponents in " + kPath + "set!"}},
        Case{"ComponentsNotAHost",
             EventTargetKind::HostComponents,
             {},
             {"sprite", "A#0"},
             false,
             "",
             false,
             "",
             "go",
             {"Target:go"},
             {"FSMComponents element 0 in " + kPath + " doesn't hold a StatecraftFSM component!"}},
        Case{"Broadcast", EventTargetKind::BroadcastAll, {}, {}, false, "", false, "", "go", kEveryone, {}},
        Case{"BroadcastExcludeSelf",
             EventTargetKind::BroadcastAll,
             {},
             {},
             false,
             "",
             true,
             "",
             "go",
             {"Sub:go", "Target:go", "Other:go", "Child:go", "Target:go"},
             {}},
        Case{"BroadcastNotGlobal",
             EventTargetKind::BroadcastAll,
             {},
             {},
             false,
             "",
             false,
             "",
             "local",
             {},
             {"You are trying to broadcast an event that isn't global in " + kPath + "!"}},
        Case{"HostMachineOfTopMachine",
             EventTargetKind::HostMachine,
             {},
             {},
             false,
             "",
             false,
             "",
             "go",
             {},
             {"Current FSM from " + kPath + " isn't a SubFSM!"}},
        Case{"SubMachine", EventTargetKind::SubMachine, {}, {}, false, "", false, "Sub", "go", {"Sub:go"}, {}},
        Case{"SubMachineMissing",
             EventTargetKind::SubMachine,
             {},
             {},
             false,
             "",
             false,
             "Nope",
             "go",
             {},
             {"Current FSM from " + kPath + " doesn't have a SubFSM called Nope!"}},
        Case{"EmptyEventSelf",
             EventTargetKind::Self,
             {},
             {},
             false,
             "",
             false,
             "",
             "",
             {},
             {"'Send Event' is empty in " + kPath + "!"}},
        Case{"EmptyEventBroadcast",
             EventTargetKind::BroadcastAll,
             {},
             {},
             false,
             "",
             false,
             "",
             "",
             {},
             {"'Send Event' is empty in " + kPath + "!"}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// Several fields are moved off their defaults first, so that reset() has to write them. The
// closing check shows that a freshly reset action, with no event and no objects, yields no message
// from errorCheck().
TEST(SendEvents, ResetValues) {
    SendEvents a;
    a.everyFrame = true;
    a.updateType = game::FrameUpdateSelector::OnLateUpdate;
    a.gameObjects.push_back(fsm::ObjectVar::none());
    a.sendEvent = fsm::EventRef("x");
    a.delay = 3.0f;
    a.reset();
    EXPECT_EQ(a.eventTarget, EventTargetKind::SceneObjectMachines);
    EXPECT_TRUE(a.gameObjects.empty());
    EXPECT_TRUE(a.fsmComponents.empty());
    EXPECT_FALSE(a.sendToChildren.value());
    EXPECT_EQ(a.FSMName.value(), "");
    EXPECT_FALSE(a.excludeSelf.value());
    EXPECT_EQ(a.subFSMName.value(), "");
    EXPECT_TRUE(a.sendEvent.empty());
    EXPECT_EQ(a.delay.value(), 0.0f);
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, game::FrameUpdateSelector::OnUpdate);
    EXPECT_EQ(a.errorCheck(), "");
}

// One delay setting with two running totals for the same receiver; afterFrames includes the
// deliveries already counted in atOnce.
struct DelayCase {
    const char* label;
    EventTargetKind kind;
    float delay;
    bool everyFrame;
    int atOnce;       // deliveries to the receiver on entering
    int afterFrames;  // deliveries once 0.1 s has passed
};

class SendEventsDelay : public testing::TestWithParam<DelayCase> {};

// Counts once right after entry and again two frames of 0.05 s later. The frame inside fire() runs
// before the state is entered, so it does not use up part of the delay.
TEST_P(SendEventsDelay, ThresholdAndEveryFrame) {
    const DelayCase& c = GetParam();
    Scene s;
    s.f.dt = 0.05f;
    s.action->eventTarget = c.kind;
    // Set for each row, though Self does not need it. B carries a single machine, so each send
    // adds one to the count.
    s.action->gameObjects = {fsm::ObjectVar(fsm::ObjectRef(s.b))};
    s.action->sendEvent = fsm::EventRef("go");
    s.action->delay = c.delay;
    s.action->everyFrame = c.everyFrame;
    s.fire();
    const std::string who = c.kind == EventTargetKind::Self ? "FSM:go" : "Target:go";
    EXPECT_EQ(s.rec->count(who), c.atOnce);
    s.f.frame(2);
    EXPECT_EQ(s.rec->count(who), c.afterFrames);
}

// The limit is 0.001 s: 0.0009 is sent on entry, giving 1 and 1, while 0.001 is held back, giving
// 0 and 1. With everyFrame the 2 s delay is ignored, and one send on entry plus two frames makes
// 3. SceneObjects ignores the delay even without everyFrame.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendEventsDelay,
    testing::Values(DelayCase{"JustBelowThresholdAtOnce", EventTargetKind::SceneObjectMachines, 0.0009f, false, 1, 1},
                    DelayCase{"ThresholdDelays", EventTargetKind::SceneObjectMachines, 0.001f, false, 0, 1},
                    DelayCase{"SelfDelayed", EventTargetKind::Self, 0.05f, false, 0, 1},
                    DelayCase{"EveryFrameIgnoresDelay", EventTargetKind::SceneObjectMachines, 2.0f, true, 1, 3},
                    DelayCase{"ObjectsIgnoreDelay", EventTargetKind::SceneObjects, 2.0f, false, 1, 1}),
    [](const testing::TestParamInfo<DelayCase>& i) { return std::string(i.param.label); });

// A delayed event is queued on the receiving machine. With 0.25 s and frames of 0.1 s it is still
// waiting after two frames (0.2 s) and arrives in the third (0.3 s).
TEST(SendEvents, DelayedEventBelongsToReceiver) {
    Scene s;
    s.f.dt = 0.1f;
    s.action->eventTarget = EventTargetKind::HostComponents;
    s.action->fsmComponents = {fsm::AssetRef(s.bTarget)};
    s.action->sendEvent = fsm::EventRef("go");
    s.action->delay = 0.25f;
    s.fire();
    EXPECT_EQ(s.bTarget->machine().pendingDelayedEvents(), 1);
    // The sender leaving its state does not drop the receiver's pending event.
    s.f.machine().sendEvent(fsm::events(s.f.world).find("leave"));
    s.f.frame(2);
    EXPECT_EQ(s.rec->count("Target:go"), 0);
    s.f.frame();
    EXPECT_EQ(s.rec->count("Target:go"), 1);
}

// Both actions sit in a state of the sub-machine. The first reaches the machine that hosts it; the
// second looks for a sub-machine below Sub, finds none and logs an error whose path names "Sub"
// instead of "FSM".
TEST(SendEvents, FromSubMachineReachesHostMachineWithItsPath) {
    MachineFixture f;
    fsm::StateMachine& sub = f.machine().addSubMachine("Sub");
    // No start state is set for the sub-machine, so the test relies on Idle being active when
    // "fire" is sent.
    fsm::State& subIdle = sub.addState("Idle");
    fsm::State& subState = sub.addState("Inner");
    subIdle.addTransition(sub.declareEvent("fire"), &subState);
    // Declared without the global flag: sending to the host machine does not need it, unlike a
    // broadcast.
    f.machine().declareEvent("go");
    auto& toHost = f.add<SendEvents>(&subState);
    toHost.eventTarget = EventTargetKind::HostMachine;
    toHost.sendEvent = fsm::EventRef("go");
    auto& toSub = f.add<SendEvents>(&subState);
    toSub.eventTarget = EventTargetKind::SubMachine;
    toSub.subFSMName = std::string("Deeper");
    toSub.sendEvent = fsm::EventRef("go");
    EventRecorder rec(f.world);
    f.begin();
    sub.sendEvent(fsm::events(f.world).find("fire"));
    EXPECT_EQ(rec.count("FSM:go"), 1);
    // The state in the path is the active state of the host component's machine.
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Error),
              std::vector<std::string>{
                  "Current FSM from Owner(\"Sub\")>\"State\">\"SendEvents\" doesn't have a SubFSM called Deeper!"});
}

// Two repeating actions share one state. Each acts once on entry and once in each of three frames,
// which gives 4 deliveries from the first and 4 errors from the second.
TEST(SendEvents, EveryFrameRepeatsInChosenPhaseAndRetriesAfterProblems) {
    MachineFixture f;
    f.dt = 0.02f;
    f.world.time().setFixedDeltaTime(0.02f);
    f.machine().declareEvent("go");
    auto& a = f.add<SendEvents>();
    a.eventTarget = EventTargetKind::Self;
    a.sendEvent = fsm::EventRef("go");
    a.everyFrame = true;
    a.updateType = game::FrameUpdateSelector::OnLateUpdate;
    // Its object list stays empty, so each attempt logs an error. With everyFrame a problem does
    // not end the action, and it tries again in the next frame.
    auto& broken = f.add<SendEvents>();
    broken.eventTarget = EventTargetKind::SceneObjects;
    broken.everyFrame = true;
    broken.sendEvent = fsm::EventRef("go");
    EventRecorder rec(f.world);
    f.begin();
    f.frame(3);
    // Choosing OnLateUpdate on the action has to make the machine take part in that phase,
    // otherwise the repeats would not run.
    EXPECT_TRUE(f.machine().handlesLateUpdate());
    EXPECT_EQ(rec.count("FSM:go"), 4);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Error).size(), 4u);
    EXPECT_FALSE(a.finished());
}

}  // namespace
