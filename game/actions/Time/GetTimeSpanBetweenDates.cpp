/*
 * Measures the time between two date texts and publishes one chosen measure of it as a float. Each
 * pass fetches the parse pattern derived from dateFormat, parses both texts with it, subtracts
 * start from end and lets getSpanInfo pick the accessor. The pattern is cached across passes,
 * while the dates are parsed anew each time, so changed texts take effect on the next pass.
 */
#include "game/actions/Time/GetTimeSpanBetweenDates.h"

#include "engine/DateTime.h"

namespace game {

// The texts keep the enumerators' own spelling, including the lower-case t of totalMinutes.
const fsm::EnumInfo GetTimeSpanBetweenDates::kTimeSpanInfoInfo{"TimeSpanInfo",
                                                               {{"Milliseconds", 0},
                                                                {"TotalMilliseconds", 1},
                                                                {"Seconds", 2},
                                                                {"TotalSeconds", 3},
                                                                {"Minutes", 4},
                                                                {"totalMinutes", 5},
                                                                {"Hours", 6},
                                                                {"TotalHours", 7},
                                                                {"Days", 8},
                                                                {"TotalDays", 9}}};

void GetTimeSpanBetweenDates::describe(fsm::FieldVisitor& v) {
    v.field("getSpanInfo", fsm::enumField(getSpanInfo, kTimeSpanInfoInfo));
    v.field("startDate", &startDate, fsm::required());
    v.field("endDate", &endDate, fsm::required());
    v.field("dateFormat", &dateFormat, fsm::required());
    v.field("storeValue", &storeValue, fsm::requiredVariable());
    v.field("everyFrame", &everyFrame);
}

void GetTimeSpanBetweenDates::reset() {
    getSpanInfo = TimeSpanInfo::Days;
    startDate = fsm::StringVar();
    endDate = fsm::StringVar();
    // The pattern cache needs no clearing here: dayTolerantPattern compares the source text and
    // rebuilds when it differs.
    dateFormat = std::string("MM/dd/yyyy HH:mm");
    storeValue = fsm::FloatVar();
    everyFrame = false;
}

void GetTimeSpanBetweenDates::enter() {
    DoGetSpanTimeInfo();
    if (!everyFrame) finish();
}

void GetTimeSpanBetweenDates::update() { DoGetSpanTimeInfo(); }

// Returns a reference to the cached member, valid until a call with a changed dateFormat rebuilds
// it. The default "MM/dd/yyyy HH:mm" becomes "MM/d/yyyy HH:mm".
const std::string& GetTimeSpanBetweenDates::dayTolerantPattern() {
    const std::string& source = dateFormat.value();
    // patternReady_ guards the first call, when patternSource_ has not yet been taken from any
    // format and a match would prove nothing.
    if (patternReady_ && source == patternSource_) return pattern_;
    patternSource_ = source;
    pattern_.clear();
    // Every "dd" becomes "d", left to right, so the day of month may have one or two digits.
    for (std::size_t i = 0; i < source.size(); ++i) {
        pattern_ += source[i];
        // Skips the second d of a pair after the first was copied; the bound check keeps a d at
        // the very end from reading past the text.
        if (source[i] == 'd' && i + 1 < source.size() && source[i + 1] == 'd') ++i;
    }
    patternReady_ = true;
    return pattern_;
}

void GetTimeSpanBetweenDates::DoGetSpanTimeInfo() {
    const std::string& pattern = dayTolerantPattern();
    engine::DateTime start, end;
    std::string problem;
    // The end date is parsed only once the start date has succeeded, so the logged problem is that
    // of the first failure. A failed pass leaves storeValue as it was.
    if (!engine::DateTime::parseExact(startDate.value(), pattern, start, &problem) ||
        !engine::DateTime::parseExact(endDate.value(), pattern, end, &problem)) {
        world().log().error("Error parsing dates: " + problem);
        return;
    }
    const engine::TimeSpan span = end - start;
    double measure = 0;
    switch (getSpanInfo) {
        case TimeSpanInfo::Milliseconds:
            measure = span.milliseconds();
            break;
        case TimeSpanInfo::TotalMilliseconds:
            measure = span.totalMilliseconds();
            break;
        case TimeSpanInfo::Seconds:
            measure = span.seconds();
            break;
        case TimeSpanInfo::TotalSeconds:
            measure = span.totalSeconds();
            break;
        case TimeSpanInfo::Minutes:
            measure = span.minutes();
            break;
        case TimeSpanInfo::totalMinutes:
            measure = span.totalMinutes();
            break;
        case TimeSpanInfo::Hours:
            measure = span.hours();
            break;
        case TimeSpanInfo::TotalHours:
            measure = span.totalHours();
            break;
        case TimeSpanInfo::Days:
            measure = span.days();
            break;
        case TimeSpanInfo::TotalDays:
            measure = span.totalDays();
            break;
    }
    // Narrowing costs precision for large measures: a float holds every whole number only up to
    // 16777216, which in total milliseconds is about 4.66 hours.
    storeValue.setValue(static_cast<float>(measure));
}

}  // namespace game
