#include "fsm/Variables.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "fsm/Holders.h"

namespace fsm {

Value Variable::value() const {
    return withStorageType(kind_, [&](auto t) -> Value {
        using T = typename decltype(t)::type;
        return *static_cast<const T*>(slot_);
    });
}

bool Variable::set(const Value& v) {
    if (v.index() != kStorageAlternative[static_cast<int>(kind_)]) return false;
    withStorageType(kind_, [&](auto t) {
        using T = typename decltype(t)::type;
        *static_cast<T*>(slot_) = std::get<T>(v);
    });
    return true;
}

const std::vector<Value>& Variable::elements() const {
    static const std::vector<Value> none;
    return extra_ ? extra_->elements : none;
}

VariableSet::~VariableSet() {
    for (Variable* v : order_)
        withStorageType(v->kind_, [&](auto t) {
            using T = typename decltype(t)::type;
            static_cast<T*>(v->slot_)->~T();
        });
}

std::size_t VariableSet::valueBytes(VarKind kind) {
    // Rounded up to the largest alignment, so that the sum for any mix of kinds is room enough.
    constexpr std::size_t kMaxAlign = 8;
    return withStorageType(kind, [](auto t) {
        using T = typename decltype(t)::type;
        static_assert(alignof(T) <= kMaxAlign);
        return (sizeof(T) + kMaxAlign - 1) / kMaxAlign * kMaxAlign;
    });
}

Variable* VariableSet::add(std::string name, VarKind kind) {
    if (find(name)) return nullptr;
    if (lastUsed_ == lastCapacity_) addRecordBlock(lastCapacity_ ? std::size_t{lastCapacity_} * 2 : kFirstBlock);
    Variable& v = blocks_.back()[lastUsed_++];
    v.name_ = internName(name);
    v.kind_ = kind;
    v.slot_ = withStorageType(kind, [&](auto t) -> void* {
        using T = typename decltype(t)::type;
        return new (placeValue(sizeof(T), alignof(T))) T(std::get<T>(zeroValue(kind)));
    });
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

void VariableSet::reserve(std::size_t count, std::size_t valueBytes) {
    // Values placed in a source follow one another there already; the set's own blocks are made
    // ahead so that the values sit side by side.
    if (!valueSource_) {
        if (valueBytes == 0) valueBytes = count * kTypicalValueBytes;
        if (valueBytes > valueLeft_) addValueBlock(std::max(valueBytes, kFirstValueBlock));
    }
    if (count > lastCapacity_ - lastUsed_) addRecordBlock(count);
}

void VariableSet::addRecordBlock(std::size_t count) {
    blocks_.push_back(std::make_unique<Variable[]>(count));
    order_.reserve(order_.size() + count);
    lastCapacity_ = static_cast<std::uint32_t>(count);
    lastUsed_ = 0;
}

void VariableSet::addValueBlock(std::size_t bytes) {
    valueBlocks_.push_back(std::make_unique<std::byte[]>(bytes));  // aligned for any value type
    valueCursor_ = valueBlocks_.back().get();
    valueLeft_ = static_cast<std::uint32_t>(bytes);
    lastValueBlock_ = static_cast<std::uint32_t>(bytes);
}

void* VariableSet::placeValue(std::size_t size, std::size_t align) {
    if (valueSource_) return valueSource_->allocate(size, align);
    auto pad = [&] { return (align - reinterpret_cast<std::uintptr_t>(valueCursor_) % align) % align; };
    if (!valueCursor_ || pad() + size > valueLeft_)
        addValueBlock(std::max<std::size_t>({size, kFirstValueBlock, std::size_t{lastValueBlock_} * 2}));
    const std::size_t p = pad();
    void* at = valueCursor_ + p;
    valueCursor_ += p + size;
    valueLeft_ -= static_cast<std::uint32_t>(p + size);
    return at;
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
    return v && v->kind() == kind ? v : nullptr;
}

}  // namespace fsm
