#include "game/actions/StateMachine/SetFsmBoolWithDelay.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"

using game::SetFsmBoolWithDelay;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// Sends an event on the first update of each visit, so that states are entered inside a frame as
// they are in a running scene (a routine started there waits from the next frame on).
class SendOnFirstUpdate : public fsm::StateAction {
public:
    FSM_TYPE(SendOnFirstUpdate)
    fsm::EventRef event;
    void update() override {
        sendEvent(event);
        finish();
    }
};

// Target object T carries machines M1 and M2, each with a bool "flag" (false).
struct Scene {
    MachineFixture f;
    engine::SceneObject* t;
    fsm::StatecraftFSM *m1, *m2;
    SetFsmBoolWithDelay* action;

    Scene() {
        f.dt = 0.5f;
        t = f.object("T");
        m1 = f.addMachine(t, "M1");
        m2 = f.addMachine(t, "M2");
        m1->machine().variables().add("flag", fsm::VarKind::Bool);
        m2->machine().variables().add("flag", fsm::VarKind::Bool);
        // Idle -> State on the first frame; "leave" goes to Other, which comes back on its first
        // frame; "quit" goes to Gone for good.
        fsm::State& idle = f.machine().addState("Idle");
        f.machine().setStartState(&idle);
        idle.addTransition(f.machine().declareEvent("enter"), f.state);
        f.add<SendOnFirstUpdate>(&idle).event = fsm::EventRef("enter");
        fsm::State& other = f.machine().addState("Other");
        f.state->addTransition(f.machine().declareEvent("leave"), &other);
        other.addTransition(f.machine().declareEvent("back"), f.state);
        f.add<SendOnFirstUpdate>(&other).event = fsm::EventRef("back");
        fsm::State& gone = f.machine().addState("Gone");
        f.state->addTransition(f.machine().declareEvent("quit"), &gone);
        action = &f.add<SetFsmBoolWithDelay>();
        action->gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(t))};
        action->fsmName = std::string("M1");
        action->variableName = std::string("flag");
        action->setValue = true;
        action->delay = 2.0f;
    }
    bool flag(fsm::StatecraftFSM* h) { return *h->machine().variables().find("flag")->storage<bool>(); }
    void send(const char* e) { f.machine().sendEvent(fsm::events(f.world).find(e)); }
};

struct Case {
    const char* label;
    // "f" one frame of 0.5 s (the first enters the state), "leave" (back on the next frame),
    // "quit" (leave for good), "pause" (time scale 0)
    std::vector<const char*> script;
    bool set;
};

class SetFsmBoolWithDelayTiming : public testing::TestWithParam<Case> {};

TEST_P(SetFsmBoolWithDelayTiming, SetsAfterDelayOnly) {
    const Case& c = GetParam();
    Scene s;
    s.f.begin();
    for (const char* step : c.script) {
        const std::string st = step;
        if (st == "f") s.f.frame();
        else if (st == "pause") s.f.world.time().setTimeScale(0);
        else s.send(step);
    }
    EXPECT_EQ(s.flag(s.m1), c.set);
    EXPECT_FALSE(s.flag(s.m2));
    EXPECT_FALSE(s.action->finished());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetFsmBoolWithDelayTiming,
    testing::Values(Case{"BeforeTheDelay", {"f", "f", "f", "f"}, false},
                    Case{"AtTheDelay", {"f", "f", "f", "f", "f"}, true},
                    Case{"LeftAfterOneSecond", {"f", "f", "f", "quit", "f", "f", "f", "f"}, false},
                    Case{"ReentryRestartsTheWait", {"f", "f", "f", "f", "leave", "f", "f", "f", "f"}, false},
                    Case{"ReentryThenFullDelay", {"f", "f", "f", "f", "leave", "f", "f", "f", "f", "f"}, true},
                    Case{"TimeScaleZeroStandsStill", {"f", "pause", "f", "f", "f", "f", "f", "f"}, false}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(SetFsmBoolWithDelay, Warnings) {
    struct W {
        const char* label;
        bool onEmptyObject;
        std::string fsmName;
        std::string variable;
        std::string warning;  // empty: none of the action's
        bool m1Set;
    };
    const std::vector<W> cases{
        {"NoMachineOnObject", true, "X", "flag", "Could not find FSM: X", false},
        {"MissingVariable", false, "M1", "nope", "Could not find variable: nope", false},
        {"UnknownMachineFallsBackToFirst", false, "Zed", "flag", "", true},
    };
    for (const W& w : cases) {
        Scene s;
        engine::SceneObject* empty = s.f.object("Empty");
        if (w.onEmptyObject) s.action->gameObject.gameObject = fsm::ObjectVar(fsm::ObjectRef(empty));
        s.action->fsmName = w.fsmName;
        s.action->variableName = w.variable;
        s.f.begin();
        s.f.frame(6);
        EXPECT_EQ(s.flag(s.m1), w.m1Set) << w.label;
        const auto warnings = logTexts(s.f.world, engine::LogLevel::Warning);
        if (w.warning.empty()) {
            // Only the runtime's fallback warning.
            ASSERT_EQ(warnings.size(), 1u) << w.label;
            EXPECT_NE(warnings[0].find("Zed"), std::string::npos) << w.label;
        } else {
            // The runtime may warn first about the machine name; the action's warning comes last.
            ASSERT_FALSE(warnings.empty()) << w.label;
            EXPECT_EQ(warnings.back(), w.warning) << w.label;
            ASSERT_EQ(s.f.machine().log().size(), 1u) << w.label;
            EXPECT_EQ(s.f.machine().log()[0].text, w.warning) << w.label;
            EXPECT_EQ(s.f.machine().log()[0].action, "SetFsmBoolWithDelay") << w.label;
        }
    }
}

TEST(SetFsmBoolWithDelay, ChangedMachineNameIsLookedUpAgain) {
    Scene s;
    s.action->delay = 0.5f;
    s.f.begin();
    s.f.frame(2);
    EXPECT_TRUE(s.flag(s.m1));
    s.action->fsmName = std::string("M2");
    s.send("leave");
    s.f.frame(2);
    EXPECT_TRUE(s.flag(s.m2));
}

TEST(SetFsmBoolWithDelay, OwnerTargetResolvingToNothingIsSilent) {
    Scene s;
    s.action->gameObject.gameObject = fsm::ObjectVar::none();
    s.f.begin();
    s.f.frame(5);
    EXPECT_FALSE(s.flag(s.m1));
    EXPECT_TRUE(s.f.world.log().entries().empty());
}

TEST(SetFsmBoolWithDelay, ResetValues) {
    SetFsmBoolWithDelay a;
    a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    a.fsmName = std::string("x");
    a.setValue = true;
    a.variableName = std::string("keep");
    a.reset();
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_EQ(a.fsmName.value(), "");
    EXPECT_TRUE(a.setValue.isUnset());
    EXPECT_EQ(a.variableName.value(), "keep");  // not assigned by reset
}

}  // namespace

namespace {
// Schedules a delayed "ping" with the same delay on enter, to compare the two kinds of wait.
class DelayedPing : public fsm::StateAction {
public:
    FSM_TYPE(DelayedPing)
    float delay = 1.0f;
    fsm::DelayedEvent handle;
    void enter() override { handle = sendDelayedEvent(fsm::EventRef("ping"), delay); }
    using fsm::StateAction::wasSent;
};
}  // namespace

TEST(SetFsmBoolWithDelay, CountsFromTheTimeTheStateWasEnteredWhereverThatHappens) {
    // Frames of 0.5 s, delay 1. The state is entered at t = 0.5: inside frame 0 by an action's
    // update, or after it by an event that a script step sends between frames or that work from the
    // main-thread queue sends before frame 1 advances the clocks. Each way it is set at 1.5.
    enum class Route { ScriptStep, MainThreadQueue, InsideFrame };
    struct Case {
        const char* name;
        Route route;
        double setAt;
    };
    const std::vector<Case> cases = {
        {"script step", Route::ScriptStep, 1.5},
        {"main-thread queue", Route::MainThreadQueue, 1.5},
        {"inside a frame", Route::InsideFrame, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        f.dt = 0.5f;
        engine::SceneObject* t = f.object("T");
        fsm::StatecraftFSM* m1 = f.addMachine(t, "M1");
        m1->machine().variables().add("flag", fsm::VarKind::Bool);
        fsm::State& idle = f.machine().addState("Idle");
        f.machine().setStartState(&idle);
        fsm::FsmEvent* enter = f.machine().declareEvent("enter");
        idle.addTransition(enter, f.state);
        f.machine().declareEvent("ping");
        auto& setter = f.add<SetFsmBoolWithDelay>();
        setter.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(t))};
        setter.variableName = std::string("flag");
        setter.setValue = true;
        setter.delay = 1.0f;
        auto& ping = f.add<DelayedPing>();
        if (c.route == Route::InsideFrame) f.add<SendOnFirstUpdate>(&idle).event = fsm::EventRef("enter");
        f.begin();
        f.frame();  // frame 0: t = 0.5
        if (c.route == Route::ScriptStep) f.machine().sendEvent(enter);
        if (c.route == Route::MainThreadQueue) f.world.mainThread().post([&f, enter] { f.machine().sendEvent(enter); });
        ASSERT_EQ(f.machine().activeStateName(), c.route == Route::MainThreadQueue ? "Idle" : "State");
        double flagAt = -1, pingAt = -1;
        for (int i = 0; i < 8 && (flagAt < 0 || pingAt < 0); ++i) {
            f.frame();
            const double now = f.world.time().time();
            if (flagAt < 0 && *m1->machine().variables().find("flag")->storage<bool>()) flagAt = now;
            if (pingAt < 0 && f.machine().activeStateName() == "State" && ping.wasSent(&ping.handle)) pingAt = now;
        }
        EXPECT_NEAR(flagAt, c.setAt, 1e-6);
        EXPECT_NEAR(pingAt, c.setAt, 1e-6) << "the delayed event and the routine agree";
    }
}
