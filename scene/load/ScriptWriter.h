#pragma once
// Writes script steps back as the scene file writes them, so that reading what it writes gives
// the same steps (a live session, kept, reads back as the script it was).
#include "scene/load/Script.h"
#include "scene/load/ValueWriter.h"

namespace scene {

// { "frame": 3, "axis": {...}, ... } or { "time": 1.5, ... }: the step's parts in order.
OrderedJson writeStep(const Step& step);
// The "script" array.
OrderedJson writeScript(const Script& script);

}  // namespace scene
