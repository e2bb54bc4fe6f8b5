/*
 * Splits whole seconds into hours, minutes and seconds and rebuilds the text in a stack buffer on
 * each update.
 */
#include "game/actions/FloatToTime2.h"

#include "game/actions/ClockText.h"

namespace game {

void FloatToTime2::describe(fsm::FieldVisitor& v) {
    v.field("time", &time);
    v.field("timeString", &timeString);
}

void FloatToTime2::update() {
    const std::int32_t s = clock::wholeSeconds(time.value());
    char text[48];
    std::size_t n = clock::appendTwoDigits(text, 0, s / 3600);
    text[n++] = 'h';
    text[n++] = ' ';
    // For 3725 seconds, the remainder after the hour is 125, and 125 / 60 gives 2 minutes; the
    // text becomes "01h 02m 05s".
    n = clock::appendTwoDigits(text, n, (s % 3600) / 60);
    text[n++] = 'm';
    text[n++] = ' ';
    n = clock::appendTwoDigits(text, n, s % 60);
    text[n++] = 's';
    timeString.setValue(std::string(text, n));
}

}  // namespace game
