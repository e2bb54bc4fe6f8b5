#pragma once
// The report of a run's final state: every object with its components' described fields, every
// machine with its active state and variables, the whole log and counts. Numbers are rounded
// (6 significant digits) so that two runs of the same scene, script and seed give identical files.
#include <string>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "scene/player/JsonValues.h"
#include "scene/player/Trace.h"

namespace player {

struct RunFacts {
    std::string scene;        // the scene's name
    long frames = 0;          // frames stepped
    TraceCounts trace;        // from the trace recorder
    std::string interrupted;  // "interrupted by SIGINT" when a signal stopped the run, else ""
};

Json objectReport(const engine::SceneObject& o, const fsm::TypeRegistry* registry);
Json machineReport(const fsm::StateMachine& m);
Json buildReport(engine::World& world, const fsm::TypeRegistry* registry, const RunFacts& facts);

}  // namespace player
