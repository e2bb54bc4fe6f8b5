#include "fsm/Variables.h"

namespace fsm {

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    if (lastUsed_ == lastCapacity_) reserve(lastCapacity_ ? lastCapacity_ * 2 : kFirstBlock);
    Variable& v = blocks_.back()[lastUsed_++];
    v.name = std::move(name);
    v.kind = kind;
    v.value = zeroValue(kind);
    order_.push_back(&v);
    byName_.emplace(v.name, &v);
    return &v;
}

void VariableSet::reserve(std::size_t count) {
    if (count <= lastCapacity_ - lastUsed_) return;
    blocks_.push_back(std::make_unique<Variable[]>(count));
    lastCapacity_ = count;
    lastUsed_ = 0;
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
