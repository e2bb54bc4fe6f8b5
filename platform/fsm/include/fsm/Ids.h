#pragma once
// Stable ids for what a machine's definition holds, made of names and positions, so that tools
// (coverage, statistics, live reload, replay) can key on them across runs and copies:
//   "Gun"                 the definition (StateMachine::definitionId)
//   "Gun/Fire"            a state, by name
//   "Gun/Fire/2"          the third action of that state, by position
//   "Gun/Fire@FINISHED"   that state's transition on an event, by the event's name
//   "Gun@launch"          a global transition
//   "Gun/Aim/Track/0"     a sub-machine's, under its host's definition ("Gun/Aim")
// Every machine built from one definition (each use, every copy of a template) has the same ids.
#include <cstddef>
#include <string>

#include "fsm/StateMachine.h"

namespace fsm {

std::string stateId(const State& state);
std::string actionId(const State& state, std::size_t position);
// `from` null: the machine's global transition on `event`.
std::string transitionId(const StateMachine& machine, const State* from, const FsmEvent& event);

// Every id of the machine and of its sub-machines, one a line: the id, two spaces, what it is
// ("state", "start state", the action's type, "transition to <state id>").
std::string listIds(const StateMachine& machine);

}  // namespace fsm
