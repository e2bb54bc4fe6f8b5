#include "game/actions/FloatToTime.h"

#include <string_view>

#include "game/actions/ClockText.h"

namespace game {

void FloatToTime::describe(fsm::FieldVisitor& v) {
    v.field("time", &time);
    v.field("timeString", &timeString);
}

void FloatToTime::update() {
    const std::int32_t s = clock::wholeSeconds(time.value());
    char text[32];
    std::size_t n = clock::appendTwoDigits(text, 0, s / 60);
    text[n++] = ':';
    n = clock::appendTwoDigits(text, n, s % 60);
    // Short texts stay within the string's own buffer: no allocation per frame.
    timeString.setValue(std::string(text, n));
}

}  // namespace game
