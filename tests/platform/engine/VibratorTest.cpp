/*
 * Calls the phone's vibrator through the Java bridge and checks what the engine makes of it: when
 * it vibrates, the list of pulses, the recorded requests and the effect texts. Phone sets up the
 * world, looks up the service object and moves time on. The tests send "vibrate" and "cancel" to
 * that object and read the outcome from the engine's Vibrator. Requests are placed on the
 * real-time clock, so the order of calls and of time steps decides what a test sees.
 */
#include "engine/Vibrator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Fixture.h"

using engine::JavaBridge;
using engine::JavaObject;
using engine::JavaValue;
using engine::Vibrator;
using testing_support::MachineFixture;

namespace {

// Frames of 10 ms, so times in the tests are whole frames.
struct Phone {
    MachineFixture f;
    JavaObject* vib = nullptr;
    std::vector<std::string> notes;

    Phone() {
        f.dt = 0.01f;
        // The sink keeps `this`, so a Phone must not be copied or moved once built. It is added
        // before the first frame and collects each effect as "source: text".
        f.world.effects().addSink(
            [this](const engine::Effect& e) { notes.push_back(std::string(e.source) + ": " + std::string(e.text)); });
        // Takes the same path as Java code: the player class, its static activity field, then the
        // system service by name. std::get throws if a step yields something other than an object,
        // which fails the test during setup.
        JavaObject* player = JavaBridge::of(f.world).findClass(JavaBridge::kPlayerClass);
        auto* activity = std::get<JavaObject*>(player->getStatic(JavaBridge::kCurrentActivityField));
        vib = std::get<JavaObject*>(activity->call("getSystemService", {std::string("vibrator")}));
        f.begin();
    }
    Vibrator& vibrator() { return *JavaBridge::of(f.world).vibrator(); }
    double now() const { return f.world.time().realtimeSinceStartup(); }
    // Whole frames only, by integer division: 50 runs five frames, and a value under 10 would run
    // none.
    void ms(int n) { f.frame(n / 10); }
};

struct TimelineCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    // Lengths in milliseconds that alternate between off and on, starting with off; a leading 0
    // therefore starts vibrating at once.
    std::vector<std::int64_t> pattern;  // empty: a one-shot of `length`
    std::int64_t length;
    // Index in the pattern to go back to when it ends; -1 plays it once.
    std::int32_t repeat;
    int cancelAfterMs;                     // -1: never
    std::vector<std::pair<int, bool>> at;  // ms after the start -> vibrating
};

class Timeline : public testing::TestWithParam<TimelineCase> {};

TEST_P(Timeline, VibratingAtEachTime) {
    const TimelineCase& c = GetParam();
    Phone p;
    // Moves away from the start of the world, so the timeline has to count from the request and
    // not from time zero.
    p.ms(100);
    const double start = p.now();
    if (c.pattern.empty()) p.vib->call("vibrate", {c.length});
    else p.vib->call("vibrate", {c.pattern, c.repeat});
    if (c.cancelAfterMs >= 0) {
        p.ms(c.cancelAfterMs);
        p.vib->call("cancel");
    }
    // The extra half millisecond keeps each sample off a switching edge, where rounding could
    // decide the result: 299 is read at 299.5 and 300 at 300.5. Times not yet reached may be asked
    // for too, so 100000 ms needs no frames.
    for (const auto& [ms, on] : c.at)
        EXPECT_EQ(p.vibrator().vibratingAt(start + ms / 1000.0 + 0.0005), on) << "at " << ms << " ms";
}

// Repeating {0, 200, 100, 200} from index 0 gives a cycle of 500 ms, so 100000 ms falls on a cycle
// start and 100250 ms in its gap. Repeating {50, 100, 30, 70} from index 2 skips the first two
// entries: on until 250, off for 30, on from 280 to 350. In the cancelled case, 1100, 1300 and
// 2000 ms would all be on if the pattern were still going.
INSTANTIATE_TEST_SUITE_P(
    Cases, Timeline,
    testing::Values(
        TimelineCase{"OneShot300", {}, 300, -1, -1, {{0, true}, {150, true}, {299, true}, {300, false}, {5000, false}}},
        TimelineCase{"PatternOnce",
                     {0, 200, 100, 200},
                     0,
                     -1,
                     -1,
                     {{0, true},
                      {199, true},
                      {200, false},
                      {299, false},
                      {300, true},
                      {499, true},
                      {500, false},
                      {700, false},
                      {800, false}}},
        TimelineCase{"PatternRepeatsFromTheStart",
                     {0, 200, 100, 200},
                     0,
                     0,
                     -1,
                     {{0, true},
                      {250, false},
                      {450, true},
                      {500, true},
                      {699, true},
                      {700, false},
                      {800, true},
                      {100000, true},
                      {100250, false}}},
        TimelineCase{"RepeatFromIndexTwo",
                     {50, 100, 30, 70},
                     0,
                     2,
                     -1,
                     {{0, false}, {50, true}, {150, false}, {180, true}, {250, false}, {280, true}, {350, false}}},
        TimelineCase{"RepeatingUntilCancel",
                     {0, 200, 100, 200},
                     0,
                     0,
                     1100,
                     {{0, true}, {1050, true}, {1100, false}, {1300, false}, {2000, false}}}),
    [](const testing::TestParamInfo<TimelineCase>& i) { return std::string(i.param.label); });

TEST(Vibrator, ANewRequestReplacesTheOneGoing) {
    Phone p;
    p.vib->call("vibrate", {std::vector<std::int64_t>{0, 100, 100}, std::int32_t{0}});
    p.ms(50);
    p.vib->call("vibrate", {std::int64_t{20}});
    // The clock has not moved since the call above, so this is the exact time of the second
    // request and also the end expected for the first.
    const double second = p.now();
    p.ms(500);
    ASSERT_EQ(p.vibrator().requests().size(), 2u);
    EXPECT_DOUBLE_EQ(p.vibrator().requests()[0].end, second);
    // Being replaced ends a request but is kept apart from being cancelled.
    EXPECT_FALSE(p.vibrator().requests()[0].cancelled);
    EXPECT_FALSE(p.vibrator().vibratingAt(second + 0.1));  // the pattern would pulse again at 200 ms
    const auto pulses = p.vibrator().pulses(p.now(), 10);
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_NEAR(pulses[0].second - pulses[0].first, 0.05, 1e-6);  // cut short by the second request
    EXPECT_NEAR(pulses[1].second - pulses[1].first, 0.02, 1e-6);
}

TEST(Vibrator, PulsesOfARepeatingPatternUpToNow) {
    Phone p;
    const double start = p.now();
    p.vib->call("vibrate", {std::vector<std::int64_t>{0, 200, 100, 200}, std::int32_t{0}});
    p.ms(1000);
    const auto pulses = p.vibrator().pulses(p.now(), 100);
    // The second and third pulses meet at 0.5 because the pattern starts with a wait of 0, yet
    // they are listed separately. The last one ends just as the 1000 ms are over.
    const std::vector<std::pair<double, double>> want = {{0, 0.2}, {0.3, 0.5}, {0.5, 0.7}, {0.8, 1.0}};
    ASSERT_EQ(pulses.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(pulses[i].first - start, want[i].first, 1e-6) << i;
        EXPECT_NEAR(pulses[i].second - start, want[i].second, 1e-6) << i;
    }
    // The second argument limits the number of pulses; four are available here.
    EXPECT_EQ(p.vibrator().pulses(p.now(), 3).size(), 3u);
}

TEST(Vibrator, EffectsInWords) {
    Phone p;
    p.vib->call("vibrate", {std::int64_t{85}});
    p.vib->call("vibrate", {std::vector<std::int64_t>{0, 200, 100, 200}, std::int32_t{-1}});
    p.vib->call("cancel");
    EXPECT_EQ(p.notes,
              (std::vector<std::string>{"vibrator: vibrate 85 ms", "vibrator: vibrate pattern 0,200,100,200 repeat -1",
                                        "vibrator: vibration cancelled"}));
    // No time has passed since the pattern began, so the cancel finds it still going and marks it.
    EXPECT_TRUE(p.vibrator().requests().back().cancelled);
}

}  // namespace

namespace {

// The first request is over after 60 ms and the second after 0 + 50 + 10 + 20 = 80 ms, each within
// the 100 ms that follow. The later request and the cancel must leave them as they are: `end`
// stays at infinity, meaning nothing cut the request short.
TEST(Vibrator, ARequestThatRanItsCourseIsNotCutShort) {
    Phone p;
    p.vib->call("vibrate", {std::int64_t{60}});
    p.ms(100);
    p.vib->call("vibrate", {std::vector<std::int64_t>{0, 50, 10, 20}, std::int32_t{-1}});
    p.ms(100);
    p.vib->call("cancel");
    ASSERT_EQ(p.vibrator().requests().size(), 2u);
    for (const Vibrator::Request& r : p.vibrator().requests()) {
        EXPECT_EQ(r.end, std::numeric_limits<double>::infinity()) << r.text();
        EXPECT_FALSE(r.cancelled) << r.text();
    }
    // One pulse from the one-shot and two from the pattern, of 50 and 20 ms.
    EXPECT_EQ(p.vibrator().pulses(p.now(), 10).size(), 3u);
}

}  // namespace
