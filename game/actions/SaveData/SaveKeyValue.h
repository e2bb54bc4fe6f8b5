#pragma once
// What the save-key actions share: turning machine variables into save values and back, and the
// texts they log. A key holds bool, int, float, string, vector2 or vector3; an enum variable is
// saved as its int.
#include <optional>
#include <string>

#include "fsm/Holders.h"
#include "fsm/StateAction.h"
#include "sdk/SaveData.h"

namespace game {

// Whether a variable of this kind can be written to a key.
bool savableKind(fsm::VarKind kind);
std::optional<sdk::SaveValue> saveValueOf(const fsm::Variable& variable);
std::optional<sdk::SaveValue> saveValueOf(const fsm::Value& value, fsm::VarKind kind);
// The key's value as a value of `kind`: its own type, or an int read into a float; nothing when
// it does not fit.
std::optional<fsm::Value> variableValueOf(const sdk::SaveValue& value, fsm::VarKind kind);

// The designer-facing problem with the value field, or the empty text.
std::string savableFieldCheck(const fsm::AnyVar& value, const char* field);
// Empty key texts are refused (logged), so a slip does not write a key named "".
bool usableKey(const fsm::StringVar& key);

}  // namespace game
