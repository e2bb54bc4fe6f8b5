/*
 * Owns a state's actions in the order they were added and gets their memory arena from the
 * machine.
 */
#include "fsm/State.h"

#include "fsm/StateMachine.h"

namespace fsm {

State::State(StateMachine& machine, std::string_view name) : machine_(machine), name_(internName(name)) {}

std::pmr::memory_resource& State::arena() const { return machine_.actionArena(); }

StateAction& State::addAction(ActionPtr action) {
    actions_.push_back(std::move(action));
    return *actions_.back();
}

}  // namespace fsm
