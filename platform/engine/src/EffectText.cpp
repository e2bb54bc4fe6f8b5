/*
 * Turns numbers and colours into short text with four significant digits, so 0.123456 reads
 * 0.1235.
 */
#include "engine/EffectText.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string numberText(double v) {
    if (v == 0) v = 0;  // -0
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::string colorText(const Color& c) {
    return "rgba(" + numberText(c.r) + ", " + numberText(c.g) + ", " + numberText(c.b) + ", " + numberText(c.a) + ")";
}

}  // namespace engine
