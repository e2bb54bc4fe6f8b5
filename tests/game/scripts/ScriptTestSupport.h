#pragma once
// Small helpers for the component tests: field names as a component describes them, and the
// registered operation of a component type.
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Fields.h"
#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "support/FieldLister.h"

namespace script_tests {

template <class C>
std::vector<std::string> fieldNames(C& c) {
    return testing_support::describeFields(c).names();
}

// The game's registry, built once.
inline const fsm::TypeRegistry& gameRegistry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        game::registerScriptTypes(reg);
        return reg;
    }();
    return r;
}

inline const fsm::Operation* operation(std::string_view type, std::string_view op) {
    const fsm::TypeInfo* t = gameRegistry().find(type);
    return t ? t->operation(op) : nullptr;
}

}  // namespace script_tests
