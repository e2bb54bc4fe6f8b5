#pragma once
// Reads scene files into engine objects, components and machines, through the type registry's
// field descriptions. The whole file is checked first; nothing is created when it has errors.
// The readers live in scene/load/, one file per part of the scene file; the settings and the
// script a load gives are declared there too (SceneSettings.h, Script.h).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StatecraftFSM.h"
#include "scene/load/Diagnostics.h"
#include "scene/load/JsonDocument.h"  // LoadLimits
#include "scene/load/SceneSettings.h"
#include "scene/load/Script.h"

namespace scene {

struct LoadResult {
    bool ok = false;  // no errors: the scene was built
    std::string name;
    std::vector<Diagnostic> diagnostics;  // errors and warnings, in file order
    SceneSettings settings;
    Script script;
    std::size_t errorCount() const;
};

// Checks and, when the file is sound, builds it into `world` (inside World::loadScene, so objects
// marked to survive stay).
LoadResult loadSceneFile(const std::string& path, const fsm::TypeRegistry& registry, engine::World& world,
                         const LoadLimits& limits = {});
// The same from text; `fileName` is used in diagnostics and to resolve relative paths.
LoadResult loadSceneText(std::string_view text, const std::string& fileName, const fsm::TypeRegistry& registry,
                         engine::World& world, const LoadLimits& limits = {});
// A live reload: the scene running in `world`, read from `before`, edited into `now`. When `now`
// checks without errors it is read into the running world in place: objects the file kept stay
// as they run (placement, every field the edit did not change), objects and components it added
// are made (they wake at once) and those it took out are destroyed; a machine the edit changed is
// read into a new host beside the running one, listed in `machines` for the caller to hand the
// running state over and retire the old host. The script is read again for the caller to take
// over from the running one (Script::carryProgress); settings and the assets already loaded stay
// as they are. With errors nothing is touched.
struct ReloadResult {
    bool ok = false;       // read into the world without errors
    bool applied = false;  // the edit checked without errors and was read into the world
    std::vector<Diagnostic> diagnostics;
    std::vector<std::string> changes;  // "object Crate added", "Guard: state Fire changed (2 actions)"
    struct Swap {
        fsm::StatecraftFSM* running;
        fsm::StatecraftFSM* edited;
    };
    std::vector<Swap> machines;
    Script script;  // the edited file's, its steps bound to the running objects
    std::size_t errorCount() const;
};
ReloadResult reloadSceneText(std::string_view before, std::string_view now, const std::string& fileName,
                             const fsm::TypeRegistry& registry, engine::World& world, const LoadLimits& limits = {});

// Checks only; builds nothing. A check also reports what each action's own configuration check
// (StateAction::errorCheck) finds, as warnings at the action. `sceneLoads`, when given, receives
// the files the script's loadScene steps name, as written.
std::vector<Diagnostic> checkSceneFile(const std::string& path, const fsm::TypeRegistry& registry,
                                       const LoadLimits& limits = {}, std::vector<std::string>* sceneLoads = nullptr);
// Checks text only; builds nothing.
std::vector<Diagnostic> checkSceneText(std::string_view text, const std::string& fileName,
                                       const fsm::TypeRegistry& registry, const LoadLimits& limits = {},
                                       std::vector<std::string>* sceneLoads = nullptr);

}  // namespace scene
