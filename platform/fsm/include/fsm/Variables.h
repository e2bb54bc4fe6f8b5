#pragma once
// A machine's variables. Each variable has a fixed kind and a stable address for its whole life, so
// holders bind to its storage once, when the machine initialises.
//
// The values live apart from the names: a set keeps them side by side, each in its own type (a float
// takes 4 bytes), in an arena of its own or in its machine's arena just before the actions, so a
// frame that reads and writes a machine's variables touches a few bytes in one place. The records
// with names and kinds are only read when a scene loads, binds or reports.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "fsm/Arena.h"
#include "fsm/Names.h"
#include "fsm/Value.h"

namespace fsm {

struct EnumInfo;

// The alternative of Value a variable of each kind keeps its value as. Enum is an int; Array keeps
// its elements elsewhere and a float 0 here.
inline constexpr std::size_t kStorageAlternative[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0};
static_assert(std::size(kStorageAlternative) == kVarKindCount, "every variable kind says how it is stored");
template <VarKind K>
using StorageType = std::variant_alternative_t<kStorageAlternative[static_cast<int>(K)], Value>;

// The alternative of Value that is T (the alternatives' count when none is).
template <class T, std::size_t I = 0>
constexpr std::size_t alternativeOf() {
    if constexpr (I < std::variant_size_v<Value>) {
        if constexpr (!std::is_same_v<T, std::variant_alternative_t<I, Value>>) return alternativeOf<T, I + 1>();
    }
    return I;
}

// Calls f(std::type_identity<T>{}) with the type a variable of kind `k` stores.
// clang-format off
template <class F>
decltype(auto) withStorageType(VarKind k, F&& f) {
    switch (k) {
        case VarKind::Float: return f(std::type_identity<StorageType<VarKind::Float>>{});
        case VarKind::Int: return f(std::type_identity<StorageType<VarKind::Int>>{});
        case VarKind::Bool: return f(std::type_identity<StorageType<VarKind::Bool>>{});
        case VarKind::String: return f(std::type_identity<StorageType<VarKind::String>>{});
        case VarKind::Vector2: return f(std::type_identity<StorageType<VarKind::Vector2>>{});
        case VarKind::Vector3: return f(std::type_identity<StorageType<VarKind::Vector3>>{});
        case VarKind::Color: return f(std::type_identity<StorageType<VarKind::Color>>{});
        case VarKind::Rect: return f(std::type_identity<StorageType<VarKind::Rect>>{});
        case VarKind::Quaternion: return f(std::type_identity<StorageType<VarKind::Quaternion>>{});
        case VarKind::Object: return f(std::type_identity<StorageType<VarKind::Object>>{});
        case VarKind::Asset: return f(std::type_identity<StorageType<VarKind::Asset>>{});
        case VarKind::Enum: return f(std::type_identity<StorageType<VarKind::Enum>>{});
        case VarKind::Array: break;
    }
    return f(std::type_identity<StorageType<VarKind::Array>>{});
}
// clang-format on

// 16 bytes: the name is interned and the value is in the set's value blocks. An enum variable's
// enum and an array's elements sit behind its value there, so other kinds carry nothing for them.
class Variable {
    NameId name_ = 0;
    VarKind kind_ = VarKind::Float;

public:
    VarKind elementKind = VarKind::Float;  // Array only

private:
    void* slot_ = nullptr;  // in the set's value blocks

public:
    const std::string& name() const { return internedName(name_); }
    NameId nameId() const { return name_; }
    VarKind kind() const { return kind_; }

    // The value, boxed (an array gives float 0).
    Value value() const;
    // Writes a value of the variable's own type; false, and nothing written, for any other.
    bool set(const Value& v);
    // The value's storage, when T is the type the variable's kind stores; otherwise nullptr.
    template <class T>
    T* storage() {
        return kStorageAlternative[static_cast<int>(kind_)] == alternativeOf<T>() ? static_cast<T*>(slot_) : nullptr;
    }
    template <class T>
    const T* storage() const {
        return const_cast<Variable*>(this)->storage<T>();
    }

    // Enum only (may stay null: any enum); setting it on another kind does nothing.
    const EnumInfo* enumType() const;
    void setEnumType(const EnumInfo* e);
    // Array only. Another kind has no elements: its list is empty, and what is written to it
    // reaches nobody.
    std::vector<Value>& elements();
    const std::vector<Value>& elements() const;

private:
    friend class VariableSet;
};

// The variables of a set in the order they were added, as pointers.
class VariableList {
    struct Chunk;

public:
    class iterator {
    public:
        using value_type = Variable*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        Variable* operator*() const;
        iterator& operator++();
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return chunk_ == o.chunk_ && index_ == o.index_; }

    private:
        friend class VariableList;
        iterator(const Chunk* c, std::uint32_t i) : chunk_(c), index_(i) {}
        const Chunk* chunk_ = nullptr;
        std::uint32_t index_ = 0;
    };
    iterator begin() const;
    iterator end() const { return {}; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Variable* operator[](std::size_t i) const;

private:
    friend class VariableSet;
    // Records side by side behind a small header, made as they are needed; chunks are chained in
    // the order they were made.
    struct Chunk {
        Chunk* next = nullptr;
        std::uint32_t used = 0;
        std::uint32_t capacity : 31 = 0;
        std::uint32_t inValues : 1 = 0;  // placed with the values (freed with them), not on its own
        Variable* records() { return reinterpret_cast<Variable*>(this + 1); }
        const Variable* records() const { return reinterpret_cast<const Variable*>(this + 1); }
    };
    static_assert(sizeof(Chunk) % alignof(Variable) == 0);
    Chunk* first_ = nullptr;
    Chunk* last_ = nullptr;
    std::size_t count_ = 0;
};

class VariableSet {
public:
    // Values go one after the other, as the variables are added, into `values` (a machine's arena,
    // which must outlive the set) or, without one, into an arena of the set's own.
    explicit VariableSet(std::pmr::memory_resource* values = nullptr) : valueSource_(values) {}
    ~VariableSet();
    VariableSet(const VariableSet&) = delete;
    VariableSet& operator=(const VariableSet&) = delete;

    // Adds a variable (its zero value); returns nullptr when the name is taken.
    Variable* add(std::string name, VarKind kind);
    // Adds a copy of every variable of `from` (name, kind, value, enum, elements), in its order, to
    // this set, which has none yet: no name is looked up or interned again. The records go with the
    // values (in a machine's arena, just before them: recordBytes).
    void copyFrom(const VariableSet& from);
    // What copyFrom places for `count` records.
    static std::size_t recordBytes(std::size_t count);
    Variable* find(std::string_view name);
    const Variable* find(std::string_view name) const;
    Variable* find(std::string_view name, VarKind kind);
    // By interned name, as holders keep it.
    Variable* find(NameId name);
    // In the order they were added.
    const VariableList& all() const { return list_; }
    // Room for `count` more records, and, in the set's own arena, `valueBytes` of values (0: a
    // typical amount for that many; a given source is reserved in by its owner), in one block
    // each, so that a machine's variables, as it loads, sit side by side; variables added later go
    // into further blocks.
    void reserve(std::size_t count, std::size_t valueBytes = 0);
    // The bytes the values of `kinds` take when added in that order, from an 8-byte boundary.
    static std::size_t valueBytes(std::span<const VarKind> kinds);
    // The same for the kinds of this set's variables.
    std::size_t valueBytes() const;

private:
    static constexpr std::size_t kFirstBlock = 4;
    static constexpr std::size_t kTypicalValueBytes = 8;
    static constexpr std::uint32_t kFirstValueBlock = 64;
    // Up to this many variables a name is found by walking the list; beyond, through an index.
    static constexpr std::size_t kIndexFrom = 16;
    void addChunk(std::size_t capacity, bool withValues = false);
    std::pmr::memory_resource& values();

    VariableList list_;
    std::pmr::memory_resource* valueSource_;  // the given source, or own_
    std::unique_ptr<Arena> own_;              // made when first needed, without a given source
    std::unique_ptr<std::unordered_map<std::string_view, Variable*>> byName_;  // keys: the interned names
};

}  // namespace fsm
