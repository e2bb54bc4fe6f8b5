#pragma once
// Variable holders: a field that names a machine variable or carries an inline value.
//
// A holder is in one of three modes: unset (reset left it empty; reads its own value), inline (a
// typed-in value) or variable (names a machine variable). A variable-mode holder with an empty name
// is *none*: it reads its own stored value and writes reach nobody else. When the machine
// initialises, every variable-mode holder is bound to the variable's storage: reading and writing
// are then a pointer access, with no name lookup.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Names.h"
#include "fsm/Value.h"
#include "fsm/Variables.h"

namespace fsm {

class FsmEvent;
struct EnumInfo;

template <class T>
struct HolderKind;
template <>
struct HolderKind<float> {
    static constexpr VarKind kind = VarKind::Float;
};
template <>
struct HolderKind<std::int32_t> {
    static constexpr VarKind kind = VarKind::Int;
};
template <>
struct HolderKind<bool> {
    static constexpr VarKind kind = VarKind::Bool;
};
template <>
struct HolderKind<std::string> {
    static constexpr VarKind kind = VarKind::String;
};
template <>
struct HolderKind<Vec2> {
    static constexpr VarKind kind = VarKind::Vector2;
};
template <>
struct HolderKind<Vec3> {
    static constexpr VarKind kind = VarKind::Vector3;
};
template <>
struct HolderKind<Color> {
    static constexpr VarKind kind = VarKind::Color;
};
template <>
struct HolderKind<Rect> {
    static constexpr VarKind kind = VarKind::Rect;
};
template <>
struct HolderKind<Quat> {
    static constexpr VarKind kind = VarKind::Quaternion;
};
template <>
struct HolderKind<ObjectRef> {
    static constexpr VarKind kind = VarKind::Object;
};
template <>
struct HolderKind<AssetRef> {
    static constexpr VarKind kind = VarKind::Asset;
};

enum class HolderMode : std::uint8_t { Unset, Inline, Variable };

// Fields shared by every holder kind: the mode and the variable name, in 4 bytes.
class HolderBase {
public:
    HolderMode mode() const { return static_cast<HolderMode>(nameAndMode_ >> kModeShift); }
    bool isUnset() const { return mode() == HolderMode::Unset; }
    bool usesVariable() const { return mode() == HolderMode::Variable; }
    bool isNone() const { return nameAndMode_ == kNoneBits; }
    const std::string& variableName() const { return internedName(nameAndMode_ & kNameMask); }
    NameId variableNameId() const { return nameAndMode_ & kNameMask; }
    // Unset holders of fields that must name a variable become none at load.
    void makeNoneIfUnset() {
        if (isUnset()) setMode(HolderMode::Variable);
    }

protected:
    static constexpr int kModeShift = 30;
    static constexpr std::uint32_t kNameMask = kMaxNameId;
    // Variable mode with the empty name.
    static constexpr std::uint32_t kNoneBits = std::uint32_t{static_cast<std::uint8_t>(HolderMode::Variable)}
                                               << kModeShift;
    void setMode(HolderMode m) {
        nameAndMode_ = (nameAndMode_ & kNameMask) | (std::uint32_t{static_cast<std::uint8_t>(m)} << kModeShift);
    }
    // Makes the holder name `variable` (variable mode).
    void nameVariable(std::string_view variable) {
        nameAndMode_ = internName(variable);
        setMode(HolderMode::Variable);
    }

private:
    std::uint32_t nameAndMode_ = 0;  // unset, no name
};

template <class T, VarKind K = HolderKind<T>::kind>
class Var : public HolderBase {
public:
    using ValueType = T;
    static constexpr VarKind kKind = K;

    Var() = default;
    Var(T v) : value_(std::move(v)) { setMode(HolderMode::Inline); }  // NOLINT: inline value
    static Var none() { return named(""); }
    static Var named(std::string_view variable) {
        Var h;
        h.nameVariable(variable);
        return h;
    }

    const T& value() const { return bound_ ? *bound_ : value_; }
    void setValue(const T& v) {
        if (bound_) *bound_ = v;
        else value_ = v;
    }
    // The holder's own value, used while it is not bound (inline, unset, none or detached).
    const T& ownValue() const { return value_; }

    // Binds to a variable's storage; false when the variable has another kind.
    bool bind(Variable& v) {
        if (v.kind() != K) return false;
        bound_ = v.storage<T>();
        return bound_ != nullptr;
    }
    void bindStorage(T* storage) { bound_ = storage; }
    bool bound() const { return bound_ != nullptr; }
    // Forgets the binding (a copied holder binds to its own machine's variables).
    void unbind() { bound_ = nullptr; }

private:
    T value_{};
    T* bound_ = nullptr;
};

using FloatVar = Var<float>;
using IntVar = Var<std::int32_t>;
using BoolVar = Var<bool>;
using StringVar = Var<std::string>;
using Vector2Var = Var<Vec2>;
using Vector3Var = Var<Vec3>;
using ColorVar = Var<Color>;
using RectVar = Var<Rect>;
using QuaternionVar = Var<Quat>;
using ObjectVar = Var<ObjectRef>;
using AssetVar = Var<AssetRef>;

// An int holder of an enum kind; it binds to Enum variables.
class EnumVar : public Var<std::int32_t, VarKind::Enum> {
public:
    using Var::Var;
    EnumVar(const Var& v) : Var(v) {}    // NOLINT
    const EnumInfo* enumType = nullptr;  // the enum the editor offers, when known
};

// A string holder counts as empty when it is none or its text is empty.
inline bool isEmpty(const StringVar& s) { return s.isNone() || s.value().empty(); }

// A holder of an array variable: an element kind and a list of boxed values.
class ArrayVar : public HolderBase {
public:
    ArrayVar() = default;
    static ArrayVar named(std::string_view variable) {
        ArrayVar a;
        a.nameVariable(variable);
        return a;
    }
    VarKind elementKind() const { return bound_ ? bound_->elementKind : elementKind_; }
    void setElementKind(VarKind k) { elementKind_ = k; }
    const std::vector<Value>& elements() const { return bound_ ? bound_->elements() : own_; }
    int length() const { return static_cast<int>(elements().size()); }
    void set(int index, Value v) {
        auto& list = bound_ ? bound_->elements() : own_;
        if (index >= 0 && index < static_cast<int>(list.size())) list[static_cast<std::size_t>(index)] = std::move(v);
    }
    void resize(int n) {
        auto& list = bound_ ? bound_->elements() : own_;
        list.resize(static_cast<std::size_t>(n < 0 ? 0 : n), zeroValue(elementKind()));
    }
    void setElements(std::vector<Value> values) { (bound_ ? bound_->elements() : own_) = std::move(values); }
    bool bind(Variable& v) {
        if (v.kind() != VarKind::Array) return false;
        bound_ = &v;
        return true;
    }
    bool bound() const { return bound_ != nullptr; }
    void unbind() { bound_ = nullptr; }

private:
    VarKind elementKind_ = VarKind::Float;
    std::vector<Value> own_;
    Variable* bound_ = nullptr;
};

// A reference to a variable of a kind the designer chose. It must name a variable.
class AnyVar : public HolderBase {
public:
    AnyVar() = default;
    static AnyVar named(std::string_view variable) {
        AnyVar a;
        a.nameVariable(variable);
        return a;
    }
    // The named variable's kind; nothing while unbound.
    std::optional<VarKind> kind() const { return bound_ ? std::optional<VarKind>(bound_->kind()) : std::nullopt; }
    const Variable* variable() const { return bound_; }
    // Writes a value of the variable's kind; false (and nothing written) when it does not fit.
    bool setValue(const Value& v) {
        if (!bound_ || !valueFitsKind(v, bound_->kind())) return false;
        return bound_->set(v);
    }
    bool bind(Variable& v) {
        bound_ = &v;
        return true;
    }
    bool bound() const { return bound_ != nullptr; }
    void unbind() { bound_ = nullptr; }

private:
    Variable* bound_ = nullptr;
};

// Refers to an event of the machine by name; may be empty.
class EventRef {
public:
    EventRef() = default;
    EventRef(std::string name) : name_(internName(name)) {}  // NOLINT
    EventRef(FsmEvent* e);                                   // NOLINT
    bool empty() const { return name_ == 0 && !event_; }
    const std::string& name() const { return internedName(name_); }
    FsmEvent* event() const { return event_; }
    void bind(FsmEvent* e) { event_ = e; }

private:
    NameId name_ = 0;
    FsmEvent* event_ = nullptr;
};

// Use the machine's owner, or the object an ObjectVar holds.
struct OwnerTarget {
    enum Option : std::int32_t { UseOwner = 0, SpecifyObject = 1 };
    std::int32_t option = UseOwner;
    ObjectVar gameObject;
};

// What send delayed event returns; answers was sent.
struct DelayedEvent {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace fsm
