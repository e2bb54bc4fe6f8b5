/*
 * Reduces a float to whole seconds and writes integers as text into a caller's buffer; callers
 * split the seconds into fields between the two steps.
 */
#include "game/actions/ClockText.h"

#include <cmath>
#include <limits>

namespace game::clock {

std::int32_t wholeSeconds(float seconds) {
    if (std::isnan(seconds)) return 0;
    // Casting a float beyond the int range is undefined behaviour, so both ends are handled before
    // the cast.
    if (seconds >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (seconds <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);  // truncates toward zero
}

std::size_t appendTwoDigits(char* out, std::size_t pos, std::int32_t n) {
    // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow.
    std::int64_t v = n;
    if (v < 0) {
        out[pos++] = '-';
        v = -v;
    }
    char digits[12];
    int count = 0;
    // Digits come out lowest first: 5 gives '5', the padding adds '0', and the reversed copy
    // writes "05".
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (count < 2) digits[count++] = '0';
    while (count > 0) out[pos++] = digits[--count];
    return pos;
}

}  // namespace game::clock
