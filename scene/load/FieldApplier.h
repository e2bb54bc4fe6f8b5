#pragma once
// Sets the "fields" of a component or an action through its field description. Every field kind
// of fsm::FieldRef has its own put(); a kind without one does not compile.
#include <functional>
#include <string>
#include <vector>

#include "scene/load/LoadContext.h"

namespace scene {

// Reads `fields` (may be empty) into what `describe` lists, and reports members it does not list.
// `machine` is the machine whose variables fields may name (nullptr for components); `entry` is the
// action or component entry, where a warning about a field it leaves out is reported.
// `requiredLeftOut`, when given, receives the fields marked required that `fields` leaves out
// while their reset value is empty (no text, object or variable).
void applyFields(LoadContext& ctx, const Cursor& fields, const std::string& owner, const MachineDecl* machine,
                 const std::function<void(fsm::FieldVisitor&)>& describe, const Cursor& entry = Cursor(),
                 std::vector<std::string>* requiredLeftOut = nullptr);

}  // namespace scene
