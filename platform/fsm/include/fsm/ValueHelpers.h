#pragma once
// Value routines for actions that work on variables of any kind: the kind a variable reference
// names, membership of a kind in a list, numbers from texts, and writing a boxed value into a
// variable of any kind.
#include <optional>
#include <span>
#include <string_view>

#include "fsm/Holders.h"
#include "fsm/Value.h"

namespace fsm {

// The kind of the variable an AnyVar names; nothing while it names none or is not bound.
inline std::optional<VarKind> kindOf(const AnyVar& v) { return v.kind(); }

// Whether `kind` is one of `kinds`.
inline bool kindIn(VarKind kind, std::span<const VarKind> kinds) {
    for (VarKind k : kinds)
        if (k == kind) return true;
    return false;
}

// A text read as a decimal number ("10", "-2.5", "1e3"; blanks around it allowed). Nothing for any
// other text, and for texts that spell no finite number ("inf", "nan", "12abc", "").
std::optional<float> numberFromText(std::string_view text);

// Whether a value can be stored in a variable of `kind`: its own kind, or an int into a float.
bool valueConvertsToKind(const Value& v, VarKind kind);
// The value as it would be stored in a variable of `kind`, or nothing when it does not fit.
std::optional<Value> convertValue(const Value& v, VarKind kind);

// Writes a value into the variable an AnyVar names (an int into a float variable becomes a float);
// false, with nothing written, when the variable is unbound or the value does not fit its kind.
bool writeValue(AnyVar& target, const Value& v);

}  // namespace fsm
