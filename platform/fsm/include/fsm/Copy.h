#pragma once
// Copying configured actions, components and machines, as World::instantiate needs for the types
// this layer knows. Components go through the field descriptions and the type registry, so a type
// is copied the way it is loaded.
//
// A copied machine is an instance of its original's definition (fsm/Definition.h): it shares the
// states, transitions, events and sub-machines' definitions, and gets its own variables (with the
// original's current values) and its own actions. Actions of a machine that has not run are copied
// whole by their type's copy (TypeInfo::copyAction); those of a running machine get their
// configuration field by field, so working state never comes along. A machine with an action whose
// type the registry lacks is rebuilt instead, that action left out. A copy starts fresh: it
// initialises and enters its start state when its host first runs.
//
// A copied holder keeps its mode, variable name and inline value but not its binding (the copy's
// machine binds it when it initialises). Object and component references that point into the
// copied subtree are remapped to the copies (CopyMap); references outside it stay.
#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StateMachine.h"

namespace fsm {

// Field by field, `from` and `to` being of the same type and so describing the same fields.
void copyActionFields(StateAction& from, StateAction& to, const engine::CopyMap& map);
void copyComponentFields(const TypeInfo& type, engine::Component& from, engine::Component& to,
                         const engine::CopyMap& map);
// Builds `to` (a machine without states) like `from`. Actions whose type the registry lacks are
// left out with a warning.
void copyMachine(const StateMachine& from, StateMachine& to, const TypeRegistry& registry, const engine::CopyMap& map);
// Between frames: makes `machine` an instance of `from`'s definition (a newer one of the same
// machine). A running machine exits its active state; its actions are replaced by copies of
// `from`'s; its variables stay, by name, and those only `from` declares are added with `from`'s
// values; it binds the new actions, runs their preprocess and init, and, if it ran, enters the
// state of the same name, or the start state when there is none. With `keepActive` (the caller
// found the active state's actions unchanged), a running machine whose active state `from` has
// too, with actions of the same types place by place, stays in it without leaving it: its running
// actions take those places and keep their progress (a wait under way), the rest are copies.
// Sub-machines stay as they are. Throws std::logic_error when an action of `from` is of a type the
// registry lacks.
void replaceDefinition(StateMachine& machine, const StateMachine& from, const TypeRegistry& registry,
                       bool keepActive = false);

// The world's component copier, working from a registry (useRegistry installs one).
class RegistryCopier : public engine::ComponentCopier {
public:
    RegistryCopier(engine::World& world, const TypeRegistry& registry) : world_(world), registry_(registry) {}
    engine::Component* create(const engine::Component& source, engine::SceneObject& target) override;
    void configure(const engine::Component& source, engine::Component& copy, const engine::CopyMap& map) override;

private:
    engine::World& world_;
    const TypeRegistry& registry_;
};

}  // namespace fsm
