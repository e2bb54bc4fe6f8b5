/*
 * Checks that the action turns a float variable of seconds into minutes and seconds text. The
 * variables are bound by name and the state is then entered, but the text is written on updates,
 * so each test runs a frame before reading it. The last test changes the value between frames to
 * see the text follow.
 */
#include "game/actions/FloatToTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/CaseName.h"
#include "support/Fixture.h"

using game::FloatToTime;
using testing_support::MachineFixture;

namespace {

struct Case {
    float seconds;
    const char* text;
};

class FloatToTimeCases : public testing::TestWithParam<Case> {};

TEST_P(FloatToTimeCases, MinutesAndSeconds) {
    MachineFixture f;
    auto& a = f.add<FloatToTime>();
    f.var("t", fsm::VarKind::Float).set(GetParam().seconds);
    f.var("text", fsm::VarKind::String).set(std::string("unchanged"));
    a.time = fsm::FloatVar::named("t");
    a.timeString = fsm::StringVar::named("text");
    f.begin();
    EXPECT_EQ(f.value<std::string>("text"), "unchanged");  // the first text comes with the first update
    f.frame();
    EXPECT_EQ(f.value<std::string>("text"), GetParam().text);
    EXPECT_FALSE(a.finished());
}

// The fraction is dropped before splitting: -75.5 becomes -75, so -1 minute and -15 seconds. For
// 1e10 the value is held at 2147483647, which is 35791394 * 60 + 7; the lower end, -2147483648,
// leaves -8.
INSTANTIATE_TEST_SUITE_P(Cases, FloatToTimeCases,
                         testing::Values(Case{59.9f, "00:59"}, Case{60, "01:00"}, Case{6000, "100:00"},
                                         Case{-75.5f, "-01:-15"}, Case{0, "00:00"}, Case{-5, "00:-05"},
                                         Case{65, "01:05"},
                                         // Beyond the int range: the nearest end of it; NaN gives 0.
                                         Case{1e10f, "35791394:07"}, Case{-1e10f, "-35791394:-08"},
                                         Case{std::numeric_limits<float>::quiet_NaN(), "00:00"}),
                         [](const auto& info) { return testing_support::caseName(info.param.seconds); });

TEST(FloatToTime, FollowsTheValueEveryFrame) {
    MachineFixture f;
    auto& a = f.add<FloatToTime>();
    f.var("t", fsm::VarKind::Float).set(1.0f);
    f.var("text", fsm::VarKind::String);
    a.time = fsm::FloatVar::named("t");
    a.timeString = fsm::StringVar::named("text");
    f.begin();
    f.frame();
    // 125 s is 2 * 60 + 5, so a text still made from the old value, 00:01, would fail.
    f.value<float>("t") = 125.0f;
    f.frame();
    EXPECT_EQ(f.value<std::string>("text"), "02:05");
}

}  // namespace
