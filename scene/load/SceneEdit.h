#pragma once
// What an edit of a scene file changed, entry by entry: the file as the running scene was read
// against its new text. Objects pair by path (stored templates apart from the scene's objects),
// components by type and place among the components of that type on their object, machines by
// name; a machine that uses a definition is compared together with the definition it names.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene/load/JsonCursor.h"

namespace scene {

class SceneEdit {
public:
    SceneEdit(const json& before, const json& now);

    // The entry of the object at `path` in the file before, or nullptr when the edit made it.
    const json* before(const std::string& path, bool stored) const;
    // Which of `members` the object at `path` has written otherwise than before (a member left
    // out counts as written otherwise than one written).
    std::vector<std::string> changedMembers(const std::string& path, bool stored,
                                            const std::vector<std::string>& members) const;
    // The machine entry named `name` the object at `path` had, or nullptr.
    const json* machineBefore(const std::string& path, bool stored, const std::string& name) const;
    // Whether the asset of that name is written the same in both (false when either lacks it).
    bool sameAsset(const std::string& name) const;
    // Whether two machine entries make the same machine (their definitions included).
    bool sameMachine(const json& before, const json& now) const;
    // What changed from one to the other, as the trace says it ("state Fire changed (2 actions)",
    // "state Hide added", "variable speed removed").
    std::vector<std::string> machineChanges(const json& before, const json& now) const;
    // The name the trace gives what a machine entry runs: its definition's, or the label of a
    // machine written inline ("Hero/Legs").
    static std::string definitionOf(const std::string& objectPath, const json& entry);

    // Takes out of each component entry the object had before the fields (and "enabled") the edit
    // left as they were, so that reading the entry sets only what changed; notes each component
    // that changed ("Hero: Mover changed (speed)").
    void keepChangedFields(json& now, std::vector<std::string>& changes) const;

    // The objects the file had and no longer has, as path and whether it is a stored template,
    // parents before their children.
    std::vector<std::pair<std::string, bool>> removedObjects() const;

private:
    struct Side {
        std::unordered_map<std::string, const json*> objects, stored;
        std::unordered_map<std::string, const json*> definitions;
        std::unordered_map<std::string, const json*> assets;  // every entry of "assets", by name
        std::vector<std::pair<std::string, bool>> order;      // every path, walk order
    };
    static void index(const json& doc, Side& side);
    // The machine entry with the definition it uses, as one value to compare.
    json whole(const json& entry, const Side& side) const;

    Side before_, now_;
};

// The name a machine entry gives itself ("name", else the definition it uses, else "FSM").
std::string machineEntryName(const json& entry);

}  // namespace scene
