/*
 * Runs the date-span action inside a small state machine and checks the float it leaves in a
 * variable, the errors it logs and whether it counts as finished. One shared test body takes its
 * dates, pattern, measure and expected outcome from a table of rows. Separate tests cover what a
 * single row cannot show: evaluating again on later frames, the rewriting of the day pattern, and
 * the values after a reset.
 */
#include "game/actions/Time/GetTimeSpanBetweenDates.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"

using game::GetTimeSpanBetweenDates;
using Info = game::GetTimeSpanBetweenDates::TimeSpanInfo;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// One row of the table. A stored value of -1 is ambiguous by itself, because a reversed span of
// one day also gives -1; the error member tells a failed parse from a real result.
struct Case {
    const char* label;
    std::string start, end;
    const char* pattern;  // nullptr: the reset pattern
    Info info;
    float stored;       // -1 with an error: unchanged
    const char* error;  // nullptr: none
};

class GetTimeSpanBetweenDatesCases : public testing::TestWithParam<Case> {};

TEST_P(GetTimeSpanBetweenDatesCases, Stores) {
    const Case& c = GetParam();
    MachineFixture f;
    auto& a = f.add<GetTimeSpanBetweenDates>();
    // Seeded with a value the forward spans cannot produce, so a row that fails to parse shows
    // that the output was left alone.
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.getSpanInfo = c.info;
    a.startDate = c.start;
    a.endDate = c.end;
    // The guard keeps the reset pattern in place for rows without one, and a std::string must not
    // be built from a null pointer.
    if (c.pattern) a.dateFormat = std::string(c.pattern);
    a.storeValue = fsm::FloatVar::named("out");
    f.begin();
    EXPECT_FLOAT_EQ(f.value<float>("out"), c.stored);
    const auto errors = logTexts(f.world, engine::LogLevel::Error);
    // Comparing the whole list also fixes the number of errors: a second message would fail the
    // row as much as a wrong one.
    if (c.error) EXPECT_EQ(errors, std::vector<std::string>{c.error});
    else EXPECT_TRUE(errors.empty()) << errors.front();
    // Holds for the rows with a parse error too: a single evaluation ends the action whether or
    // not it stored something.
    EXPECT_TRUE(a.finished());
}

// The two dates lie 1 day, 1 hour and 30 minutes apart. As parts that is 1, 1 and 30; as totals it
// is 25.5 hours, 1530 minutes, 91800 seconds and 25.5 / 24 = 1.0625 days.
const char* kStart = "01/01/2024 10:00";
const char* kEnd = "01/02/2024 11:30";

// Labels become test names, so they must be unique and hold only characters a test name allows.
// Reversed spans are cut towards zero and keep their sign in each part: -25.5 hours gives -1 day,
// -1 hour and -30 minutes, not -2 days. A measure outside the enumeration still writes, replacing
// the -1 with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetTimeSpanBetweenDatesCases,
    testing::Values(
        Case{"Days", kStart, kEnd, nullptr, Info::Days, 1, nullptr},
        Case{"Hours", kStart, kEnd, nullptr, Info::Hours, 1, nullptr},
        Case{"Minutes", kStart, kEnd, nullptr, Info::Minutes, 30, nullptr},
        Case{"TotalHours", kStart, kEnd, nullptr, Info::TotalHours, 25.5f, nullptr},
        Case{"TotalMinutes", kStart, kEnd, nullptr, Info::totalMinutes, 1530, nullptr},
        Case{"TotalDays", kStart, kEnd, nullptr, Info::TotalDays, 1.0625f, nullptr},
        Case{"TotalSeconds", kStart, kEnd, nullptr, Info::TotalSeconds, 91800, nullptr},
        Case{"TotalMilliseconds", kStart, kEnd, nullptr, Info::TotalMilliseconds, 91800000, nullptr},
        Case{"SecondsPart", kStart, kEnd, nullptr, Info::Seconds, 0, nullptr},
        Case{"MillisecondsPart", "01/01/2024 10:00:00.000", "01/01/2024 10:00:01.250", "MM/dd/yyyy HH:mm:ss.fff",
             Info::Milliseconds, 250, nullptr},
        Case{"SecondsPartWithPattern", "01/01/2024 10:00:00.000", "01/01/2024 10:00:01.250", "MM/dd/yyyy HH:mm:ss.fff",
             Info::Seconds, 1, nullptr},
        Case{"OneDigitDay", kStart, "01/2/2024 11:30", nullptr, Info::Days, 1, nullptr},
        Case{"OneDigitMonth", kStart, "1/02/2024 11:30", nullptr, Info::Days, -1,
             "Error parsing dates: '1/02/2024 11:30' does not match the pattern 'MM/d/yyyy HH:mm': expected 2 digits "
             "for \"MM\" at index 0"},
        Case{"EndBeforeStartDays", kEnd, kStart, nullptr, Info::Days, -1, nullptr},
        Case{"EndBeforeStartHours", kEnd, kStart, nullptr, Info::Hours, -1, nullptr},
        Case{"EndBeforeStartMinutes", kEnd, kStart, nullptr, Info::Minutes, -30, nullptr},
        Case{"EndBeforeStartTotal", kEnd, kStart, nullptr, Info::TotalHours, -25.5f, nullptr},
        Case{"EndBeforeStartSeconds", kEnd, kStart, nullptr, Info::Seconds, 0, nullptr},
        // The end date is not parsed once the start date failed: one error, about the start.
        Case{"StartDoesNotMatch", "bad", "worse", nullptr, Info::Days, -1,
             "Error parsing dates: 'bad' does not match the pattern 'MM/d/yyyy HH:mm': expected 2 digits for \"MM\" "
             "at index 0"},
        Case{"UnknownMeasureStoresZero", kStart, kEnd, nullptr, static_cast<Info>(42), 0, nullptr}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// The start is valid and the end is not, so each evaluation fails: once in begin and once in each
// of the two frames, which makes three errors.
TEST(GetTimeSpanBetweenDates, EveryFrameRetriesAndLogsWhileWrong) {
    MachineFixture f;
    auto& a = f.add<GetTimeSpanBetweenDates>();
    f.var("end", fsm::VarKind::String).set(std::string("nope"));
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.startDate = std::string(kStart);
    a.endDate = fsm::StringVar::named("end");
    a.storeValue = fsm::FloatVar::named("out");
    a.getSpanInfo = Info::totalMinutes;
    a.everyFrame = true;
    f.begin();
    f.frame(2);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Error).size(), 3u);
    EXPECT_EQ(f.value<float>("out"), -1.0f);
    // Changes the variable in place; the action reads it again on the next frame, so 1530 appears
    // without entering the state again.
    f.value<std::string>("end") = kEnd;
    f.frame();
    EXPECT_EQ(f.value<float>("out"), 1530.0f);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Error).size(), 3u);
    EXPECT_FALSE(a.finished());
}

// The day is written with one digit although the pattern says "dd", which parses because the
// action shortens it to "d". From 1 to 3 January is 2 days.
TEST(GetTimeSpanBetweenDates, EveryDdBecomesD) {
    MachineFixture f;
    auto& a = f.add<GetTimeSpanBetweenDates>();
    f.var("out", fsm::VarKind::Float);
    a.startDate = std::string("1.1.2024");
    a.endDate = std::string("3.1.2024");
    a.dateFormat = std::string("dd.M.yyyy");
    a.storeValue = fsm::FloatVar::named("out");
    f.begin();
    EXPECT_EQ(f.value<float>("out"), 2.0f);
}

TEST(GetTimeSpanBetweenDates, ResetValues) {
    GetTimeSpanBetweenDates a;
    a.getSpanInfo = Info::Hours;
    a.everyFrame = true;
    a.reset();
    EXPECT_EQ(a.getSpanInfo, Info::Days);
    EXPECT_TRUE(a.startDate.isUnset());
    EXPECT_TRUE(a.endDate.isUnset());
    // Reset keeps "dd" in the field, while the error texts in the table show "d": the shortening
    // belongs to the evaluation, not to the stored pattern.
    EXPECT_EQ(a.dateFormat.value(), "MM/dd/yyyy HH:mm");
    EXPECT_TRUE(a.storeValue.isUnset());
    EXPECT_FALSE(a.everyFrame);
    // The numbers of the enumerators are fixed here, so inserting or reordering measures fails
    // this test.
    EXPECT_EQ(static_cast<int>(Info::totalMinutes), 5);
    EXPECT_EQ(static_cast<int>(Info::TotalDays), 9);
}

}  // namespace
