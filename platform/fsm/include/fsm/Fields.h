#pragma once
// Field descriptions: every action and component lists its public configuration fields, in
// declaration order, in one describe(FieldVisitor&) function. That one list serves loading scenes,
// binding holders to variables, listing types and validation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Asset.h"
#include "engine/SceneObject.h"
#include "fsm/EventTarget.h"
#include "fsm/Holders.h"

namespace engine {
class AnimationCurve;
}

namespace fsm {

struct EnumInfo {
    const char* name;
    std::vector<std::pair<const char*, std::int32_t>> members;
    const char* memberName(std::int32_t value) const;
    bool valueOf(std::string_view member, std::int32_t& out) const;
};

// A plain enum field, type-erased so that enums of any type share one field kind.
struct EnumField {
    void* target;
    const EnumInfo* info;
    std::int32_t (*get)(const void*);
    void (*set)(void*, std::int32_t);
};
template <class E>
EnumField enumField(E& e, const EnumInfo& info) {
    return {&e, &info, [](const void* p) { return static_cast<std::int32_t>(*static_cast<const E*>(p)); },
            [](void* p, std::int32_t v) { *static_cast<E*>(p) = static_cast<E>(v); }};
}

// A reference to an engine object of a given type (a component type, or an asset type).
struct ObjectRefField {
    void* target;
    const char* typeName;  // the registered component type, or the asset type
    bool isComponent;
    bool (*assign)(void*, engine::Object*);  // false when the object has the wrong type
    engine::Object* (*get)(const void*);
};
template <class T>
ObjectRefField componentRef(engine::Ref<T>& ref) {
    return {&ref, T::kTypeName, true,
            [](void* p, engine::Object* o) {
                if (o && !dynamic_cast<T*>(o)) return false;
                *static_cast<engine::Ref<T>*>(p) = engine::Ref<T>(static_cast<T*>(o));
                return true;
            },
            [](const void* p) -> engine::Object* { return static_cast<const engine::Ref<T>*>(p)->get(); }};
}
template <class T>
ObjectRefField assetRef(engine::Ref<T>& ref, const char* assetType) {
    return {&ref, assetType, false,
            [](void* p, engine::Object* o) {
                if (o && !dynamic_cast<T*>(o)) return false;
                *static_cast<engine::Ref<T>*>(p) = engine::Ref<T>(static_cast<T*>(o));
                return true;
            },
            [](const void* p) -> engine::Object* { return static_cast<const engine::Ref<T>*>(p)->get(); }};
}

using FieldRef = std::variant<
    // plain values
    bool*, std::int32_t*, float*, std::string*, EnumField, engine::Vec2*, engine::Vec3*, engine::Color*,
    // holders
    FloatVar*, IntVar*, BoolVar*, StringVar*, Vector2Var*, Vector3Var*, ColorVar*, RectVar*, QuaternionVar*, ObjectVar*,
    AssetVar*, EnumVar*, ArrayVar*, AnyVar*, EventRef*, OwnerTarget*, EventTargetSpec*,
    // lists of holders
    std::vector<FloatVar>*, std::vector<IntVar>*, std::vector<BoolVar>*, std::vector<StringVar>*,
    std::vector<Vector3Var>*, std::vector<ObjectVar>*, std::vector<AssetVar>*, std::vector<EventRef>*,
    // component fields
    engine::Ref<engine::SceneObject>*, ObjectRefField, std::vector<std::string>*>;

// Designer-facing markings; they change nothing at run time except that an unset holder of a
// field that must name a variable is none.
struct FieldMeta {
    bool required = false;
    bool mustNameVariable = false;
    const char* tooltip = nullptr;
    const char* section = nullptr;
    const char* assetType = nullptr;  // AssetVar: the asset type the editor offers
    // ArrayVar: the element kind the array variable must hold.
    std::optional<VarKind> arrayOf;
    // A layer index (0..31), not a bit mask.
    bool layerIndex = false;
    // Set by the action when its machine initialises: a value in the scene has no effect.
    bool setOnInit = false;
    // A machine name on the object of the named OwnerTarget field; empty means its first machine.
    const char* machineOf = nullptr;
    // OwnerTarget: the component type the editor checks the object carries; the action does
    // nothing on an object without one.
    const char* carries = nullptr;
    // The editor's slider range, when rangeMax > rangeMin.
    float rangeMin = 0;
    float rangeMax = 0;
};

inline FieldMeta required() { return {.required = true}; }
inline FieldMeta variableOnly() { return {.mustNameVariable = true}; }
inline FieldMeta requiredVariable() { return {.required = true, .mustNameVariable = true}; }

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, FieldRef ref, const FieldMeta& meta) = 0;
    void field(std::string_view name, FieldRef ref) { field(name, ref, FieldMeta{}); }
};

// "float", "FloatVar", "list<ObjectVar>", ... as listings and error texts name a field's kind.
std::string fieldKindName(const FieldRef& ref);

}  // namespace fsm
