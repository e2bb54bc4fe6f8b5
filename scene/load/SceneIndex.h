#pragma once
// What the first look at the file finds: every object by path with its component types and its
// machines (variables, events, sub-machines), so that references anywhere can be checked.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fsm/Registry.h"
#include "scene/load/Diagnostics.h"

namespace scene {

class Prototypes;

struct VarDecl {
    std::string name;
    fsm::VarKind kind = fsm::VarKind::Float;
    fsm::VarKind elementKind = fsm::VarKind::Float;
    const fsm::EnumInfo* enumType = nullptr;
};

struct MachineDecl {
    std::string name;
    std::string label;       // "Player/Movement", "Player/Movement/Sub"
    std::string objectPath;  // the object that carries it (or its host machine)
    std::vector<VarDecl> vars;
    std::vector<std::string> events;  // declared, or handled by a transition (a use's: eventNames)
    std::vector<std::unique_ptr<MachineDecl>> subs;

    // A use of a definition: the definition's declarations, which its variables and events are
    // (`vars` and `events` stay empty).
    const MachineDecl* declaredBy = nullptr;

    bool knows(std::string_view e) const {
        return declaredBy ? declaredBy->knows(e) : eventSet_.count(std::string(e)) > 0;
    }
    const VarDecl* var(std::string_view n) const;
    const std::vector<std::string>& eventNames() const { return declaredBy ? declaredBy->eventNames() : events; }
    MachineDecl* sub(std::string_view n) const;
    // Adds an event to `events` unless it is there.
    void know(const std::string& e);
    void addVar(const VarDecl& v);
    std::vector<std::string> varNames() const;
    std::vector<std::string> subNames() const;
    // The same declarations under another label and object (a use of a definition), sharing them.
    std::unique_ptr<MachineDecl> copyAs(std::string newName, std::string newLabel, std::string newObject) const;

private:
    // By name, so that machines with many events or variables load in linear time.
    std::unordered_set<std::string> eventSet_;
    std::unordered_map<std::string, std::size_t> varIndex_;
};

struct ObjDecl {
    std::string path;
    int count = 0;  // objects sharing the path
    std::vector<std::string> components;
    std::vector<std::unique_ptr<MachineDecl>> machines;

    MachineDecl* machine(std::string_view n) const;
    std::vector<std::string> machineNames() const;
};

// The name a machine or sub-machine entry gives itself: its "name", else the definition a use
// names ({ "use": "Guard" } is the machine "Guard"), else "FSM".
std::string machineName(const Cursor& entry);
// "Parent/Name", or "Name" for a root object.
std::string childPath(const std::string& parentPath, const std::string& name);

class SceneIndex {
public:
    SceneIndex(Diagnostics& diag, Prototypes& protos) : diag_(diag), protos_(protos) {}

    // Indexes the "objects" array (reports object names, duplicate machines and misplaced members).
    void index(const Cursor& objects);
    // Indexes a stored template's entry (its members were checked with the assets); its path is its
    // name, as for a root object.
    void indexTemplate(const Cursor& entry);
    // Indexes a machine definition (a "Machine" asset); objects' machine entries that use it get a
    // declaration like it.
    void indexDefinition(const Cursor& entry, const std::string& name);
    // The declaration of the definition of that name, or nullptr.
    const MachineDecl* definition(const std::string& name) const;

    // The first object at that path, or nullptr.
    const ObjDecl* find(const std::string& path) const;
    // Every object, depth first, in the order every pass walks them.
    ObjDecl* inOrder(std::size_t ordinal) const { return ordinal < order_.size() ? order_[ordinal] : nullptr; }
    std::size_t count() const { return order_.size(); }
    // The closest path among the siblings the path would have (a typo is usually in the last name).
    std::string nearestPath(const std::string& path) const;
    // Every machine's label ("Object/Machine"), sorted.
    std::vector<std::string> machineLabels() const;

private:
    void object(const Cursor& c, const std::string& parentPath, bool root, bool storedRoot = false);
    void objectMachines(const Cursor& list, ObjDecl& d, const std::string& path);
    void machine(const Cursor& c, MachineDecl& m);
    void machineVariables(const Cursor& vars, MachineDecl& m);
    void machineEvents(const Cursor& c, MachineDecl& m);

    Diagnostics& diag_;
    Prototypes& protos_;
    std::unordered_map<std::string, ObjDecl> objects_;  // by path: the first object there
    std::vector<std::unique_ptr<ObjDecl>> laterAtSamePath_;
    std::vector<ObjDecl*> order_;
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<MachineDecl>> definitions_;
};

}  // namespace scene
