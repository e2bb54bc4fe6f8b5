/*
 * Checks dates held as a count of ticks, the signed spans between them, and the reading of both
 * from parts and from text. The helper at() builds dates through fromParts, so the calendar and
 * span tests rest on that call working. The parsing tests compare results through toString, whose
 * form the calendar test pins down. Tests of refused input start from an output with a known tick
 * count and expect it back unchanged, so a failed call must not write to its output. Parsing is
 * covered twice: against an explicit pattern, one named test per case, and in the general forms
 * that need no pattern.
 */
#include "engine/DateTime.h"

#include <gtest/gtest.h>

#include "engine/Time.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {

// Uses EXPECT, since gtest's ASSERT macros only work in functions returning void. Parts that are
// refused therefore fail the test with the date in the message, and the caller goes on with
// whatever out holds.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    DateTime out;
    EXPECT_TRUE(DateTime::fromParts(y, mo, d, h, mi, s, ms, out)) << y << "-" << mo << "-" << d;
    return out;
}

TEST(DateTime, TicksCountFromYearOne) {
    struct Case {
        int y, m, d;
        std::int64_t ticks;
    };
    // A tick is 100 ns: 1970 lies 719162 days after 0001-01-01, and 719162 * 864000000000 gives
    // its row. The last row adds 31 days of January and 29 of February, so it fails if 2000 is not
    // taken as a leap year.
    const std::vector<Case> cases{
        {1, 1, 1, 0},
        {1970, 1, 1, 621355968000000000LL},
        {2026, 1, 1, 639028224000000000LL},  // the engine's default device start
        {2000, 1, 1, 630822816000000000LL},
        {2000, 3, 1, 630822816000000000LL + 60 * engine::kTicksPerDay},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.y, c.m, c.d).ticks(), c.ticks) << c.y;
    EXPECT_EQ(DateTime(engine::Time().deviceNowTicks()), at(2026, 1, 1));
}

TEST(DateTime, CalendarRoundTrip) {
    struct Case {
        int y, m, d, h, mi, s, ms;
        int dayOfWeek;
    };
    // Days of the week count from Sunday as 0: 2024-01-01, a Monday, gives 1 and 1600-12-31, a
    // Sunday, gives 0. The rows include both ends of the year range, two leap days, and
    // 1900-03-01, which directly follows 28 February.
    const std::vector<Case> cases{
        {1, 1, 1, 0, 0, 0, 0, 1},      {2024, 2, 29, 23, 59, 59, 999, 4},  {2000, 2, 29, 12, 0, 0, 0, 2},
        {1900, 3, 1, 6, 30, 0, 0, 4},  {9999, 12, 31, 23, 59, 59, 999, 5}, {2024, 1, 1, 0, 0, 0, 0, 1},
        {1600, 12, 31, 1, 2, 3, 4, 0},
    };
    for (const Case& c : cases) {
        const DateTime t = at(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.m);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
        EXPECT_EQ(t.millisecond(), c.ms);
        EXPECT_EQ(t.dayOfWeek(), c.dayOfWeek) << t.toString();
    }
    // The seven fraction digits are printed even when zero, one tick being the last digit. Later
    // expectations compare against this exact form.
    EXPECT_EQ(at(2024, 1, 2, 11, 30).toString(), "2024-01-02 11:30:00.0000000");
}

TEST(DateTime, RejectsPartsOutOfRange) {
    struct Case {
        int y, m, d, h, mi, s, ms;
    };
    // 1900 has no 29 February because a century is a leap year only when 400 divides it. Every
    // other row puts one part just outside its range; second 60 is refused too, so leap seconds
    // cannot be expressed.
    const std::vector<Case> cases{{2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
                                  {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
                                  {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
                                  {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // The 42 is a marker: if a refused date wrote anything to out, the tick check below would
        // show it.
        DateTime out(42);
        EXPECT_FALSE(DateTime::fromParts(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms, out)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(out.ticks(), 42);
    }
}

TEST(TimeSpan, PartsCarryTheSign) {
    // The difference is 1 day, 2 h, 3 min, 4 s and 5 ms, which makes 26 whole hours in the totals.
    const TimeSpan span = at(2024, 1, 2, 12, 3, 4, 5) - at(2024, 1, 1, 10, 0, 0, 0);
    struct Case {
        TimeSpan s;
        int days, hours, minutes, seconds, ms;
        double totalHours;
    };
    // Parts are cut towards zero and each carries the sign of the span: -999 ms gives 0 seconds
    // and -999 milliseconds, not -1 second and 1 millisecond. In the 25.5 h row the hours part is
    // 1, what is left after the whole day, while totalHours keeps the full 25.5.
    const std::vector<Case> cases{
        {span, 1, 2, 3, 4, 5, (26 + 3 / 60.0 + 4.005 / 3600)},
        {-span, -1, -2, -3, -4, -5, -(26 + 3 / 60.0 + 4.005 / 3600)},
        {TimeSpan(engine::kTicksPerHour * 25 + engine::kTicksPerMinute * 30), 1, 1, 30, 0, 0, 25.5},
        {TimeSpan(-engine::kTicksPerMillisecond * 999), 0, 0, 0, 0, -999, -999.0 / 3600000.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.days(), c.days);
        EXPECT_EQ(c.s.hours(), c.hours);
        EXPECT_EQ(c.s.minutes(), c.minutes);
        EXPECT_EQ(c.s.seconds(), c.seconds);
        EXPECT_EQ(c.s.milliseconds(), c.ms);
        EXPECT_DOUBLE_EQ(c.s.totalHours(), c.totalHours);
        EXPECT_DOUBLE_EQ(c.s.totalMinutes(), c.totalHours * 60);
        EXPECT_DOUBLE_EQ(c.s.totalDays(), c.totalHours / 24);
    }
    // 86400 + 7200 + 180 + 4.005 seconds.
    EXPECT_DOUBLE_EQ(span.totalSeconds(), 93784.005);
    EXPECT_DOUBLE_EQ(span.totalMilliseconds(), 93784005.0);
}

struct ParseCase {
    // Becomes part of the gtest name, so it must be unique among the cases and hold no spaces or
    // punctuation.
    const char* label;
    const char* text;
    const char* pattern;
    const char* parsed;  // toString of the result, or nullptr when it must fail
    const char* error;   // the whole description (or, when it starts with '~', a part of it)
};

// Adds nothing to the gtest base; it ties the TEST_P body to the cases instantiated below.
class DateTimeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, Exact) {
    const ParseCase& c = GetParam();
    DateTime out(7);
    std::string error;
    const bool ok = DateTime::parseExact(c.text, c.pattern, out, &error);
    if (c.parsed) {
        // ASSERT stops here on failure, since comparing out would say nothing more once the parse
        // has failed.
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(out.toString(), c.parsed);
        return;
    }
    EXPECT_FALSE(ok) << out.toString();
    EXPECT_EQ(out.ticks(), 7);
    const std::string want = c.error;
    // The '~' is dropped before the search. Without it the entire message must match, including
    // the quoted text and pattern at its front.
    if (want[0] == '~') EXPECT_NE(error.find(want.substr(1)), std::string::npos) << error;
    else EXPECT_EQ(error, want);
}

// MM needs two digits, while d takes one or two. Fields absent from the pattern fall back to
// midnight on 0001-01-01. With .FFF fewer digits are accepted, but the point itself is still
// required. On the twelve-hour clock 12 am becomes 0 and 12 P stays 12. Two-digit years split at
// 50: 49 gives 2049 and 50 gives 1950. A day name has to agree with the date, and a repeated field
// with its first value. Indexes in messages count from 0, in the text or, for a faulty pattern, in
// the pattern.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeParse,
    testing::Values(
        ParseCase{"DefaultAfterDayRelaxed", "01/02/2024 11:30", "MM/d/yyyy HH:mm", "2024-01-02 11:30:00.0000000", ""},
        ParseCase{"OneDigitDay", "01/2/2024 11:30", "MM/d/yyyy HH:mm", "2024-01-02 11:30:00.0000000", ""},
        ParseCase{"OneDigitMonth", "1/02/2024 11:30", "MM/d/yyyy HH:mm", nullptr,
                  "'1/02/2024 11:30' does not match the pattern 'MM/d/yyyy HH:mm': expected 2 digits for \"MM\" at "
                  "index 0"},
        ParseCase{"TwoDigitDayStrict", "01/2/2024", "MM/dd/yyyy", nullptr, "~expected 2 digits for \"dd\" at index 3"},
        ParseCase{"Fraction", "12/31/1999 23:59:59.1234567", "MM/dd/yyyy HH:mm:ss.fffffff",
                  "1999-12-31 23:59:59.1234567", ""},
        ParseCase{"ShortFraction", "10:20:30.25", "HH:mm:ss.ff", "0001-01-01 10:20:30.2500000", ""},
        ParseCase{"FractionTooShort", "10:20:30.2", "HH:mm:ss.ff", nullptr, "~expected 2 digits for \"ff\" at index 9"},
        ParseCase{"OptionalFraction", "2024-03-05T07:08:09", "yyyy-MM-dd'T'HH:mm:ss.FFF", nullptr,
                  "~expected \".\" at index 19, where the text ends"},
        ParseCase{"OptionalFractionDigits", "2024-03-05T07:08:09.5", "yyyy-MM-dd'T'HH:mm:ss.FFF",
                  "2024-03-05 07:08:09.5000000", ""},
        ParseCase{"TwelveHourClock", "5 Mar 24 7:08 PM", "d MMM yy h:mm tt", "2024-03-05 19:08:00.0000000", ""},
        ParseCase{"MidnightAm", "12:00 am", "hh:mm tt", "0001-01-01 00:00:00.0000000", ""},
        ParseCase{"NoonShortDesignator", "12:30P", "h:mmt", "0001-01-01 12:30:00.0000000", ""},
        ParseCase{"BadDesignator", "10:00 XM", "hh:mm tt", nullptr, "~expected AM or PM for \"tt\" at index 6"},
        ParseCase{"DayAndMonthNames", "Tuesday, 2 January 2024", "dddd, d MMMM yyyy", "2024-01-02 00:00:00.0000000",
                  ""},
        ParseCase{"WrongDayName", "Monday, 2 January 2024", "dddd, d MMMM yyyy", nullptr,
                  "~Monday does not fall on 2024-01-02"},
        ParseCase{"NoSuchDay", "02/30/2024 10:00", "MM/dd/yyyy HH:mm", nullptr,
                  "~day 30 does not exist in month 2 of 2024"},
        ParseCase{"MonthOutOfRange", "13/01/2024 10:00", "MM/dd/yyyy HH:mm", nullptr,
                  "~month 13 at index 0 is out of range 1 to 12"},
        ParseCase{"HourOutOfRange", "24:00", "HH:mm", nullptr, "~hour 24 at index 0 is out of range 0 to 23"},
        ParseCase{"TrailingText", "01/01/2024 10:00 extra", "MM/dd/yyyy HH:mm", nullptr,
                  "~unexpected \" extra\" at index 16 after the end of the pattern"},
        ParseCase{"TextEndsEarly", "01/01/2024", "MM/dd/yyyy HH:mm", nullptr,
                  "~expected \" \" at index 10, where the text ends"},
        ParseCase{"SeparatorMismatch", "01-01-2024", "MM/dd/yyyy", nullptr, "~expected \"/\" at index 2"},
        ParseCase{"QuotedAndEscaped", "at 7h 05", "'at' H\\h mm", "0001-01-01 07:05:00.0000000", ""},
        ParseCase{"DoubleQuoted", "T7", "\"T\"H", "0001-01-01 07:00:00.0000000", ""},
        ParseCase{"SingleLetterWithPercent", "9", "%d", "0001-01-09 00:00:00.0000000", ""},
        ParseCase{"TwoDigitYearLow", "49", "yy", "2049-01-01 00:00:00.0000000", ""},
        ParseCase{"TwoDigitYearHigh", "50", "yy", "1950-01-01 00:00:00.0000000", ""},
        ParseCase{"ShortYear", "2024", "yy", nullptr, "~unexpected \"24\" at index 2"},
        ParseCase{"ConflictingFields", "01 02", "MM MM", nullptr, "~a second, different month at index 3"},
        ParseCase{"UnsupportedLetter", "10:00 +1", "HH:mm z", nullptr,
                  "the pattern 'HH:mm z' has the unsupported letter 'z' at index 6"},
        ParseCase{"UnclosedQuote", "abc", "'abc", nullptr,
                  "the pattern ''abc' has quoted text that is not closed at index 0"},
        ParseCase{"DanglingBackslash", "a", "a\\", nullptr, "~a backslash with nothing to escape at index 1"},
        ParseCase{"EmptyBoth", "", "", "0001-01-01 00:00:00.0000000", ""}),
    [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.label); });

// Leaves out the error pointer on a failing and a passing call. The instantiated cases run under
// the prefix Cases/, so this plain test can share their suite name.
TEST(DateTimeParse, ErrorIsOptional) {
    DateTime out;
    EXPECT_FALSE(DateTime::parseExact("x", "HH", out));
    EXPECT_TRUE(DateTime::parseExact("07", "HH", out));
    EXPECT_EQ(out.hour(), 7);
}

}  // namespace

TEST(DateTime, GeneralFormsOfADateAndTime) {
    struct Case {
        const char* text;
        const char* parsed;  // toString of the result, or nullptr when it must fail
        const char* error;   // a part of the description
    };
    // Date separators may be '-' or '/', and a space or 'T' leads into the time. The year needs
    // four digits; month, day and hour also pass with one. Seconds, fraction or the entire time
    // may be missing, but a space after the date commits to an hour, so "2024-02-29 " fails at
    // index 11, its end. Surrounding spaces are not trimmed.
    const Case cases[] = {
        {"2024-02-29 23:59:58", "2024-02-29 23:59:58.0000000", ""},
        {"2024-02-29T23:59:58", "2024-02-29 23:59:58.0000000", ""},
        {"2024-2-9 7:05", "2024-02-09 07:05:00.0000000", ""},
        {"2024/02/29 23:59:58.125", "2024-02-29 23:59:58.1250000", ""},
        {"2024-02-29", "2024-02-29 00:00:00.0000000", ""},
        {"0001-01-01 00:00:00", "0001-01-01 00:00:00.0000000", ""},
        {"9999-12-31 23:59:59.9999999", "9999-12-31 23:59:59.9999999", ""},
        {"2024-02-30 10:00:00", nullptr, "day 30 does not exist in month 2 of 2024"},
        {"2023-02-29 10:00:00", nullptr, "day 29 does not exist in month 2 of 2023"},
        {"2024-13-01 10:00:00", nullptr, "month 13 at index 5 is out of range 1 to 12"},
        {"2024-02-29 24:00:00", nullptr, "hour 24 at index 11 is out of range 0 to 23"},
        {"2024-02-29 23:60:00", nullptr, "minute 60"},
        {"2024-02-29 23:59:60", nullptr, "second 60"},
        {"2024-02-29 ", nullptr, "expected 1 to 2 digits for \"H\" at index 11, where the text ends"},
        {" 23:59:58", nullptr, "expected 4 digits for \"yyyy\" at index 0"},
        {"23:59:58", nullptr, "expected 4 digits for \"yyyy\" at index 0"},
        {"", nullptr, "'' is not a date and time"},
        {" 2024-02-29 10:00:00", nullptr, "expected 4 digits"},
        {"2024-02-29 10:00:00 ", nullptr, "unexpected \" \" at index 19"},
        {"24-02-29 10:00:00", nullptr, "expected 4 digits for \"yyyy\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out(7);
        std::string error;
        const bool ok = DateTime::parse(c.text, out, &error);
        if (c.parsed) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(out.toString(), c.parsed);
            continue;
        }
        EXPECT_FALSE(ok) << out.toString();
        EXPECT_EQ(out.ticks(), 7);
        // rfind with position 0 can only match at the very start, so this tests the prefix: the
        // quoted input, then the colon before the reason.
        EXPECT_EQ(error.rfind("'" + std::string(c.text) + "' is not a date and time: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
