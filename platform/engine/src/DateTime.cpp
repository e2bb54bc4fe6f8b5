/*
 * Converts dates between calendar parts, text and one count of ticks that starts at 0001-01-01.
 * Parsing walks a pattern and the text side by side, gathers the field values, and combines them
 * once the whole pattern has matched, because fields may come in any order. parse() first derives
 * a pattern from the text's shape and then takes the same path as parseExact(). Results go through
 * fromParts(), which validates the parts and turns them into ticks; civil() is the way back and
 * serves the date accessors and toString(). A failed parse leaves the output untouched.
 */
#include "engine/DateTime.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace engine {

namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years start in March here, so January and February belong to the year before and a leap day
    // is the last day of its year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0. For January 1 the month index is 10, so (153 * 10 + 2)
    // / 5 + 1 - 1 = 306. For 0001-01-01 the year is then 0 and the result 306 - 719468 + 719162 =
    // 0, the first day of the count.
    const unsigned doy = (153u * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2u) / 5u + static_cast<unsigned>(d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    // 719468 shifts the algorithm's 0000-03-01 epoch to 1970-01-01; 719162 days lie between
    // 0001-01-01 and 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

// The position is the month number less one. name() tells months from days by the array's size of
// 12 when it words an error.
constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
// The position is compared with dayOfWeek() in finish(), so the order must stay the same as that
// numbering.
constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters that start a field. One added here also needs a case in field(), whose default fails
// without setting a message.
bool isPatternLetter(char c) {
    switch (c) {
        case 'd':
        case 'M':
        case 'y':
        case 'H':
        case 'h':
        case 'm':
        case 's':
        case 'f':
        case 'F':
        case 't':
            return true;
        default:
            return false;
    }
}

// Letters of other pattern kinds (time zones, eras...) that this parser does not take.
bool isUnsupportedLetter(char c) { return c == 'z' || c == 'K' || c == 'g'; }

// State for a single parse: pos_ and the value slots are not reset, so each text needs a new
// Parser. It holds views, so the text and the pattern must outlive it.
class Parser {
public:
    Parser(std::string_view text, std::string_view pattern, std::string* error)
        : text_(text), pattern_(pattern), error_(error) {}

    // p moves through the pattern while pos_ moves through the text. Matching happens on the way,
    // so a mismatch in the text is reported before a pattern error that lies further on.
    bool run(DateTime& out) {
        std::size_t p = 0;
        while (p < pattern_.size()) {
            const char c = pattern_[p];
            if (c == '\'' || c == '"') {
                const std::size_t start = p++;
                bool closed = false;
                while (p < pattern_.size()) {
                    char lit = pattern_[p++];
                    if (lit == c) {
                        closed = true;
                        break;
                    }
                    // An escape inside quotes lets the quote character itself be matched. A
                    // backslash that ends the pattern leaves closed false and is reported as an
                    // unclosed quote.
                    if (lit == '\\') {
                        if (p >= pattern_.size()) break;
                        lit = pattern_[p++];
                    }
                    if (!literal(lit)) return false;
                }
                if (!closed) return patternError("quoted text that is not closed", start);
                continue;
            }
            if (c == '\\') {
                if (p + 1 >= pattern_.size()) return patternError("a backslash with nothing to escape", p);
                if (!literal(pattern_[p + 1])) return false;
                p += 2;
                continue;
            }
            std::size_t letterAt = p;
            char letter = c;
            // '%' marks a single letter as a field and matches nothing in the text itself: "%d"
            // reads the same as "d".
            if (c == '%') {
                if (p + 1 >= pattern_.size() || !isPatternLetter(pattern_[p + 1]))
                    return patternError("'%' not followed by a pattern letter", p);
                letterAt = ++p;
                letter = pattern_[p];
                if (p + 1 < pattern_.size() && pattern_[p + 1] == letter)
                    return patternError("'%' followed by more than one letter", letterAt - 1);
            }
            // Must come before the literal case below, which would otherwise match these letters
            // as plain text.
            if (isUnsupportedLetter(letter))
                return patternError(std::string("the unsupported letter '") + letter + "'", p);
            if (!isPatternLetter(letter)) {
                if (!literal(letter)) return false;
                ++p;
                continue;
            }
            // A run of one letter is one field and its length picks the form, so "yyyyMMdd" splits
            // into fields of 4, 2 and 2 letters.
            std::size_t count = 0;
            while (p < pattern_.size() && pattern_[p] == letter) {
                ++count;
                ++p;
            }
            if (!field(letter, static_cast<int>(count), pattern_.substr(letterAt, count))) return false;
        }
        if (pos_ < text_.size())
            return fail("unexpected \"" + std::string(text_.substr(pos_)) + "\" at index " + std::to_string(pos_) +
                        " after the end of the pattern");
        return finish(out);
    }

private:
    // Returns false so that callers can report and leave in one statement. The error string is
    // optional.
    bool fail(const std::string& detail) {
        if (error_)
            *error_ =
                "'" + std::string(text_) + "' does not match the pattern '" + std::string(pattern_) + "': " + detail;
        return false;
    }
    bool patternError(const std::string& what, std::size_t at) {
        if (error_)
            *error_ = "the pattern '" + std::string(pattern_) + "' has " + what + " at index " + std::to_string(at);
        return false;
    }
    std::string where() const {
        return pos_ < text_.size() ? "at index " + std::to_string(pos_)
                                   : "at index " + std::to_string(pos_) + ", where the text ends";
    }

    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return fail(std::string("expected \"") + c + "\" " + where());
    }

    // Reads minDigits to maxDigits digits (as many as there are).
    bool digits(int minDigits, int maxDigits, std::string_view token, std::int64_t& value) {
        value = 0;
        int n = 0;
        // Takes digits greedily up to the maximum: "d" on "123" reads 12 and leaves the 3 for the
        // rest of the pattern. Callers ask for at most 7 digits, so the value also fits an int.
        while (n < maxDigits && pos_ < text_.size() && isDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++n;
        }
        if (n >= minDigits) return true;
        // Goes back to the start of the field, so that where() names that index and not the one
        // after the digits already read.
        pos_ -= static_cast<std::size_t>(n);
        std::string want = minDigits == maxDigits
                               ? std::to_string(minDigits) + (minDigits == 1 ? " digit" : " digits")
                               : std::to_string(minDigits) + " to " + std::to_string(maxDigits) + " digits";
        return fail("expected " + want + " for \"" + std::string(token) + "\" " + where());
    }

    // Matches one of the names (any letter case), the longest first; `abbreviated` takes 3 letters.
    template <std::size_t N>
    bool name(const std::array<const char*, N>& names, bool abbreviated, std::string_view token, int& index) {
        for (std::size_t i = 0; i < N; ++i) {
            const std::string_view full(names[i]);
            const std::string_view n = abbreviated ? full.substr(0, 3) : full;
            // pos_ stays within the text's length, so the subtraction cannot wrap around.
            if (text_.size() - pos_ < n.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < n.size() && same; ++k) same = lower(text_[pos_ + k]) == lower(n[k]);
            if (!same) continue;
            pos_ += n.size();
            index = static_cast<int>(i);
            return true;
        }
        return fail("expected a " + std::string(N == 12 ? "month" : "day") + " name for \"" + std::string(token) +
                    "\" " + where());
    }

    // A slot holds -1 until its field is read. The same field may appear twice in a pattern as
    // long as both give the same value.
    bool set(int& slot, int value, const char* what, std::size_t at) {
        if (slot >= 0 && slot != value)
            return fail(std::string("a second, different ") + what + " at index " + std::to_string(at));
        slot = value;
        return true;
    }
    // Checks the wide value before the caller narrows it to int; the && chains in field() keep
    // that order.
    bool range(std::int64_t v, int lo, int hi, const char* what, std::size_t at) {
        if (v >= lo && v <= hi) return true;
        return fail(std::string(what) + " " + std::to_string(v) + " at index " + std::to_string(at) +
                    " is out of range " + std::to_string(lo) + " to " + std::to_string(hi));
    }

    // Reads one field at pos_ and stores it in its slot. The token is the field's part of the
    // pattern, quoted in messages.
    bool field(char letter, int count, std::string_view token) {
        const std::size_t at = pos_;
        std::int64_t v = 0;
        switch (letter) {
            case 'd':
                // Three letters take a short name such as "Mon", four or more the full name. One
                // or two letters take the day number.
                if (count >= 3) {
                    int idx = 0;
                    if (!name(kDayNames, count == 3, token, idx)) return false;
                    return set(dayOfWeek_, idx, "day name", at);
                }
                return digits(count, 2, token, v) && range(v, 1, 31, "day", at) && set(day_, int(v), "day", at);
            case 'M':
                if (count >= 3) {
                    int idx = 0;
                    if (!name(kMonthNames, count == 3, token, idx)) return false;
                    return set(month_, idx + 1, "month", at);
                }
                return digits(count, 2, token, v) && range(v, 1, 12, "month", at) && set(month_, int(v), "month", at);
            case 'y':
                if (count <= 2) {
                    if (!digits(count, 2, token, v)) return false;
                    // Two-digit years fall in 1950 to 2049: 49 becomes 2049 and 50 becomes 1950.
                    v += v <= 49 ? 2000 : 1900;
                } else if (!digits(count == 3 ? 3 : 4, 4, token, v)) {
                    return false;
                }
                return range(v, 1, 9999, "year", at) && set(year_, int(v), "year", at);
            case 'H':
                // "H" takes one or two digits, "HH" exactly two. The other time fields below
                // follow the same rule.
                return digits(count >= 2 ? 2 : 1, 2, token, v) && range(v, 0, 23, "hour", at) &&
                       set(hour_, int(v), "hour", at);
            case 'h':
                return digits(count >= 2 ? 2 : 1, 2, token, v) && range(v, 1, 12, "hour", at) &&
                       set(hour12_, int(v), "hour", at);
            case 'm':
                return digits(count >= 2 ? 2 : 1, 2, token, v) && range(v, 0, 59, "minute", at) &&
                       set(minute_, int(v), "minute", at);
            case 's':
                return digits(count >= 2 ? 2 : 1, 2, token, v) && range(v, 0, 59, "second", at) &&
                       set(second_, int(v), "second", at);
            case 'f':
            case 'F': {
                // The token is a view into pattern_, so the distance between the two pointers is
                // the field's index in the pattern.
                if (count > 7)
                    return patternError("more than 7 fraction letters",
                                        static_cast<std::size_t>(token.data() - pattern_.data()));
                const std::size_t before = pos_;
                // 'f' needs exactly as many digits as letters; 'F' takes up to that many and
                // accepts none at all.
                if (!digits(letter == 'f' ? count : 0, count, token, v)) return false;
                // Scales to seven places, whatever number was read: "25" becomes 2500000, which
                // finish() adds as ticks.
                for (auto n = pos_ - before; n < 7; ++n) v *= 10;
                return set(fraction_, int(v), "fraction of a second", at);
            }
            case 't': {
                const bool two = count >= 2;
                if (pos_ < text_.size()) {
                    const char c = lower(text_[pos_]);
                    // A single 't' looks at one character, so the 'm' is required only for the
                    // longer form.
                    const bool m = !two || (pos_ + 1 < text_.size() && lower(text_[pos_ + 1]) == 'm');
                    if ((c == 'a' || c == 'p') && m) {
                        pos_ += two ? 2 : 1;
                        return set(pm_, c == 'p' ? 1 : 0, "AM/PM designator", at);
                    }
                }
                return fail(std::string("expected ") + (two ? "AM or PM" : "A or P") + " for \"" + std::string(token) +
                            "\" " + where());
            }
            default:
                return false;
        }
    }

    bool finish(DateTime& out) {
        // Fields the pattern did not have default to 0001-01-01 00:00:00.
        const int year = year_ >= 0 ? year_ : 1;
        const int month = month_ >= 0 ? month_ : 1;
        const int day = day_ >= 0 ? day_ : 1;
        int hour = hour_ >= 0 ? hour_ : 0;
        if (hour12_ >= 0) {
            // The remainder makes 12 AM hour 0 and 12 PM hour 12, while 3 PM gives 3 + 12 = 15.
            // Without a designator the hour is taken as written.
            const int h = pm_ >= 0 ? hour12_ % 12 + (pm_ == 1 ? 12 : 0) : hour12_;
            if (hour_ >= 0 && hour_ != h) return fail("the 24-hour and 12-hour fields give different hours");
            hour = h;
        }
        // The day can be checked against its month only now, since the month or year may follow it
        // in the pattern. Without a year the default year 1 applies, which is not a leap year, so
        // February 29 is refused.
        if (day > DateTime::daysInMonth(year, month))
            return fail("day " + std::to_string(day) + " does not exist in month " + std::to_string(month) + " of " +
                        std::to_string(year));
        DateTime result;
        // The result needs no check: the range tests and the day test above cover what fromParts()
        // would refuse.
        DateTime::fromParts(year, month, day, hour, minute_ >= 0 ? minute_ : 0, second_ >= 0 ? second_ : 0, 0, result);
        // Added separately because fromParts() takes whole milliseconds and the fraction is finer
        // than that.
        result = result + TimeSpan(fraction_ >= 0 ? fraction_ : 0);
        if (dayOfWeek_ >= 0 && result.dayOfWeek() != dayOfWeek_)
            return fail(std::string(kDayNames[static_cast<std::size_t>(dayOfWeek_)]) + " does not fall on " +
                        result.toString().substr(0, 10));
        out = result;
        return true;
    }

    std::string_view text_;
    std::string_view pattern_;
    std::string* error_;
    std::size_t pos_ = 0;
    int year_ = -1, month_ = -1, day_ = -1, hour_ = -1, hour12_ = -1, minute_ = -1, second_ = -1;
    int fraction_ = -1, pm_ = -1, dayOfWeek_ = -1;
};

}  // namespace

// Century years need to divide by 400: 2000 is a leap year, 1900 is not.
bool DateTime::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 days for a month that does not exist, so no day from 1 up can pass a comparison with it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         DateTime& out) {
    // Parts out of range return false and leave out as it was; nothing is carried over into the
    // next unit.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    out = DateTime(daysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                   second * kTicksPerSecond + millisecond * kTicksPerMillisecond);
    return true;
}

// Splits the whole days of ticks_ into a date; the time of day is dropped by the division.
void DateTime::civil(int& year, int& month, int& day) const {
    // Inverse of daysFromCivil.
    const std::int64_t z = ticks_ / kTicksPerDay - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460u + doe / 36524u - doe / 146096u) / 365u;
    const unsigned doy = doe - (365u * yoe + yoe / 4u - yoe / 100u);
    // Month index counted from March as 0. Day 306 gives 1532 / 153 = 10, which is January, and
    // the day is 306 - 306 + 1 = 1.
    const unsigned mp = (5u * doy + 2u) / 153u;
    day = static_cast<int>(doy - (153u * mp + 2u) / 5u + 1u);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted to the year before, so they get the year back here.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400) + (month <= 2 ? 1 : 0);
}

// year(), month() and day() each run the full conversion; code that needs all three can call
// civil() once, as toString() does.
int DateTime::year() const {
    int y, m, d;
    civil(y, m, d);
    return y;
}
int DateTime::month() const {
    int y, m, d;
    civil(y, m, d);
    return m;
}
int DateTime::day() const {
    int y, m, d;
    civil(y, m, d);
    return d;
}

// The date fills the first ten characters, which finish() cuts out for its message. The fraction
// is the ticks within the second, padded to seven digits.
std::string DateTime::toString() const {
    int y, m, d;
    civil(y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", y, m, d, hour(), minute(), second(),
                  static_cast<long long>(ticks_ % kTicksPerSecond));
    return buf;
}

bool DateTime::parseExact(std::string_view text, std::string_view pattern, DateTime& out, std::string* error) {
    return Parser(text, pattern, error).run(out);
}

bool DateTime::parse(std::string_view text, DateTime& out, std::string* error) {
    // The text's shape picks the one pattern it can match, so a failure names what is wrong with it
    // (a day that does not exist, an hour out of range) rather than that no form fitted.
    const std::size_t firstColon = text.find(':');
    const std::size_t dateEnd = text.find_first_of(" T");
    // Looks for a slash in the date part only; with no separator that part is the whole text.
    const bool slashes = text.substr(0, dateEnd).find('/') != std::string_view::npos;
    std::string pattern = slashes ? "yyyy/M/d" : "yyyy-M-d";
    if (dateEnd != std::string_view::npos || firstColon != std::string_view::npos) {
        if (dateEnd != std::string_view::npos) pattern += text[dateEnd] == 'T' ? "'T'" : " ";
        const std::string_view time = dateEnd == std::string_view::npos ? text : text.substr(dateEnd + 1);
        const auto colons = std::count(time.begin(), time.end(), ':');
        // "2024/3/5T7:08:09.5" gets "yyyy/M/d", then "'T'", "H:mm:ss" and ".FFFFFFF". The fraction
        // is added only when the time has a dot, because the dot in the pattern must match one.
        pattern += colons >= 2 ? "H:mm:ss" : "H:mm";
        if (colons >= 2 && time.find('.') != std::string_view::npos) pattern += ".FFFFFFF";
    }
    // Collected locally so that the caller's message can quote the text first and then give the
    // reason.
    std::string detail;
    if (Parser(text, pattern, &detail).run(out)) return true;
    if (error) *error = "'" + std::string(text) + "' is not a date and time: " + detail;
    return false;
}

}  // namespace engine
