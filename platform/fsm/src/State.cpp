#include "fsm/State.h"

#include <stdexcept>

#include "fsm/StateMachine.h"

namespace fsm {

State::State(MachineDefinition& definition, StateMachine& builder, std::string_view name)
    : definition_(definition), builder_(&builder), name_(internName(name)) {}

namespace {
StateMachine& builderOf(StateMachine* builder, const State& s) {
    if (!builder) throw std::logic_error("state " + s.name() + " belongs to a shared definition and cannot change");
    return *builder;
}
}  // namespace

StateMachine& State::machine() const { return builderOf(builder_, *this); }

std::pmr::memory_resource& State::arena() const { return builderOf(builder_, *this).actionArena(); }

StateAction& State::addAction(ActionPtr action) {
    return builderOf(builder_, *this).addActionTo(*this, std::move(action));
}

void State::reserveActions(std::size_t count) { builderOf(builder_, *this).reserveActionsOf(count); }

void State::addTransition(FsmEvent* event, State* target) {
    definition_.checkEditable("a transition");
    transitions_.push_back({event, target});
}

}  // namespace fsm
