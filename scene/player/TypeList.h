#pragma once
// The listing of `play --list`: every registered type with its fields in declaration order.
#include <string>

#include "fsm/Registry.h"

namespace player {

// "action <Category> <Name>" or "component <Name>", then one line per field "  <name> <kind>"
// (with "(required)" / "(variable)" markings), and for components one line per operation.
std::string listTypes(const fsm::TypeRegistry& registry);

}  // namespace player
