#pragma once
// Dates and times as 100-nanosecond ticks since 0001-01-01 00:00 (proleptic Gregorian calendar, no
// time zone), spans between them, and exact parsing of texts against custom date-and-time patterns.
//
// Pattern letters (culture-independent):
//   d, dd         day of month: 1-2 digits / exactly 2
//   ddd, dddd     day name "Tue" / "Tuesday" (any letter case), checked against the date
//   M, MM         month: 1-2 digits / exactly 2
//   MMM, MMMM     month name "Jan" / "January" (any letter case)
//   y, yy         year: 1-2 digits / exactly 2; 00-49 are 2000-2049, 50-99 are 1950-1999
//   yyy, yyyy     year: 3-4 digits / exactly 4 (more letters: also exactly 4)
//   H, HH         hour 0-23: 1-2 digits / exactly 2
//   h, hh         hour 1-12 (with t or tt for the half of the day)
//   m, mm         minutes; s, ss  seconds: 1-2 digits / exactly 2
//   f..fffffff    fraction of a second, exactly that many digits
//   F..FFFFFFF    fraction of a second, up to that many digits (or none)
//   t, tt         "A" or "P" / "AM" or "PM" (any letter case)
//   'text' "text" literal text; \c the character c; %c the single letter c as a pattern
// Every other character stands for itself. The whole text must match the whole pattern; parts the
// pattern leaves out are those of 0001-01-01 00:00:00. A field given twice must agree.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::int64_t kTicksPerMillisecond = 10000;
inline constexpr std::int64_t kTicksPerSecond = kTicksPerMillisecond * 1000;
inline constexpr std::int64_t kTicksPerMinute = kTicksPerSecond * 60;
inline constexpr std::int64_t kTicksPerHour = kTicksPerMinute * 60;
inline constexpr std::int64_t kTicksPerDay = kTicksPerHour * 24;

// A signed length of time. Its parts all carry the span's sign.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    constexpr std::int64_t ticks() const { return ticks_; }
    // Whole days, truncated toward zero; then the hours, minutes, seconds and milliseconds left.
    constexpr int days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    constexpr int hours() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    constexpr int minutes() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    constexpr int seconds() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    constexpr int milliseconds() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }

    constexpr double totalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    constexpr double totalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    constexpr double totalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    constexpr double totalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    constexpr double totalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a.ticks_); }

private:
    std::int64_t ticks_ = 0;
};

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}

    // False (and `out` untouched) when a part is out of range (month 13, 30 February, hour 24...).
    static bool fromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                          DateTime& out);

    constexpr std::int64_t ticks() const { return ticks_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    int minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    int second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    int millisecond() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }
    // 0 Sunday ... 6 Saturday.
    int dayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    // "2024-01-02 11:30:00.0000000", for traces and test messages.
    std::string toString() const;

    // Parses `text` exactly against `pattern` (see the top of this file). On failure returns false,
    // leaves `out` untouched and, when `error` is given, describes what did not match and where.
    static bool parseExact(std::string_view text, std::string_view pattern, DateTime& out,
                           std::string* error = nullptr);
    // Parses the general forms of a date and time: a date "2024-02-29" or "2024/2/29" (four-digit
    // year, month and day of one or two digits), alone or followed by one space or a 'T' and a time
    // "9:05", "09:05:30" or "09:05:30.1234567" (up to 7 fraction digits). The whole text must be one
    // of them: no surrounding space, no time without a date. Errors as for parseExact.
    static bool parse(std::string_view text, DateTime& out, std::string* error = nullptr);

    friend constexpr bool operator==(DateTime, DateTime) = default;
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend constexpr DateTime operator+(DateTime a, TimeSpan s) { return DateTime(a.ticks_ + s.ticks()); }

private:
    void civil(int& year, int& month, int& day) const;
    std::int64_t ticks_ = 0;
};

}  // namespace engine
