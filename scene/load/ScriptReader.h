#pragma once
// The input script: steps due at a frame or a scaled time, each member of a step read by the
// reader its kind names in the step-kind table (ScriptReader.cpp). A new kind of step is one row
// there and one reader.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/load/LoadContext.h"
#include "scene/load/Script.h"

namespace scene {

struct Script::Step {
    long frame = -1;   // due from this frame on, or
    double time = -1;  // from this scaled time on
    bool done = false;
    std::vector<std::function<void(engine::World&, ScriptHost&)>> ops;
    bool loads = false;  // ends the step (and the script) by loading another scene
    std::string loadScene;
};

// Reads the "script" array; steps go to `out` when given.
void readScript(LoadContext& ctx, const Cursor& list, Script* out);

}  // namespace scene
