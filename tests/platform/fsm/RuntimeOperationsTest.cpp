// The operations actions call on the runtime, and the event order and delayed events they rely on
// (the holder rules are in fsm/HoldersTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fsm/Runtime.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"
#include "support/HolderProbe.h"

using testing_support::CountingAction;
using testing_support::HolderProbe;
using testing_support::MachineFixture;

namespace {

// The using-declaration brings the inherited resolveOwnerTarget into the public section, so the
// tests can call it without going through a hook.
class TargetProbe : public fsm::StateAction {
public:
    FSM_TYPE(TargetProbe)
    fsm::OwnerTarget target;
    void describe(fsm::FieldVisitor& v) override { v.field("target", &target); }
    using fsm::StateAction::resolveOwnerTarget;
};

// Sends an event from its exit hook.
class ExitSender : public CountingAction {
public:
    fsm::EventRef onExit;
    void exit() override {
        CountingAction::exit();
        sendEvent(onExit);
    }
};

// Sends two events from one update.
class TwoEvents : public CountingAction {
public:
    fsm::EventRef first, second;
    // Both events go out in one call. A state change waits until update returns, so the second is
    // sent even when the first has already chosen a transition.
    void update() override {
        CountingAction::update();
        sendEvent(first);
        sendEvent(second);
    }
};

// An empty component for the cache tests. Its type name is the text they expect in the warning
// about a missing component.
class Marker : public engine::Component {
public:
    static constexpr const char* kTypeName = "Marker";
    const char* typeName() const override { return kTypeName; }
};

// Makes the two inherited cache members public. The type name given here is also what the
// machine's log shows as the source of a failure.
class CacheProbe : public fsm::ComponentCacheAction<Marker> {
public:
    FSM_TYPE(CacheProbe)
    using fsm::ComponentCacheAction<Marker>::updateCache;
    using fsm::ComponentCacheAction<Marker>::cachedComponent;
};

// Counts the warnings of the whole world, not of one action or call. To judge a single call, take
// the count before it and subtract. The cast is there to call log() on a const world.
int warnings(const engine::World& w) { return const_cast<engine::World&>(w).log().count(engine::LogLevel::Warning); }

}  // namespace

// ---- call order, finish and events ----

TEST(CallOrder, EventFromUpdateSkipsActionsBehindAndExitsEveryEnteredAction) {
    std::vector<std::string> journal;  // outlives the machines, whose teardown calls exit
    MachineFixture f;
    fsm::State& next = f.machine().addState("Next");
    f.state->addTransition(f.machine().declareEvent("go"), &next);
    auto& a = f.add<CountingAction>();
    auto& done = f.add<CountingAction>();
    auto& b = f.add<CountingAction>();
    auto& off = f.add<CountingAction>();
    auto& n = f.add<CountingAction>(&next);
    a.label = "a";
    done.label = "done";
    b.label = "b";
    off.label = "off";
    n.label = "n";
    for (auto* c : {&a, &done, &b, &off, &n}) c->journal = &journal;
    // This action is entered but gets no updates, which separates "was entered" from "is still
    // running" when the exit calls are checked.
    done.finishOnEnter = true;
    off.enabled = false;
    a.sendOnUpdate = 1;
    a.sendEvent_ = fsm::EventRef("go");
    f.begin();
    // Drops the entries made by the start, so the expected list holds only what the one frame did.
    journal.clear();
    f.frame();
    // The switch waits until a's update returns; b gets no update; finished and unfinished actions
    // alike get exit; the disabled one gets nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "a:exit", "done:exit", "b:exit", "n:enter"}));
    EXPECT_EQ(f.machine().activeStateName(), "Next");
}

// An event is settled at the moment it is sent: the first one that finds a transition decides the
// target, and a later one in the same update cannot replace it. With "left" then "right" the
// machine ends in Left.
TEST(CallOrder, FirstEventWinsAndStateTransitionsComeBeforeGlobalOnes) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"first event with a transition wins", "left", "right", "Left"},
        {"an event without a transition does not block the next", "nothing", "right", "Right"},
        {"state transition before the global one", "both", "", "StateTarget"},
        {"global transition when the state has none", "globalOnly", "", "GlobalTarget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        fsm::StateMachine& m = f.machine();
        fsm::State& left = m.addState("Left");
        fsm::State& right = m.addState("Right");
        fsm::State& st = m.addState("StateTarget");
        fsm::State& gl = m.addState("GlobalTarget");
        f.state->addTransition(m.declareEvent("left"), &left);
        f.state->addTransition(m.declareEvent("right"), &right);
        // "both" leads to StateTarget from the state and to GlobalTarget from the machine, so the
        // state reached tells which transition was looked up first.
        f.state->addTransition(m.declareEvent("both", true), &st);
        m.addGlobalTransition(m.declareEvent("both", true), &gl);
        m.addGlobalTransition(m.declareEvent("globalOnly", true), &gl);
        auto& a = f.add<TwoEvents>();
        a.first = fsm::EventRef(c.first);
        a.second = fsm::EventRef(c.second);
        f.begin();
        f.frame();
        EXPECT_EQ(m.activeStateName(), c.expected);
    }
}

// The exit hook sends "back", and both the state being left and the one being entered have a
// transition for it to Trap. Ending in Next shows that neither was taken.
TEST(CallOrder, EventsSentFromExitTakeNoTransition) {
    MachineFixture f;
    fsm::StateMachine& m = f.machine();
    fsm::State& next = m.addState("Next");
    fsm::State& trap = m.addState("Trap");
    f.state->addTransition(m.declareEvent("go"), &next);
    f.state->addTransition(m.declareEvent("back"), &trap);
    next.addTransition(m.declareEvent("back"), &trap);
    auto& a = f.add<ExitSender>();
    a.onExit = fsm::EventRef("back");
    f.begin();
    a.sendEvent(fsm::EventRef("go"));
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(m.activeStateName(), "Next");
}

// State has two actions, and finish() is called twice on one of them. If finished calls were
// simply counted, two of two would look complete and FINISHED would fire while keepBusy still
// runs.
TEST(CallOrder, SecondFinishChangesNothingAndFinishedFiresOnce) {
    MachineFixture f;
    fsm::State& done = f.machine().addState("Done");
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    // Done leads back to State on FINISHED, so a second firing would show as the machine leaving
    // Done. The action in Done does not finish, so nothing else can cause it.
    done.addTransition(fsm::events(f.world).finished(), f.state);
    auto& a = f.add<CountingAction>();
    auto& inDone = f.add<CountingAction>(&done);
    auto& keepBusy = f.add<CountingAction>();
    f.begin();
    a.finish();
    a.finish();
    f.frame(2);
    EXPECT_EQ(f.machine().activeStateName(), "State");  // keepBusy has not finished
    EXPECT_EQ(a.updates, 0);
    // The value is compared with the action's update count, so one above the current count means
    // the very next update.
    keepBusy.finishOnUpdate = keepBusy.updates + 1;
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "Done");
    EXPECT_EQ(inDone.enters, 1);
    f.frame(3);
    EXPECT_EQ(f.machine().activeStateName(), "Done");
}

// Finishes other actions of its machine from its update, as a callback into them would.
class FinishesOthers : public CountingAction {
public:
    // May include this action itself. The list is walked on every update, so actions that are
    // already finished get finish() again, which has no effect.
    std::vector<CountingAction*> others;
    void update() override {
        CountingAction::update();
        for (CountingAction* o : others) o->finish();
    }
};

// Finishing takes effect at once within the running pass. An action behind the finisher loses this
// frame's update; one ahead of it has already had its update and loses only the later ones.
TEST(CallOrder, AnActionFinishedDuringAPassGetsNoFurtherCallWhereverItStands) {
    struct Case {
        const char* what;
        int finisher;                 // index of the action that finishes the others in its first update
        std::vector<int> finished;    // the actions it finishes
        std::vector<int> firstFrame;  // updates of actions 0..3 after the first frame
    };
    // For example, action 2 finishing action 0 gives 1, 1, 1, 1 after frame one, because 0 ran
    // first, and 1, 2, 2, 2 after frame two. An action that finishes itself still counts the
    // update it is in. Every case leaves at least one action running.
    const std::vector<Case> cases = {
        {"one behind it", 0, {2}, {1, 1, 0, 1}},         {"the last one", 1, {3}, {1, 1, 1, 0}},
        {"one already updated", 2, {0}, {1, 1, 1, 1}},   {"itself and the next", 1, {1, 2}, {1, 1, 0, 1}},
        {"every other one", 0, {1, 2, 3}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        std::vector<CountingAction*> actions;
        FinishesOthers* finisher = nullptr;
        for (int i = 0; i < 4; ++i) {
            if (i == c.finisher) {
                finisher = &f.add<FinishesOthers>();
                actions.push_back(finisher);
            } else {
                actions.push_back(&f.add<CountingAction>());
            }
        }
        // Resolved after all four actions exist, since a finisher may point at actions that stand
        // behind it in the list.
        for (int i : c.finished) finisher->others.push_back(actions[static_cast<std::size_t>(i)]);
        f.begin();
        f.frame();
        for (std::size_t i = 0; i < actions.size(); ++i)
            EXPECT_EQ(actions[i]->updates, c.firstFrame[i]) << "action " << i;
        // Emptied so that the second frame shows the lasting effect of the first finish and not
        // that of a repeated call.
        finisher->others.clear();
        f.frame();
        for (std::size_t i = 0; i < actions.size(); ++i) {
            // Finished actions keep their first-frame count, while the others gain exactly one.
            const bool done = std::find(c.finished.begin(), c.finished.end(), static_cast<int>(i)) != c.finished.end();
            EXPECT_EQ(actions[i]->updates, c.firstFrame[i] + (done ? 0 : 1)) << "action " << i << ", second frame";
        }
    }
}

TEST(CallOrder, EmptyEventRefChangesNothing) {
    MachineFixture f;
    fsm::State& other = f.machine().addState("Other");
    f.machine().addGlobalTransition(fsm::events(f.world).getOrCreate(""), &other);
    auto& a = f.add<CountingAction>();
    f.begin();
    // Tried in two forms, a default-built reference and one built from an empty std::string.
    // Neither may move the machine or cause an exit call.
    a.sendEvent(fsm::EventRef());
    a.sendEvent(fsm::EventRef(std::string()));
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "State");
    EXPECT_EQ(a.exits, 0);
}

// ---- delayed events ----

namespace {
// Schedules a delayed event from its first update, inside a running frame.
class DelayOnFirstUpdate : public CountingAction {
public:
    float delay = 0;
    fsm::DelayedEvent handle;
    // Limits the action to one scheduling over its life. Setting it before the start turns the
    // action's own scheduling off, which the cases that schedule between frames rely on.
    bool scheduled = false;
    void update() override {
        CountingAction::update();
        if (scheduled) return;
        scheduled = true;
        handle = sendDelayedEvent(fsm::EventRef("go"), delay);
    }
};
}  // namespace

// An event becomes due when scaled time reaches the scheduling time plus the delay, and it is sent
// no earlier than the next frame. Scheduling between frames therefore gains a frame over
// scheduling inside one.
TEST(DelayedEvents, FireByScaledTimeFromTheNextFrame) {
    struct Case {
        const char* name;
        bool insideFrame;  // scheduled by an action's update, or between frames (a script step)
        float timeScale;
        float delay;
        int framesBeforeFiring;  // frames that pass with the event still pending
    };
    // In the last case a frame adds 0.1 * 0.5 = 0.05 s, so 0.2 s are reached in the fourth frame
    // after three pending ones. For 0.25 s scheduled inside a frame, the three pending frames are
    // the scheduling frame and those at 0.1 s and 0.2 s after it.
    const std::vector<Case> cases = {
        {"delay 0 inside a frame waits for the next frame", true, 1.0f, 0.0f, 1},
        {"delay 0 between frames fires in the frame about to run", false, 1.0f, 0.0f, 0},
        {"0.1 s between frames: due at the next frame's time", false, 1.0f, 0.1f, 0},
        {"0.1 s inside a frame", true, 1.0f, 0.1f, 1},
        {"0.25 s at 0.1 s per frame", false, 1.0f, 0.25f, 2},
        {"0.25 s at 0.1 s per frame, inside a frame", true, 1.0f, 0.25f, 3},
        {"half time scale: 0.2 s take four frames", false, 0.5f, 0.2f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        f.dt = 0.1f;
        f.world.time().setTimeScale(c.timeScale);
        fsm::State& next = f.machine().addState("Next");
        f.state->addTransition(f.machine().declareEvent("go"), &next);
        auto& a = f.add<DelayOnFirstUpdate>();
        a.delay = c.delay;
        a.scheduled = !c.insideFrame;
        f.begin();
        // For the inside cases this is the frame that schedules the event. For the others it only
        // gets the machine running before the call below.
        f.frame();
        fsm::DelayedEvent h = a.handle;
        if (!c.insideFrame) h = a.sendDelayedEvent(fsm::EventRef("go"), c.delay);
        // Inside a frame, the scheduling frame is the first that passes with the event pending.
        for (int i = 0; i < c.framesBeforeFiring - (c.insideFrame ? 1 : 0); ++i) {
            EXPECT_FALSE(a.wasSent(&h)) << "frame " << i;
            f.frame();
        }
        EXPECT_FALSE(a.wasSent(&h));
        EXPECT_EQ(f.machine().activeStateName(), "State");
        // The one frame in which the event must fire: the checks just before it still see it
        // pending, those after it see it sent.
        f.frame();
        EXPECT_EQ(f.machine().activeStateName(), "Next");
        EXPECT_TRUE(a.wasSent(&h));
    }
}

// wasSent means "no longer pending", not "delivered": a dropped event also answers true. Code that
// needs to know whether the event arrived cannot rely on the handle alone.
TEST(DelayedEvents, DroppedOnLeavingCountAsSentUnlessTheMachineKeepsThem) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        MachineFixture f;
        f.dt = 0.1f;
        fsm::StateMachine& m = f.machine();
        m.keepDelayedEvents = keep;
        fsm::State& other = m.addState("Other");
        fsm::State& late = m.addState("Late");
        f.state->addTransition(m.declareEvent("away"), &other);
        // Only Other reacts to "go", so Late can be reached only by an event that outlived the
        // state it was scheduled in.
        other.addTransition(m.declareEvent("go"), &late);
        auto& a = f.add<CountingAction>();
        f.begin();
        const fsm::DelayedEvent h = a.sendDelayedEvent(fsm::EventRef("go"), 0.15f);
        a.sendEvent(fsm::EventRef("away"));
        EXPECT_EQ(m.pendingDelayedEvents(), keep ? 1 : 0);
        EXPECT_EQ(a.wasSent(&h), !keep);
        // The 0.15 s event is due in the second frame, at 0.2 s. The third leaves room to see that
        // a dropped event does not turn up later.
        f.frame(3);
        EXPECT_EQ(m.activeStateName(), keep ? "Late" : "Other");
        EXPECT_TRUE(a.wasSent(&h));
    }
}

TEST(DelayedEvents, EmptyReferenceGivesAHandleThatCountsAsSent) {
    MachineFixture f;
    auto& a = f.add<CountingAction>();
    f.begin();
    // Nothing is scheduled, so the handle reads as sent at once in spite of the one second delay,
    // and nobody waiting on it gets stuck.
    const fsm::DelayedEvent h = a.sendDelayedEvent(fsm::EventRef(), 1.0f);
    EXPECT_TRUE(a.wasSent(&h));
    EXPECT_EQ(f.machine().pendingDelayedEvents(), 0);
}

// ---- machines, variables and targets ----

TEST(MachineOnObject, ByNameFirstOrWarning) {
    struct Case {
        const char* name;
        bool onEmptyObject;
        const char* machineName;
        const char* expected;  // nullptr: nothing
        bool warns;
    };
    // A name that is not found costs a warning but still gives the object's first machine, so a
    // non-null result does not prove the name matched. Null comes back only when the object has no
    // machine, and then silently if no name was asked for.
    const std::vector<Case> cases = {
        {"named machine", false, "Second", "Second", false},
        {"empty name gives the first", false, "", "First", false},
        {"unknown name: warning, then the first", false, "Missing", "First", true},
        {"object without machines, empty name", true, "", nullptr, false},
        {"object without machines, unknown name", true, "Missing", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        auto& a = f.add<CountingAction>();
        engine::SceneObject* target = f.object("Target");
        engine::SceneObject* bare = f.object("Bare");
        fsm::StatecraftFSM* first = f.addMachine(target, "First");
        // A second machine is needed to tell a lookup by name from the fallback to the first.
        f.addMachine(target, "Second");
        f.begin();
        const int before = warnings(f.world);
        fsm::StateMachine* m = a.machineOnObject(c.onEmptyObject ? bare : target, c.machineName);
        if (c.expected) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->name(), c.expected);
        } else {
            EXPECT_EQ(m, nullptr);
        }
        EXPECT_EQ(warnings(f.world) - before, c.warns ? 1 : 0);
        if (c.warns) {
            // The call has just written its warning, so the last log entry is the one to read. It
            // must name both the machine asked for and the object searched.
            const std::string text = f.world.log().entries().back().text;
            EXPECT_NE(text.find("Missing"), std::string::npos) << text;
            EXPECT_NE(text.find(c.onEmptyObject ? "Bare" : "Target"), std::string::npos) << text;
        }
        (void)first;
    }
    MachineFixture g;
    auto& a = g.add<CountingAction>();
    g.begin();
    EXPECT_EQ(a.machineOnObject(nullptr, "x"), nullptr);
}

// The int finder gives a usable holder in every case tried here, bound to the variable or detached
// from the set. The bool finder returns the variable itself or null, so its callers have to check.
TEST(FindVariables, IntWithDetachedHolderAndBool) {
    MachineFixture f;
    f.var("lives", fsm::VarKind::Int);
    f.var("alive", fsm::VarKind::Bool);
    f.begin();
    fsm::VariableSet& vars = f.machine().variables();

    fsm::IntVar lives = fsm::findIntVariable(vars, "lives");
    // The holder is bound, so writing to it changes the machine's own variable.
    lives.setValue(3);
    EXPECT_EQ(f.value<std::int32_t>("lives"), 3);

    fsm::IntVar missing = fsm::findIntVariable(vars, "score");
    EXPECT_EQ(missing.variableName(), "score");
    // A detached holder remembers the name and its own value, yet writing to it neither creates
    // "score" in the set nor touches another variable.
    missing.setValue(7);
    EXPECT_EQ(missing.value(), 7);
    EXPECT_EQ(vars.find("score"), nullptr);
    EXPECT_EQ(f.value<std::int32_t>("lives"), 3);
    // A variable of another kind is not an int variable.
    fsm::IntVar wrongKind = fsm::findIntVariable(vars, "alive");
    // Writing 1 would turn the bool true if the holder had been bound in spite of the different
    // kind.
    wrongKind.setValue(1);
    EXPECT_FALSE(f.value<bool>("alive"));

    EXPECT_EQ(fsm::findBoolVariable(vars, "alive"), vars.find("alive"));
    EXPECT_EQ(fsm::findBoolVariable(vars, "lives"), nullptr);
    EXPECT_EQ(fsm::findBoolVariable(vars, "nothing"), nullptr);
}

TEST(ResolveOwnerTarget, Cases) {
    // How the target's object field is filled. Destroyed starts out like Inline and loses its
    // object only after the machine has started.
    enum class Holder { Inline, None, NamedEmpty, NamedHolding, Destroyed };
    struct Case {
        const char* name;
        std::int32_t option;
        Holder holder;
        const char* expected;  // object name, or nullptr
    };
    // The first case also fills in an inline object, so getting Owner shows that the option
    // decides and the object field is ignored. When the option asks for a specified object and
    // there is none, the result is null and not the owner.
    const std::vector<Case> cases = {
        {"use owner", fsm::OwnerTarget::UseOwner, Holder::Inline, "Owner"},
        {"specify, inline object", fsm::OwnerTarget::SpecifyObject, Holder::Inline, "Thing"},
        {"specify, none holder", fsm::OwnerTarget::SpecifyObject, Holder::None, nullptr},
        {"specify, variable holding nothing", fsm::OwnerTarget::SpecifyObject, Holder::NamedEmpty, nullptr},
        {"specify, variable holding an object", fsm::OwnerTarget::SpecifyObject, Holder::NamedHolding, "Thing"},
        {"specify, destroyed object", fsm::OwnerTarget::SpecifyObject, Holder::Destroyed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        engine::SceneObject* thing = f.object("Thing");
        auto& a = f.add<TargetProbe>();
        a.target.option = c.option;
        f.var("target", fsm::VarKind::Object);
        switch (c.holder) {
            case Holder::Inline:
            case Holder::Destroyed:
                a.target.gameObject = fsm::ObjectVar(fsm::ObjectRef(thing));
                break;
            case Holder::None:
                a.target.gameObject = fsm::ObjectVar::none();
                break;
            case Holder::NamedEmpty:
                a.target.gameObject = fsm::ObjectVar::named("target");
                break;
            case Holder::NamedHolding:
                a.target.gameObject = fsm::ObjectVar::named("target");
                // Written through the variable, not the holder: the holder carries only the name
                // and must find the object by way of the machine.
                f.value<fsm::ObjectRef>("target") = fsm::ObjectRef(thing);
                break;
        }
        f.begin();
        if (c.holder == Holder::Destroyed) {
            // The holder keeps its reference to the object. Once the object is destroyed and a
            // frame has passed, that reference has to resolve to null.
            f.world.destroy(thing);
            f.frame();
        }
        engine::SceneObject* got = a.resolveOwnerTarget(a.target);
        if (c.expected) {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->name(), c.expected);
        } else {
            EXPECT_EQ(got, nullptr);
        }
    }
    MachineFixture g;
    auto& a = g.add<TargetProbe>();
    g.begin();
    // A null target gives null as well; it does not fall back to the owner.
    EXPECT_EQ(a.resolveOwnerTarget(nullptr), nullptr);
}

// ---- events to other machines ----

namespace {
// A machine that moves from "Idle" to "Hit" on "ping".
fsm::StateMachine& pingable(fsm::StateMachine& m) {
    // A machine from the fixture already has a state and starts there, so that state gets the
    // transition; a machine without states gets Idle. Call this before the machines begin.
    fsm::State& idle = m.states().empty() ? m.addState("Idle") : *m.states().front();
    fsm::State& hit = m.addState("Hit");
    idle.addTransition(m.declareEvent("ping"), &hit);
    return m;
}
}  // namespace

TEST(Broadcast, ExcludeSelfAndOnlyRunningMachines) {
    for (bool excludeSelf : {false, true}) {
        SCOPED_TRACE(excludeSelf);
        MachineFixture f;
        pingable(f.machine());
        auto& a = f.add<CountingAction>();
        fsm::StatecraftFSM* other = f.addMachine(f.object("Other"), "Other");
        pingable(other->machine());
        fsm::StatecraftFSM* off = f.addMachine(f.object("Off"), "Off");
        pingable(off->machine());
        f.begin();
        // Switched off after the start, so the broadcast has to skip a machine that was running a
        // moment ago.
        off->setEnabled(false);
        a.broadcastEvent(fsm::EventRef("ping"), excludeSelf);
        EXPECT_EQ(f.machine().activeStateName(), excludeSelf ? "State" : "Hit");
        EXPECT_EQ(other->machine().activeStateName(), "Hit");
        // Only Hit is ruled out. What a disabled machine reports as its active state is left open
        // here.
        EXPECT_NE(off->machine().activeStateName(), "Hit");
    }
}

TEST(Broadcast, ByNameReachesEveryRunningMachine) {
    MachineFixture f;
    pingable(f.machine());
    fsm::StatecraftFSM* other = f.addMachine(f.object("Other"), "Other");
    pingable(other->machine());
    f.begin();
    // Called on the world from outside any action, so there is no sender and none to exclude.
    fsm::broadcastEventByName(f.world, "ping");
    EXPECT_EQ(f.machine().activeStateName(), "Hit");
    EXPECT_EQ(other->machine().activeStateName(), "Hit");
}

// Excluding self spares only the sending machine, not its object: Root2 sits on the same object as
// Root and is still hit. Outside is in none of the expected sets, so sending to children must stay
// within the object's own tree.
TEST(SendEventToObject, ChildrenAndExcludeSelf) {
    struct Case {
        const char* name;
        bool toChildren;
        bool excludeSelf;
        std::set<std::string> hit;
    };
    const std::vector<Case> cases = {
        {"object only", false, false, {"Root", "Root2"}},
        {"object only, exclude self", false, true, {"Root2"}},
        {"with descendants", true, false, {"Root", "Root2", "Child", "GrandChild"}},
        {"with descendants, exclude self", true, true, {"Root2", "Child", "GrandChild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f("Root", "Root");
        pingable(f.machine());
        auto& a = f.add<CountingAction>();
        engine::SceneObject* child = f.object("Child", f.owner);
        engine::SceneObject* grandChild = f.object("GrandChild", child);
        engine::SceneObject* outside = f.object("Outside");
        std::vector<fsm::StatecraftFSM*> hosts{f.host, f.addMachine(f.owner, "Root2"), f.addMachine(child, "Child"),
                                               f.addMachine(grandChild, "GrandChild"),
                                               f.addMachine(outside, "Outside")};
        // Starts at 1 because the fixture's own machine was prepared above; preparing it again
        // would add a second Hit state.
        for (std::size_t i = 1; i < hosts.size(); ++i) pingable(hosts[i]->machine());
        f.begin();
        a.sendEventToObject(f.owner, "ping", c.toChildren, c.excludeSelf);
        std::set<std::string> hit;
        for (fsm::StatecraftFSM* h : hosts)
            if (h->machine().activeStateName() == "Hit") hit.insert(h->machine().name());
        EXPECT_EQ(hit, c.hit);
    }
}

// ---- component cache ----

TEST(ComponentCache, UpdateCacheLooksUpOnceAndWarnsWhenMissing) {
    MachineFixture f;
    auto& a = f.add<CacheProbe>();
    engine::SceneObject* bare = f.object("Bare");
    engine::SceneObject* marked = f.object("Marked");
    Marker* marker = marked->addComponent<Marker>();
    engine::SceneObject* marked2 = f.object("Marked2");
    Marker* marker2 = marked2->addComponent<Marker>();
    f.begin();

    // A null target fails silently, unlike a live object without the component, which warns each
    // time it is asked.
    EXPECT_FALSE(a.updateCache(nullptr));
    EXPECT_EQ(warnings(f.world), 0);

    EXPECT_FALSE(a.updateCache(bare));
    EXPECT_TRUE(f.world.log().contains("Missing component: Marker on: Bare"));
    EXPECT_EQ(warnings(f.world), 1);
    // The failure is recorded twice: as a warning in the world's log and as an entry in the
    // machine's log under the action's type name.
    ASSERT_EQ(f.machine().log().size(), 1u);
    EXPECT_EQ(f.machine().log()[0].action, "CacheProbe");
    // Nothing is cached, so the next call looks again (and warns again).
    EXPECT_FALSE(a.updateCache(bare));
    EXPECT_EQ(warnings(f.world), 2);

    EXPECT_TRUE(a.updateCache(marked));
    EXPECT_EQ(a.cachedComponent(), marker);
    EXPECT_TRUE(a.updateCache(marked));
    // A different target replaces the cached component, so the cache follows the most recent
    // successful call.
    EXPECT_TRUE(a.updateCache(marked2));
    EXPECT_EQ(a.cachedComponent(), marker2);
    EXPECT_EQ(warnings(f.world), 2);

    // A destroyed target is missing (actions hold it as a reference); the cache stays as it was.
    const fsm::ObjectRef bareRef(bare);
    f.world.destroy(bare);
    f.frame();
    // Goes through the reference taken while the object was alive; the raw pointer must not be
    // used after the destruction.
    EXPECT_FALSE(a.updateCache(bareRef.get()));
    // A failed call can leave the component of an earlier target in the cache. Users must go by
    // the return value and not by whether something is cached.
    EXPECT_EQ(a.cachedComponent(), marker2);
}

// ---- random weighted index ----

TEST(RandomWeightedIndex, FollowsTheWeightsAndReadsVariables) {
    MachineFixture f;
    auto& a = f.add<CountingAction>();
    auto& h = f.add<HolderProbe>();
    // The holder is a field of an action in the machine. Its copy in the weight list below still
    // follows the variable, so later writes to "w" are seen.
    h.number = fsm::FloatVar::named("w");
    f.var("w", fsm::VarKind::Float);
    f.begin();
    // A fixed seed makes the draws the same on each run, so the tolerance below cannot fail by
    // chance now and then.
    fsm::runtime(f.world).seed(123);
    std::vector<fsm::FloatVar> weights{fsm::FloatVar(1.0f), fsm::FloatVar(3.0f)};
    int counts[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) ++counts[a.randomWeightedIndex(weights)];
    // Weights 1 and 3 give index 1 a share of 3 / (1 + 3) = 0.75, or about 3000 of the 4000 draws.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
    // A weight bound to a variable reads its current value.
    std::vector<fsm::FloatVar> bound{fsm::FloatVar(0.0f), h.number};
    f.value<float>("w") = 0.0f;
    EXPECT_EQ(a.randomWeightedIndex(bound), -1);
    // The same list gave -1 a moment ago. Only the variable has changed, and index 1 is now the
    // one entry with any weight.
    f.value<float>("w") = 2.0f;
    EXPECT_EQ(a.randomWeightedIndex(bound), 1);
}

namespace {
// Logs an error with its update count on every update, as some actions must.
class ErrorEveryFrame : public CountingAction {
public:
    void update() override {
        CountingAction::update();
        // The count makes each text different, so the entries that were kept can be told from
        // those that were dropped. The base class has already counted this update, so numbering
        // starts at 1.
        logError("still broken " + std::to_string(updates));
    }
};
}  // namespace

// The machine's log is bounded and gives up its oldest entries, keeping a count of how many are
// gone. Kept and dropped together always equal the number of frames.
TEST(MachineLog, KeepsTheMostRecentEntriesOfALongRun) {
    for (int frames : {10, 100, 250}) {
        SCOPED_TRACE(frames);
        MachineFixture f;
        f.add<ErrorEveryFrame>();
        f.begin();
        f.frame(frames);
        const std::size_t kept = std::min<std::size_t>(frames, fsm::StateMachine::kLogCapacity);
        ASSERT_EQ(f.machine().log().size(), kept);
        EXPECT_EQ(f.machine().droppedLogEntries(), frames - static_cast<long>(kept));
        EXPECT_EQ(f.machine().log().back().text, "still broken " + std::to_string(frames));
        // If 100 of 250 entries were kept, 150 would be dropped and the oldest one left would be
        // number 151. The subtraction cannot go below zero, as kept is at most the number of
        // frames.
        EXPECT_EQ(f.machine().log().front().text, "still broken " + std::to_string(frames - kept + 1));
        // The world's log is not cut along with the machine's: it still counts one error for each
        // frame.
        EXPECT_EQ(f.world.log().count(engine::LogLevel::Error), frames);
    }
}
