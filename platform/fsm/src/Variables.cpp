#include "fsm/Variables.h"

#include "fsm/Holders.h"

namespace fsm {

const std::vector<Value>& Variable::elements() const {
    static const std::vector<Value> none;
    return extra_ ? extra_->elements : none;
}

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    if (lastUsed_ == lastCapacity_) reserve(lastCapacity_ ? lastCapacity_ * 2 : kFirstBlock);
    Variable& v = blocks_.back()[lastUsed_++];
    v.name_ = internName(name);
    v.kind = kind;
    v.value = zeroValue(kind);
    order_.push_back(&v);
    if (byName_) {
        byName_->emplace(v.name(), &v);
    } else if (order_.size() > kIndexFrom) {
        byName_ = std::make_unique<std::unordered_map<std::string_view, Variable*>>();
        byName_->reserve(order_.size() * 2);
        for (Variable* each : order_) byName_->emplace(each->name(), each);
    }
    return &v;
}

void VariableSet::reserve(std::size_t count) {
    if (count <= lastCapacity_ - lastUsed_) return;
    blocks_.push_back(std::make_unique<Variable[]>(count));
    order_.reserve(order_.size() + count);
    lastCapacity_ = count;
    lastUsed_ = 0;
}

const Variable* VariableSet::find(std::string_view name) const {
    if (byName_) {
        const auto it = byName_->find(name);
        return it == byName_->end() ? nullptr : it->second;
    }
    for (const Variable* v : order_)
        if (v->name() == name) return v;
    return nullptr;
}

Variable* VariableSet::find(std::string_view name) {
    return const_cast<Variable*>(static_cast<const VariableSet&>(*this).find(name));
}

Variable* VariableSet::find(std::string_view name, VarKind kind) {
    Variable* v = find(name);
    return v && v->kind == kind ? v : nullptr;
}

}  // namespace fsm
