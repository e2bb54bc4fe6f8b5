#pragma once
// What a reference in the file stands for. The loader reads the file once to check it and once to
// build it, with the same readers; only the resolver differs. The checking resolver answers from
// the index and the prototypes (and reports what is wrong), the building one from the objects the
// build made. Readers never ask which pass is running.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "fsm/Fields.h"
#include "fsm/StatecraftFSM.h"
#include "scene/load/Diagnostics.h"
#include "scene/load/Prototypes.h"
#include "scene/load/SceneIndex.h"

namespace scene {

// An object's own members, as the object reader found them.
struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool survive = false;
    bool stored = false;  // part of a stored template, kept outside the scene
    fsm::Vec3 position{0.0f};
    fsm::Quat rotation = engine::identityQuat();
    fsm::Vec3 scale{1.0f};
};

// While a machine definition is read, object paths in it may start at the object that uses it:
// "owner" is that object and "owner/Shields" its child. Reading the definition for one use, the
// scope says which object that is and where the use is written, so that a path the owner lacks
// is reported at the use; reading it alone (its own check) such paths are left to the uses.
struct DefinitionScope {
    std::string definition;        // the definition's name, for messages
    const std::string* ownerPath;  // the using object, or nullptr for the definition's own check
    const Cursor* use;             // the use's entry (with ownerPath)
    // Set when the definition's own check met a path relative to the owner: its uses are read
    // each for its owner; without any, every use is a copy of one machine built from it.
    mutable bool ownerPaths = false;
};

// "owner" or "owner/..." as a definition writes it.
bool ownerRelative(const std::string& path);

class Resolver {
public:
    explicit Resolver(Diagnostics& diag) : diag_(diag) {}
    virtual ~Resolver() = default;

    // The object (nullptr while checking) for an entry of the "objects" tree, made from `entry`.
    virtual engine::SceneObject* createObject(const std::string& path, const ObjectSpec& entry,
                                              engine::SceneObject* parent, bool root) = 0;
    // What fields of component `i` of the object with that ordinal (depth first) are set on.
    virtual engine::Component* componentOf(std::size_t ordinal, std::size_t i, const fsm::TypeInfo& t) = 0;
    // The host that machine `i` of the object with that ordinal is read into.
    virtual fsm::StatecraftFSM& hostOf(std::size_t ordinal, std::size_t i, const std::string& name) = 0;
    // The host of the machine named `machine` on the object at `path` (nullptr while checking).
    virtual fsm::StatecraftFSM* host(const std::string& path, const std::string& machine) = 0;

    // References: false after reporting what is wrong (`what` starts the message). Inside a
    // definition (enterDefinition) paths relative to the owner are taken from the scope.
    bool object(const Cursor& at, const std::string& path, engine::SceneObject*& out, const std::string& what);
    // A component by type, or a machine host by machine name when `machine` is given.
    bool component(const Cursor& at, const std::string& path, const std::string& type, const std::string* machine,
                   engine::Component*& out, const std::string& what);
    // Sets a component reference field to the first component of the object at `path` it accepts.
    void componentField(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                        const std::string& what);

    // The scope of the definition being read (nullptr: none); the caller keeps it alive.
    void enterDefinition(const DefinitionScope* scope) { scope_ = scope; }

protected:
    virtual bool objectAt(const Cursor& at, const std::string& path, engine::SceneObject*& out,
                          const std::string& what) = 0;
    virtual bool componentAt(const Cursor& at, const std::string& path, const std::string& type,
                             const std::string* machine, engine::Component*& out, const std::string& what) = 0;
    virtual void componentFieldAt(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                                  const std::string& what) = 0;

    Diagnostics& diag_;

private:
    // What a reference names: false when it is relative to the owner of a definition read alone
    // (nothing to look up); otherwise the path to look up, where to report and how.
    bool place(const Cursor& at, const std::string& path, std::string& full, const Cursor*& where,
               std::string& what) const;

    const DefinitionScope* scope_ = nullptr;
};

class CheckingResolver : public Resolver {
public:
    CheckingResolver(Diagnostics& diag, const fsm::TypeRegistry& registry, const SceneIndex& index, Prototypes& protos)
        : Resolver(diag), reg_(registry), index_(index), protos_(protos) {}

    engine::SceneObject* createObject(const std::string&, const ObjectSpec&, engine::SceneObject*, bool) override {
        return nullptr;
    }
    engine::Component* componentOf(std::size_t, std::size_t, const fsm::TypeInfo& t) override {
        return protos_.component(t);
    }
    fsm::StatecraftFSM& hostOf(std::size_t, std::size_t, const std::string& name) override {
        return protos_.scratchHost(name);
    }
    fsm::StatecraftFSM* host(const std::string&, const std::string&) override { return nullptr; }

protected:
    bool objectAt(const Cursor& at, const std::string& path, engine::SceneObject*& out,
                  const std::string& what) override;
    bool componentAt(const Cursor& at, const std::string& path, const std::string& type, const std::string* machine,
                     engine::Component*& out, const std::string& what) override;
    void componentFieldAt(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                          const std::string& what) override;

private:
    const fsm::TypeRegistry& reg_;
    const SceneIndex& index_;
    Prototypes& protos_;
};

class BuildingResolver : public Resolver {
public:
    BuildingResolver(Diagnostics& diag, const fsm::TypeRegistry& registry, engine::World& world)
        : Resolver(diag), reg_(registry), world_(world) {}

    // The build's second walk: components and machine hosts of the object with that ordinal.
    virtual void addParts(std::size_t ordinal, const Cursor& components, const Cursor& machines);

    engine::SceneObject* createObject(const std::string& path, const ObjectSpec& entry, engine::SceneObject* parent,
                                      bool root) override;
    engine::Component* componentOf(std::size_t ordinal, std::size_t i, const fsm::TypeInfo&) override {
        return built_[ordinal].components[i];
    }
    fsm::StatecraftFSM& hostOf(std::size_t ordinal, std::size_t i, const std::string&) override {
        return *built_[ordinal].hosts[i];
    }
    fsm::StatecraftFSM* host(const std::string& path, const std::string& machine) override;

protected:
    bool objectAt(const Cursor&, const std::string& path, engine::SceneObject*& out, const std::string&) override {
        const Built* b = at(path);
        out = b ? b->object : nullptr;
        return out != nullptr;
    }
    bool componentAt(const Cursor& at, const std::string& path, const std::string& type, const std::string* machine,
                     engine::Component*& out, const std::string& what) override;
    void componentFieldAt(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                          const std::string& what) override;

    // What the build made per object, in the order every walk visits them.
    struct Built {
        engine::SceneObject* object = nullptr;
        std::vector<engine::Component*> components;
        std::vector<fsm::StatecraftFSM*> hosts;
    };
    const Built* at(const std::string& path) const;
    // Keeps what the build made of the object at `path`, in walk order.
    Built& keep(const std::string& path, engine::SceneObject* o);

    const fsm::TypeRegistry& reg_;
    engine::World& world_;
    std::vector<Built> built_;

private:
    std::unordered_map<std::string, std::size_t> byPath_;
};

// An edited file read into the running world in place (a live reload), after its check. Objects
// the file had before are the running ones, kept where they are (their tag, layer and active flag
// set where the edit changed them); a component is the running one of
// its type and place among those of its type on the object, and only the fields the edit changed
// are in the entry it is given (SceneEdit filters them); a machine the edit left alone keeps
// running, the entry being read into a scratch host, while a changed one is read into a new host
// beside the running one, for the player to hand over to. What the new file leaves out is
// destroyed by finish().
class SceneEdit;
class ReloadingResolver : public BuildingResolver {
public:
    ReloadingResolver(Diagnostics& diag, const fsm::TypeRegistry& registry, engine::World& world, const SceneEdit& edit,
                      Prototypes& protos);

    void addParts(std::size_t ordinal, const Cursor& components, const Cursor& machines) override;
    engine::SceneObject* createObject(const std::string& path, const ObjectSpec& entry, engine::SceneObject* parent,
                                      bool root) override;
    fsm::StatecraftFSM& hostOf(std::size_t ordinal, std::size_t i, const std::string&) override {
        return *readInto_[ordinal][i];
    }

    // Running hosts whose machine changed, each with the host its new machine was read into.
    std::vector<std::pair<fsm::StatecraftFSM*, fsm::StatecraftFSM*>> swaps;
    // Destroys the objects, components and machines the file had and the edit took out.
    void finish(std::vector<std::string>& changes);

private:
    engine::SceneObject* running(const std::string& path, bool stored) const;

    const SceneEdit& edit_;
    Prototypes& protos_;
    std::unordered_map<std::string, engine::SceneObject*> live_, liveStored_;
    std::vector<std::string> paths_;                          // per ordinal
    std::vector<std::vector<fsm::StatecraftFSM*>> readInto_;  // per ordinal, per machine entry
    std::vector<engine::Object*> doomed_;
    std::vector<std::string> changes_;  // what the edit changed, as the trace says it
};

}  // namespace scene
