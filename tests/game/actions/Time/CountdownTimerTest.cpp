/*
 * Checks CountdownTimer frame by frame: the remaining time it stores, the frame in which it
 * finishes and the event it sends then. Actions are configured before begin(), which enters the
 * state and starts the countdown. Frames last 0.5 s, so the stored values are exact in binary and
 * can be compared without a tolerance.
 */
#include "game/actions/Time/CountdownTimer.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"

using game::CountdownTimer;
using testing_support::EventRecorder;
using testing_support::MachineFixture;

namespace {

// One countdown setup with the value expected after each frame; written needs exactly as many
// entries as frames.
struct Case {
    const char* label;
    float time, stopOn;
    bool realTime;
    float timeScale;
    int frames;                  // of 0.5 s unscaled
    std::vector<float> written;  // storeValue after each frame (-99: never written)
    int finishedAtFrame;         // 0: on enter; -1: not within the frames
};

class CountdownTimerCases : public testing::TestWithParam<Case> {};

// Frames go on after the countdown has ended, which shows that the stored value then stays put and
// that the event is sent just once.
TEST_P(CountdownTimerCases, Sequence) {
    const Case& c = GetParam();
    MachineFixture f;
    f.dt = 0.5f;
    f.world.time().setTimeScale(c.timeScale);
    auto& a = f.add<CountdownTimer>();
    a.time = c.time;
    a.stopOn = c.stopOn;
    a.realTime = c.realTime;
    a.finishEvent = fsm::EventRef("done");
    // A start value the countdown cannot produce here, so an untouched variable can be told from a
    // stored 0.
    f.var("left", fsm::VarKind::Float).set(-99.0f);
    a.storeValue = fsm::FloatVar::named("left");
    // Has to exist before begin(), because a countdown that ends on entry sends its event there.
    EventRecorder rec(f.world);
    f.begin();
    int finishedAt = a.finished() ? 0 : -1;
    EXPECT_EQ(rec.count("FSM:done"), finishedAt == 0 ? 1 : 0);
    std::vector<float> written;
    for (int i = 1; i <= c.frames; ++i) {
        f.frame();
        written.push_back(f.value<float>("left"));
        // Keeps the first frame in which the action is finished; later frames must not overwrite
        // it.
        if (finishedAt < 0 && a.finished()) finishedAt = i;
    }
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(finishedAt, c.finishedAtFrame);
    EXPECT_EQ(rec.count("FSM:done"), finishedAt >= 0 ? 1 : 0);
}

// The countdown ends once the remaining time is at or below stopOn, and the value is not clamped:
// from 3 with stopOn 1.2 it stores 2.5, 2, 1.5, 1 and ends in frame 4 with 1. At half time scale
// each frame takes off 0.25, so 1 lasts four frames. At scale 0 the scaled timer keeps storing 1
// without finishing, while real time still runs down.
INSTANTIATE_TEST_SUITE_P(Cases, CountdownTimerCases,
                         testing::Values(Case{"ScaledTime", 3, 0, false, 1, 7, {2.5f, 2, 1.5f, 1, 0.5f, 0, 0}, 6},
                                         Case{"StopsAtStopOn", 3, 1.2f, false, 1, 5, {2.5f, 2, 1.5f, 1, 1}, 4},
                                         Case{"HalfTimeScale", 1, 0, false, 0.5f, 5, {0.75f, 0.5f, 0.25f, 0, 0}, 4},
                                         Case{"RealTimeIgnoresTimeScaleZero", 1, 0, true, 0, 3, {0.5f, 0, 0}, 2},
                                         Case{"ScaledTimeStandsStillAtTimeScaleZero", 1, 0, false, 0, 3, {1, 1, 1}, -1},
                                         Case{"NotAboveStopOnEndsOnEnter", 0, 0, false, 1, 2, {-99, -99}, 0}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// Two frames bring 2 down to 1. After leaving and re-entering, one more frame gives 1.5, which is
// 2 minus 0.5; a countdown that carried on would give 0.5.
TEST(CountdownTimer, EachVisitCountsFromTheStart) {
    MachineFixture f;
    f.dt = 0.5f;
    fsm::State& other = f.machine().addState("Other");
    f.state->addTransition(f.machine().declareEvent("leave"), &other);
    other.addTransition(f.machine().declareEvent("back"), f.state);
    auto& a = f.add<CountdownTimer>();
    a.time = 2.0f;
    f.var("left", fsm::VarKind::Float);
    a.storeValue = fsm::FloatVar::named("left");
    f.begin();
    f.frame(2);
    EXPECT_EQ(f.value<float>("left"), 1.0f);
    // Both events are sent between frames, so no time passes in Other.
    f.machine().sendEvent(fsm::events(f.world).find("leave"));
    f.machine().sendEvent(fsm::events(f.world).find("back"));
    f.frame();
    EXPECT_EQ(f.value<float>("left"), 1.5f);
}

// After a reset the timer counts one second of scaled time down to 0, with no event to send and no
// variable to store into.
TEST(CountdownTimer, ResetValues) {
    CountdownTimer a;
    a.realTime = true;
    a.reset();
    EXPECT_EQ(a.time.value(), 1.0f);
    EXPECT_EQ(a.stopOn.value(), 0.0f);
    EXPECT_TRUE(a.finishEvent.empty());
    EXPECT_FALSE(a.realTime);
    EXPECT_TRUE(a.storeValue.isUnset());
}

}  // namespace
