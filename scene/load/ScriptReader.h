#pragma once
// The input script: steps due at a frame or a scaled time, each member of a step read by the
// reader its kind names in the step-kind table (ScriptReader.cpp) into its value (Script.h). A new
// kind of step is one value type, one row there and one reader, its run in Script.cpp and its
// writer in ScriptWriter.cpp.
#include "scene/load/LoadContext.h"
#include "scene/load/Script.h"

namespace scene {

// A step's members: "frame", "time", then each kind of step member in the table's order.
const std::vector<std::string>& stepMembers();
// Reads the "script" array; steps go to `out` when given (while checking, names stay unbound).
void readScript(LoadContext& ctx, const Cursor& list, Script* out);

}  // namespace scene
