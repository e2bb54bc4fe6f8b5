#include "fsm/Variables.h"

namespace fsm {

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    Variable& v = storage_.emplace_back();
    v.name = std::move(name);
    v.kind = kind;
    v.value = zeroValue(kind);
    order_.push_back(&v);
    byName_.emplace(v.name, &v);
    return &v;
}

Variable* VariableSet::find(std::string_view name) {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const Variable* VariableSet::find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

Variable* VariableSet::find(std::string_view name, VarKind kind) {
    Variable* v = find(name);
    return v && v->kind == kind ? v : nullptr;
}

}  // namespace fsm
