#pragma once
// What every reader of a scene load shares: the registry, the diagnostics, what the first look
// found, and the resolver of the pass that is running.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "fsm/Registry.h"
#include "fsm/StateMachine.h"
#include "scene/load/Diagnostics.h"
#include "scene/load/Prototypes.h"
#include "scene/load/Resolver.h"
#include "scene/load/SceneIndex.h"

namespace scene {

// Event names the file sends (fields, script steps) and the events machines handle, for the
// warning about handled events that nothing sends.
class EventUse {
public:
    void sent(const std::string& name) {
        if (!name.empty()) sent_.insert(name);
    }
    void handled(const Cursor& at, const std::string& event, const std::string& machineLabel);
    // Warns about each handled event that neither the file nor code (as the registry declares) sends.
    void report(Diagnostics& diag, const fsm::TypeRegistry& registry) const;

private:
    struct Handled {
        std::string event, machine, path;
        int line = 0, column = 0;
    };
    std::unordered_set<std::string> sent_;
    std::vector<Handled> handled_;
};

// The scene's assets, read from "assets" during the check and handed to the world by the build.
struct AssetTable {
    std::vector<std::unique_ptr<engine::Asset>> owned;
    std::unordered_map<std::string, engine::Asset*> byName;
    // Stored templates: indices of their entries under "assets", read as object trees after the
    // "objects" tree, and their names.
    std::vector<std::size_t> templates;
    std::vector<std::string> templateNames;
    // Machine definitions: the names and indices of their entries under "assets".
    std::vector<std::string> machineNames;
    std::vector<std::size_t> machines;
    std::vector<char> machineOwnerPaths;  // whether each names paths relative to its owner (the check says)
    // While building: per definition without owner paths (by its place in `machines`), the
    // machine built from it once, which its uses copy (the build's last step releases them).
    std::vector<std::unique_ptr<fsm::StateMachine>> prototypes;
    std::vector<std::string> names() const;
    // The index under "assets" of the definition of that name, or nullptr.
    const std::size_t* machine(const std::string& name) const;
};

using LayerNames = std::vector<std::pair<int, std::string>>;  // layer number and its name

struct LoadContext {
    const fsm::TypeRegistry& registry;
    Diagnostics& diag;
    Prototypes& protos;
    SceneIndex& index;
    AssetTable& assets;
    EventUse& events;
    LayerNames& layers;
    Resolver* resolver = nullptr;                    // of the running pass
    const Cursor* assetList = nullptr;               // "assets", while a pass runs (machine definitions)
    bool building = false;                           // the build pass runs (the check's resolver otherwise)
    bool actionChecks = false;                       // also report each action's own configuration check as warnings
    std::vector<std::string>* sceneLoads = nullptr;  // when set, the files loadScene steps name
};

}  // namespace scene
