#pragma once
// Text pieces every part of the picture writes: escaped text and short numbers.
#include <string>

namespace player {

std::string svgEscape(const std::string& s);
// Two decimals, and no "-0.00".
std::string svgNum(float v);

}  // namespace player
