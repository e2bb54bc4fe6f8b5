#pragma once
// Registers the engine's own component types (cameras, colliders, renderers...) and the runtime's
// stock actions, so scenes can use them.
#include "fsm/Registry.h"

namespace fsm {

void registerEngineTypes(TypeRegistry& r);

}  // namespace fsm
