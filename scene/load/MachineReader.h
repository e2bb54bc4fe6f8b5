#pragma once
// A machine entry: variables, events, states with their actions and transitions, the start state
// and sub-machines, read into `m` (a scratch machine while checking, the object's while building).
#include "scene/load/LoadContext.h"

namespace scene {

void readMachine(LoadContext& ctx, const Cursor& c, const MachineDecl& decl, fsm::StateMachine& m);

}  // namespace scene
