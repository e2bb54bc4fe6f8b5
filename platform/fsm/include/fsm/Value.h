#pragma once
// The kinds of machine variables and a boxed value of any of them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace fsm {

using engine::Color;
using engine::Quat;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using ObjectRef = engine::Ref<engine::SceneObject>;
using AssetRef = engine::Ref<engine::Object>;  // assets, and components chosen as assets

enum class VarKind : std::uint8_t {
    Float,
    Int,
    Bool,
    String,
    Vector2,
    Vector3,
    Color,
    Rect,
    Quaternion,
    Object,  // a scene object
    Asset,   // any other engine object: sprites, clips, host components...
    Enum,
    Array,
};
inline constexpr int kVarKindCount = 13;

// "float", "int", ... as scene files write them.
const char* varKindName(VarKind kind);
std::optional<VarKind> varKindFromName(std::string_view name);

// One alternative per stored type; Enum is stored as int, Array elements are Values.
using Value = std::variant<float, std::int32_t, bool, std::string, Vec2, Vec3, Color, Rect, Quat, ObjectRef, AssetRef>;

// The zero value of a kind (Array gives float 0: arrays keep their elements elsewhere).
Value zeroValue(VarKind kind);
// Whether a value's stored alternative fits a variable kind.
bool valueFitsKind(const Value& v, VarKind kind);

// A number from a boxed value: float and int (and enum) give their number; anything else nothing.
std::optional<float> numberFromValue(const Value& v);

}  // namespace fsm
