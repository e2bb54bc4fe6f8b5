#include "fsm/Variables.h"

namespace fsm {

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    if (!storage_) storage_ = std::make_unique<std::deque<Variable>>();
    Variable& v = storage_->emplace_back();
    v.name = std::move(name);
    v.kind = kind;
    v.value = zeroValue(kind);
    order_.push_back(&v);
    return &v;
}

Variable* VariableSet::find(std::string_view name) {
    for (Variable* v : order_)
        if (v->name == name) return v;
    return nullptr;
}

const Variable* VariableSet::find(std::string_view name) const {
    for (const Variable* v : order_)
        if (v->name == name) return v;
    return nullptr;
}

Variable* VariableSet::find(std::string_view name, VarKind kind) {
    Variable* v = find(name);
    return v && v->kind == kind ? v : nullptr;
}

}  // namespace fsm
