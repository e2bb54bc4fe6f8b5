/*
 * Maps variable kinds to their names and back, gives each kind a zero value, and tests or converts
 * values by the type they hold.
 */
#include "fsm/Value.h"

namespace fsm {

namespace {
// Indexed by the numeric value of VarKind, so the order must follow the enum.
constexpr const char* kNames[kVarKindCount] = {"float", "int",        "bool",   "string", "vector2", "vector3", "color",
                                               "rect",  "quaternion", "object", "asset",  "enum",    "array"};
}

const char* varKindName(VarKind kind) { return kNames[static_cast<int>(kind)]; }

std::optional<VarKind> varKindFromName(std::string_view name) {
    for (int i = 0; i < kVarKindCount; ++i)
        if (name == kNames[i]) return static_cast<VarKind>(i);
    return std::nullopt;
}

Value zeroValue(VarKind kind) {
    switch (kind) {
        case VarKind::Float:
            return 0.0f;
        case VarKind::Int:
            return std::int32_t{0};
        case VarKind::Bool:
            return false;
        case VarKind::String:
            return std::string();
        case VarKind::Vector2:
            return Vec2(0.0f);
        case VarKind::Vector3:
            return Vec3(0.0f);
        case VarKind::Color:
            return Color{0, 0, 0, 0};
        case VarKind::Rect:
            return Rect{};
        case VarKind::Quaternion:
            // The neutral quaternion is the identity rotation, not four zeros.
            return engine::identityQuat();
        case VarKind::Object:
            return ObjectRef();
        case VarKind::Asset:
            return AssetRef();
        case VarKind::Enum:
            return std::int32_t{0};
        case VarKind::Array:
            return 0.0f;
    }
    return 0.0f;
}

bool valueFitsKind(const Value& v, VarKind kind) {
    // Arrays are turned away first, because zeroValue answers with a float for them and a float
    // would seem to fit.
    if (kind == VarKind::Array) return false;
    // Compares the held type, not the meaning: an int32 fits both Int and Enum.
    return v.index() == zeroValue(kind).index();
}

std::optional<float> numberFromValue(const Value& v) {
    // Ints are converted to float, so large ones may be rounded. A bool or any other type gives
    // nothing.
    if (auto f = std::get_if<float>(&v)) return *f;
    if (auto i = std::get_if<std::int32_t>(&v)) return static_cast<float>(*i);
    return std::nullopt;
}

}  // namespace fsm
