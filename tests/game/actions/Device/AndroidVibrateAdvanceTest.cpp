/*
 * Runs the vibrate action against the simulated Java bridge of a test world and compares the
 * recorded calls, the pulses they would produce, the events sent and the screen's sleep setting.
 * Each test fills in the action's fields first and then calls begin(), which enters the state and
 * makes the action act; frames or events follow to reach updates and the exit. Vibration and sleep
 * setting belong to the world and not to the state, so several tests leave the state and look
 * again. The Java handles are shared by the action's instances.
 */
#include "game/actions/Device/AndroidVibrateAdvance.h"

#include <gtest/gtest.h>

#include "engine/Vibrator.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using engine::JavaBridge;
using game::AndroidVibrateAdvance;
using testing_support::EventRecorder;
using testing_support::MachineFixture;

namespace {

// Keeps the calls in the order they were made and drops those to other targets, such as the
// Activity's getSystemService, so tests can compare the list exactly.
std::vector<std::string> vibratorCalls(engine::World& w) {
    std::vector<std::string> out;
    for (const engine::JavaCall& c : JavaBridge::of(w).calls())
        if (c.target == "Vibrator") out.push_back(c.text());
    return out;
}

// A machine whose start state holds the action; "Other" is a second state to leave to.
struct VibrateMachine {
    // Must stay the first member: the initializers run in declaration order, and the references
    // below are taken from this fixture. It is also destroyed last, after the recorder that was
    // built on its world.
    MachineFixture f;
    AndroidVibrateAdvance& a = f.add<AndroidVibrateAdvance>();
    fsm::State& other = f.machine().addState("Other");
    std::unique_ptr<EventRecorder> rec;

    VibrateMachine() {
        // One frame is 10 ms, so frame(100) in the tests below stands for one second.
        f.dt = 0.01f;
        a.notAndroidEvent = fsm::EventRef("noPhone");
        a.vibratorCancelled = fsm::EventRef("cancelled");
        f.state->addTransition(f.machine().declareEvent("leave"), &other);
        f.var("notAndroid", fsm::VarKind::Bool);
        a.notAndroid = fsm::BoolVar::named("notAndroid");
    }
    void begin() {
        // The recorder has to exist before the state is entered, or events sent during enter would
        // not be counted.
        rec = std::make_unique<EventRecorder>(f.world);
        f.begin();
    }
    engine::Vibrator* vibrator() { return JavaBridge::of(f.world).vibrator(); }
};

TEST(AndroidVibrateAdvance, ResetValuesAndFields) {
    AndroidVibrateAdvance a;
    // These two fields start out changed, so the checks tell a field that reset clears from one it
    // leaves.
    a.vibratorCancelled = fsm::EventRef("kept");
    a.setPattern.push_back(5);
    a.reset();
    EXPECT_TRUE(a.milliseconds.isNone());
    EXPECT_EQ(a.repeat.value(), -1);
    EXPECT_TRUE(a.setPattern.empty());
    EXPECT_FALSE(a.cancelVibrator.value());
    EXPECT_TRUE(a.disableSleepTimeout.value());
    EXPECT_FALSE(a.notAndroid.value());
    EXPECT_TRUE(a.notAndroidEvent.empty());
    EXPECT_EQ(a.vibratorCancelled.name(), "kept");  // reset leaves it alone
}

struct StartCase {
    const char* label;
    fsm::IntVar milliseconds;
    std::vector<std::int32_t> pattern;
    std::int32_t repeat;
    std::vector<std::string> calls;
};

class AndroidVibrateStart : public testing::TestWithParam<StartCase> {};

TEST_P(AndroidVibrateStart, OneCallAndStaysActive) {
    const StartCase& c = GetParam();
    VibrateMachine m;
    m.a.milliseconds = c.milliseconds;
    for (std::int32_t p : c.pattern) m.a.setPattern.emplace_back(p);
    m.a.repeat = c.repeat;
    m.begin();
    // The extra frames show that updates don't vibrate again: the expected list holds the one call
    // made on enter.
    m.f.frame(3);
    EXPECT_EQ(vibratorCalls(m.f.world), c.calls);
    EXPECT_FALSE(m.a.finished());
    // The variable becomes true on Android as well, while the event is not sent, so it is the
    // event that tells the two platforms apart.
    EXPECT_TRUE(m.f.value<bool>("notAndroid"));
    EXPECT_EQ(m.rec->count("FSM:noPhone"), 0);
}

// Milliseconds of 300 win over a filled pattern, while none and 0 both fall back to it. The second
// argument of the pattern call is the index to repeat from, and -1 plays it once. Entries are
// widened from 32 bits with their sign, so -5 has to arrive as -5 and not as 4294967291.
INSTANTIATE_TEST_SUITE_P(
    Cases, AndroidVibrateStart,
    testing::Values(StartCase{"Single300IgnoresThePattern", 300, {0, 200}, 0, {"Vibrator.vibrate(300)"}},
                    StartCase{"NoneUsesThePattern",
                              fsm::IntVar::none(),
                              {0, 200, 100, 200},
                              -1,
                              {"Vibrator.vibrate([0,200,100,200], -1)"}},
                    StartCase{"ZeroUsesThePattern", 0, {0, 200, 100, 200}, 0, {"Vibrator.vibrate([0,200,100,200], 0)"}},
                    StartCase{"EntriesWidenedWithTheirSign",
                              fsm::IntVar::none(),
                              {0, -5, 2147483647},
                              -1,
                              {"Vibrator.vibrate([0,-5,2147483647], -1)"}}),
    [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.label); });

// The pattern alternates pauses and pulses in milliseconds: wait 0, vibrate 200, wait 100, vibrate
// 200. That gives pulses from 0 to 0.2 s and from 0.3 to 0.5 s.
TEST(AndroidVibrateAdvance, PatternOncePlaysItsPulsesAndStops) {
    VibrateMachine m;
    m.a.milliseconds = fsm::IntVar::none();
    for (int p : {0, 200, 100, 200}) m.a.setPattern.emplace_back(p);
    m.begin();
    // Read before the first frame moves the clock, so it equals the time of the vibrate call and
    // the pulses can be measured from it.
    const double start = m.f.world.time().realtimeSinceStartup();
    m.f.frame(100);
    const auto pulses = m.vibrator()->pulses(m.f.world.time().realtimeSinceStartup(), 10);
    // An assertion, because the lines below index both pulses.
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_NEAR(pulses[0].first - start, 0.0, 1e-6);
    EXPECT_NEAR(pulses[0].second - start, 0.2, 1e-6);
    EXPECT_NEAR(pulses[1].first - start, 0.3, 1e-6);
    EXPECT_NEAR(pulses[1].second - start, 0.5, 1e-6);
    EXPECT_FALSE(m.vibrator()->vibratingAt(m.f.world.time().realtimeSinceStartup()));
}

TEST(AndroidVibrateAdvance, RepeatingPatternGoesOnPastTheStateUntilCancel) {
    VibrateMachine m;
    m.a.milliseconds = fsm::IntVar::none();
    for (int p : {0, 200, 100, 200}) m.a.setPattern.emplace_back(p);
    m.a.repeat = 0;
    m.begin();
    const double start = m.f.world.time().realtimeSinceStartup();
    m.f.frame(10);
    m.f.machine().sendEvent(fsm::events(m.f.world).find("leave"));
    m.f.frame(300);  // 3 s later, in another state
    // With repeat 0 the pattern starts over every 0.2 + 0.1 + 0.2 = 0.5 s. 3.05 s is 0.05 s into a
    // cycle, which falls in its first pulse.
    EXPECT_TRUE(m.vibrator()->vibratingAt(start + 3.05));
    AndroidVibrateAdvance::Cancel(m.f.world);
    // No frame runs between the cancel and this reading, so it is the moment of cancelling, about
    // 3.1 s after the start.
    const double cancelled = m.f.world.time().realtimeSinceStartup();
    m.f.frame(100);
    EXPECT_FALSE(m.vibrator()->vibratingAt(cancelled + 0.01));
    // Without the cancel both checks would hit a pulse: 3.11 s and 3.6 s lie 0.11 s and 0.1 s into
    // a cycle.
    EXPECT_FALSE(m.vibrator()->vibratingAt(cancelled + 0.5));
    EXPECT_TRUE(m.vibrator()->requests().back().cancelled);
    // The exact list also shows that leaving the state made no call by itself.
    EXPECT_EQ(vibratorCalls(m.f.world),
              (std::vector<std::string>{"Vibrator.vibrate([0,200,100,200], 0)", "Vibrator.cancel()"}));
}

TEST(AndroidVibrateAdvance, CancelOnEnterLeavesTheSleepSettingAlone) {
    VibrateMachine m;
    // A duration is set as well, to show that the cancel takes precedence: no vibration request is
    // recorded.
    m.a.milliseconds = 300;
    m.a.cancelVibrator = true;
    m.begin();
    EXPECT_EQ(vibratorCalls(m.f.world), std::vector<std::string>{"Vibrator.cancel()"});
    EXPECT_EQ(m.rec->count("FSM:cancelled"), 1);
    EXPECT_TRUE(m.a.finished());
    EXPECT_EQ(m.f.world.screen().sleepTimeout(), engine::Screen::kSystemSetting);
    // The cancel branch ends before the variable is written, so it keeps the false it started
    // with.
    EXPECT_FALSE(m.f.value<bool>("notAndroid"));
    EXPECT_TRUE(m.vibrator()->requests().empty());
}

TEST(AndroidVibrateAdvance, CancelByVariableOnTheNextUpdate) {
    VibrateMachine m;
    m.f.var("stop", fsm::VarKind::Bool);
    m.a.cancelVibrator = fsm::BoolVar::named("stop");
    m.a.milliseconds = 5000;
    m.begin();
    m.f.frame(5);
    EXPECT_FALSE(m.a.finished());
    m.f.value<bool>("stop") = true;
    // Changing the variable does nothing until the action's next update reads it, so the event
    // count is still 0 before the frame.
    EXPECT_EQ(m.rec->count("FSM:cancelled"), 0);
    m.f.frame();
    EXPECT_EQ(vibratorCalls(m.f.world), (std::vector<std::string>{"Vibrator.vibrate(5000)", "Vibrator.cancel()"}));
    EXPECT_EQ(m.rec->count("FSM:cancelled"), 1);
    EXPECT_TRUE(m.a.finished());
    // About 0.06 s of the 5 s have passed, so the vibration can be over by now through the cancel
    // and not by running out.
    EXPECT_FALSE(m.vibrator()->vibratingAt(m.f.world.time().realtimeSinceStartup()));
}

TEST(AndroidVibrateAdvance, SleepTimeoutOutlivesTheState) {
    VibrateMachine m;
    m.a.milliseconds = 100;
    m.begin();
    // The vibrate call lasts 100 ms but the sleep setting has no end: it must still hold half a
    // second later, after the state was left.
    EXPECT_EQ(m.f.world.screen().sleepTimeout(), engine::Screen::kNeverSleep);
    m.f.machine().sendEvent(fsm::events(m.f.world).find("leave"));
    m.f.frame(50);
    EXPECT_EQ(m.f.machine().activeStateName(), "Other");
    EXPECT_EQ(m.f.world.screen().sleepTimeout(), engine::Screen::kNeverSleep);
}

TEST(AndroidVibrateAdvance, SleepTimeoutUntouchedWhenNotAsked) {
    VibrateMachine m;
    m.a.milliseconds = 100;
    m.a.disableSleepTimeout = false;
    m.begin();
    EXPECT_EQ(m.f.world.screen().sleepTimeout(), engine::Screen::kSystemSetting);
}

TEST(AndroidVibrateAdvance, NotAndroidAfterEveryEnterPastTheCancel) {
    VibrateMachine m;
    m.a.milliseconds = 100;
    m.other.addTransition(m.f.machine().declareEvent("back"), m.f.state);
    m.begin();
    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_TRUE(m.f.value<bool>("notAndroid")) << visit;
        // Cleared by hand, so that the next round passes only if entering again writes it anew.
        m.f.value<bool>("notAndroid") = false;
        m.f.machine().sendEvent(fsm::events(m.f.world).find("leave"));
        m.f.machine().sendEvent(fsm::events(m.f.world).find("back"));
    }
    // begin() enters once and each of the three rounds enters again through "back", which makes
    // four vibrate calls.
    EXPECT_EQ(JavaBridge::of(m.f.world).callCount("Vibrator", "vibrate"), 4);
}

TEST(AndroidVibrateAdvance, OffAndroidSendsTheEventAndFinishesWithoutJava) {
    VibrateMachine m;
    // Has to be set before begin(), since the platform decides what the action does on enter.
    m.f.world.screen().platform = engine::RuntimePlatform::Desktop;
    m.a.milliseconds = 300;
    m.begin();
    EXPECT_EQ(m.rec->count("FSM:noPhone"), 1);
    EXPECT_TRUE(m.a.finished());
    EXPECT_TRUE(m.f.value<bool>("notAndroid"));
    AndroidVibrateAdvance::Cancel(m.f.world);
    // The static calls are silent off Android too: they record no Java call, obtain no handles and
    // log nothing.
    AndroidVibrateAdvance::Vibrate(m.f.world, 50);
    EXPECT_TRUE(JavaBridge::of(m.f.world).calls().empty());
    EXPECT_FALSE(AndroidVibrateAdvance::handles(m.f.world).obtained);
    EXPECT_TRUE(m.f.world.log().entries().empty());
}

TEST(AndroidVibrateAdvance, JavaHandlesAreObtainedOnceForEveryInstance) {
    VibrateMachine m;
    m.a.milliseconds = 100;
    auto& second = m.f.add<AndroidVibrateAdvance>();
    second.milliseconds = 200;
    m.begin();
    AndroidVibrateAdvance::Cancel(m.f.world);
    const auto& h = AndroidVibrateAdvance::handles(m.f.world);
    EXPECT_TRUE(h.obtained);
    // An assertion, because the handle is dereferenced on the next line.
    ASSERT_NE(h.playerClass, nullptr);
    EXPECT_EQ(h.playerClass->className(), JavaBridge::kPlayerClass);
    EXPECT_EQ(h.currentActivity->className(), "android.app.Activity");
    EXPECT_EQ(h.vibrator, JavaBridge::of(m.f.world).vibrator());
    // Two actions and the static Cancel used the vibrator, yet the service was looked up once for
    // this world.
    EXPECT_EQ(JavaBridge::of(m.f.world).callCount("Activity", "getSystemService"), 1);
    EXPECT_EQ(vibratorCalls(m.f.world),
              (std::vector<std::string>{"Vibrator.vibrate(100)", "Vibrator.vibrate(200)", "Vibrator.cancel()"}));
}

}  // namespace
