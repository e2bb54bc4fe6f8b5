#pragma once
// A machine entry: variables, events, states with their actions and transitions, the start state
// and sub-machines, read into `m` (a scratch machine while checking, the object's while building).
#include "scene/load/LoadContext.h"

namespace scene {

// An entry that uses a definition ({ "use": "Guard", "variables": { "hp": 3 } }) reads the
// definition's entry (ctx.assetList) with "owner" paths naming the object of `decl`, then the values
// the use gives its variables; only what the use adds is reported, the definition being checked
// on its own (checkMachineDefinitions).
void readMachine(LoadContext& ctx, const Cursor& c, const MachineDecl& decl, fsm::StateMachine& m);

// Whether checking the machine entry `c` reads anything into its machine: not for a use of a
// definition without paths relative to the owner (building makes it a copy), whose check needs
// no machine of its own.
bool checkReadsIntoMachine(const LoadContext& ctx, const Cursor& c);

// Checks every "Machine" asset once, each into a scratch machine; paths relative to the owner are
// left to the uses.
void checkMachineDefinitions(LoadContext& ctx);

}  // namespace scene
