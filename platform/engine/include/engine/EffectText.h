#pragma once
// Numbers and colours in the words of effect notes: short, and the same on every run.
#include <string>

#include "engine/Math.h"

namespace engine {

// Up to 4 significant digits, no trailing zeros, -0 as 0 ("0.5", "1", "0.3333").
std::string numberText(double v);
// "rgba(1, 0.5, 0, 1)".
std::string colorText(const Color& c);

}  // namespace engine
