#include "fsm/Variables.h"

namespace fsm {

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    auto v = std::make_unique<Variable>();
    v->name = std::move(name);
    v->kind = kind;
    v->value = zeroValue(kind);
    vars_.push_back(std::move(v));
    return vars_.back().get();
}

Variable* VariableSet::find(std::string_view name) {
    for (auto& v : vars_)
        if (v->name == name) return v.get();
    return nullptr;
}

const Variable* VariableSet::find(std::string_view name) const {
    for (const auto& v : vars_)
        if (v->name == name) return v.get();
    return nullptr;
}

Variable* VariableSet::find(std::string_view name, VarKind kind) {
    Variable* v = find(name);
    return v && v->kind == kind ? v : nullptr;
}

}  // namespace fsm
