#pragma once
// Whole seconds and two-digit fields for the clock texts of FloatToTime and FloatToTime2.
#include <cstddef>
#include <cstdint>

namespace game::clock {

// Seconds truncated toward zero to a 32-bit int. Not-a-number gives 0; values beyond the int
// range give the nearest end of it.
std::int32_t wholeSeconds(float seconds);

// Appends n with at least two digits ("05", "123", "-05") at out[pos]; returns the new position.
// `out` must have room for 12 more characters.
std::size_t appendTwoDigits(char* out, std::size_t pos, std::int32_t n);

}  // namespace game::clock
