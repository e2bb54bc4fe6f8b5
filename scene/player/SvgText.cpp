/*
 * Turns names and coordinates into text that can be put straight into SVG markup, as element
 * content or inside double-quoted attributes.
 */
#include "scene/player/SvgText.h"

#include <cmath>
#include <cstdio>

#include "scene/player/Trace.h"  // printable

namespace player {

std::string svgEscape(const std::string& s) {
    std::string out;
    for (char c : printable(s)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string svgNum(double v) {
    char buf[48];
    if (!std::isfinite(v)) v = 0;
    // Values that would round to zero are replaced first, so -0.004 prints as "0.00" and loses its
    // sign.
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    return buf;
}

}  // namespace player
