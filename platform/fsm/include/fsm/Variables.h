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

struct Variable {
    std::string name;
    VarKind kind = VarKind::Float;
    Value value;                    // every kind but Array
    const EnumInfo* enumType = nullptr;  // Enum only (may stay null: any enum)
    VarKind elementKind = VarKind::Float;  // Array only
    std::vector<Value> elements;    // Array only

    template <class T>
    T* storage() { return std::get_if<T>(&value); }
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
    std::vector<std::unique_ptr<Variable[]>> blocks_;
    std::size_t lastCapacity_ = 0;  // slots in the last block
    std::size_t lastUsed_ = 0;      // of which taken
    std::vector<Variable*> order_;
    std::unordered_map<std::string, Variable*> byName_;  // so that large sets load in linear time
};

}  // namespace fsm
