#pragma once
// Text pieces every part of the picture writes: escaped text and short numbers.
#include <string>

namespace player {

// Control characters (not allowed in XML) are written as the trace writes them, then the XML
// specials are escaped, so any name a scene file holds gives valid XML.
std::string svgEscape(const std::string& s);
// Two decimals, no "-0.00", and 0 for what is not a finite number.
std::string svgNum(double v);

}  // namespace player
