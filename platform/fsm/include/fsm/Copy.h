#pragma once
// Copying configured actions, components and machines, as World::instantiate needs for the types
// this layer knows. Everything goes through the field descriptions and the type registry, so a
// type is copied the way it is loaded: there is no copy code per type.
//
// A copied holder keeps its mode, variable name and inline value but not its binding (the copy's
// machine binds it when it initialises). Object and component references that point into the
// copied subtree are remapped to the copies (CopyMap); references outside it stay. A copied
// machine gets the variables (with their current values), events, states, actions, transitions
// and sub-machines of the original, and starts fresh: it initialises and enters its start state
// when its host first runs.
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
