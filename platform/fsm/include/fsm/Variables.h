#pragma once
// A machine's variables. Each variable has a fixed kind and a stable address for its whole life, so
// holders bind to its storage once, when the machine initialises.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fsm/Value.h"

namespace fsm {

struct EnumInfo;

// 64 bytes: the name is interned, and what only enum and array variables need is kept apart.
class Variable {
public:
    const std::string& name() const { return *name_; }
    VarKind kind = VarKind::Float;
    VarKind elementKind = VarKind::Float;  // Array only
    Value value;                           // every kind but Array

    // Enum only (may stay null: any enum).
    const EnumInfo* enumType() const { return extra_ ? extra_->enumType : nullptr; }
    void setEnumType(const EnumInfo* e) {
        if (e || extra_) more().enumType = e;
    }
    // Array only.
    std::vector<Value>& elements() { return more().elements; }
    const std::vector<Value>& elements() const;

    template <class T>
    T* storage() { return std::get_if<T>(&value); }

private:
    friend class VariableSet;
    struct Extra {
        const EnumInfo* enumType = nullptr;
        std::vector<Value> elements;
    };
    Extra& more() {
        if (!extra_) extra_ = std::make_unique<Extra>();
        return *extra_;
    }
    const std::string* name_ = nullptr;
    std::unique_ptr<Extra> extra_;
};

class VariableSet {
public:
    // Adds a variable (its zero value); returns nullptr when the name is taken.
    Variable* add(std::string name, VarKind kind);
    Variable* find(std::string_view name);
    const Variable* find(std::string_view name) const;
    Variable* find(std::string_view name, VarKind kind);
    // In the order they were added.
    const std::vector<Variable*>& all() const { return order_; }
    // Room for `count` more variables in one block, so that a machine's variables, as it loads,
    // sit side by side; variables added later go into further blocks.
    void reserve(std::size_t count);

private:
    // Blocks that never move keep every variable's address stable. The first block is made with
    // the first variable (or a reserve); later ones double.
    static constexpr std::size_t kFirstBlock = 4;
    // Small sets are searched along the list; a set that grows past this gets a name index, so
    // that large sets load in linear time.
    static constexpr std::size_t kIndexFrom = 16;
    std::vector<std::unique_ptr<Variable[]>> blocks_;
    std::size_t lastCapacity_ = 0;  // slots in the last block
    std::size_t lastUsed_ = 0;      // of which taken
    std::vector<Variable*> order_;
    std::unique_ptr<std::unordered_map<std::string_view, Variable*>> byName_;  // keys: the interned names
};

}  // namespace fsm
