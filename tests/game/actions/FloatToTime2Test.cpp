/*
 * Checks that the action turns a float variable of seconds into text with hours, minutes and
 * seconds, written on the first frame after enter.
 */
#include "game/actions/FloatToTime2.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/Fixture.h"

using game::FloatToTime2;
using testing_support::MachineFixture;

namespace {

struct Case {
    float seconds;
    const char* text;
};

class FloatToTime2Cases : public testing::TestWithParam<Case> {};

TEST_P(FloatToTime2Cases, HoursMinutesAndSeconds) {
    MachineFixture f;
    auto& a = f.add<FloatToTime2>();
    f.var("t", fsm::VarKind::Float).set(GetParam().seconds);
    f.var("text", fsm::VarKind::String);
    a.time = fsm::FloatVar::named("t");
    a.timeString = fsm::StringVar::named("text");
    f.begin();
    f.frame();
    EXPECT_EQ(f.value<std::string>("text"), GetParam().text);
    EXPECT_FALSE(a.finished());
}

// Each part is cut towards zero and carries its own sign: -61 gives 0 hours without a sign, then
// -1 minute and -1 second. Hours don't wrap at 24, so 90000 / 3600 shows as 25h.
INSTANTIATE_TEST_SUITE_P(Cases, FloatToTime2Cases,
                         testing::Values(Case{3725, "01h 02m 05s"}, Case{90000, "25h 00m 00s"},
                                         Case{59.9f, "00h 00m 59s"}, Case{0, "00h 00m 00s"},
                                         Case{-3725, "-01h -02m -05s"}, Case{-61, "00h -01m -01s"},
                                         Case{360000, "100h 00m 00s"}),
                         [](const auto& info) { return testing_support::caseName(info.param.seconds); });

}  // namespace
