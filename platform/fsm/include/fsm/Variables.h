#pragma once
// A machine's variables. Each variable has a fixed kind and a stable address for its whole life, so
// holders bind to its storage once, when the machine initialises.
#include <deque>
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

private:
    // A deque keeps addresses stable and a machine's variables close together in memory.
    std::deque<Variable> storage_;
    std::vector<Variable*> order_;
    std::unordered_map<std::string, Variable*> byName_;  // so that large sets load in linear time
};

}  // namespace fsm
