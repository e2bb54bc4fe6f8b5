#pragma once
// Values of every variable kind: machine variable values, script values, operation arguments and
// the inline values of fields.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/load/LoadContext.h"

namespace scene {

// What a value of that kind is written as, for messages.
const char* expectation(fsm::VarKind kind);
std::vector<std::string> varKindNames();

bool readValue(LoadContext& ctx, const Cursor& c, fsm::VarKind kind, const fsm::EnumInfo* en, fsm::Value& out,
               const std::string& what);
// A member name or an integer; with `en` null only an integer.
bool readEnum(LoadContext& ctx, const Cursor& c, const fsm::EnumInfo* en, std::int32_t& out, const std::string& what);
bool readArray(LoadContext& ctx, const Cursor& c, fsm::VarKind element, std::vector<fsm::Value>& out,
               const std::string& what);

}  // namespace scene
