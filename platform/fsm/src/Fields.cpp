#include "fsm/Fields.h"

namespace fsm {

// The first match wins, so if two members share a number the one listed earlier is returned. The
// result is null when no member has the value.
const char* EnumInfo::memberName(std::int32_t value) const {
    for (const auto& [n, v] : members)
        if (v == value) return n;
    return nullptr;
}

// The match is exact, including case: "stretch" does not find "Stretch". On failure out keeps its
// old value, so check the result before using it.
bool EnumInfo::valueOf(std::string_view member, std::int32_t& out) const {
    for (const auto& [n, v] : members)
        if (member == n) {
            out = v;
            return true;
        }
    return false;
}

namespace {
template <class T>
struct KindName;
template <>
struct KindName<bool*> {
    static std::string get() { return "bool"; }
};
template <>
struct KindName<std::int32_t*> {
    static std::string get() { return "int"; }
};
template <>
struct KindName<float*> {
    static std::string get() { return "float"; }
};
template <>
struct KindName<std::string*> {
    static std::string get() { return "string"; }
};
template <>
struct KindName<engine::Vec2*> {
    static std::string get() { return "vector2"; }
};
template <>
struct KindName<engine::Vec3*> {
    static std::string get() { return "vector3"; }
};
template <>
struct KindName<engine::Color*> {
    static std::string get() { return "color"; }
};
template <>
struct KindName<FloatVar*> {
    static std::string get() { return "FloatVar"; }
};
template <>
struct KindName<IntVar*> {
    static std::string get() { return "IntVar"; }
};
template <>
struct KindName<BoolVar*> {
    static std::string get() { return "BoolVar"; }
};
template <>
struct KindName<StringVar*> {
    static std::string get() { return "StringVar"; }
};
template <>
struct KindName<Vector2Var*> {
    static std::string get() { return "Vector2Var"; }
};
template <>
struct KindName<Vector3Var*> {
    static std::string get() { return "Vector3Var"; }
};
template <>
struct KindName<ColorVar*> {
    static std::string get() { return "ColorVar"; }
};
template <>
struct KindName<RectVar*> {
    static std::string get() { return "RectVar"; }
};
template <>
struct KindName<QuaternionVar*> {
    static std::string get() { return "QuaternionVar"; }
};
template <>
struct KindName<ObjectVar*> {
    static std::string get() { return "ObjectVar"; }
};
template <>
struct KindName<AssetVar*> {
    static std::string get() { return "AssetVar"; }
};
template <>
struct KindName<EnumVar*> {
    static std::string get() { return "EnumVar"; }
};
template <>
struct KindName<ArrayVar*> {
    static std::string get() { return "ArrayVar"; }
};
template <>
struct KindName<AnyVar*> {
    static std::string get() { return "AnyVar"; }
};
template <>
struct KindName<EventRef*> {
    static std::string get() { return "EventRef"; }
};
template <>
struct KindName<OwnerTarget*> {
    static std::string get() { return "OwnerTarget"; }
};
template <>
struct KindName<EventTargetSpec*> {
    static std::string get() { return "EventTargetSpec"; }
};
template <>
struct KindName<engine::Ref<engine::SceneObject>*> {
    static std::string get() { return "object"; }
};
template <class T>
struct KindName<std::vector<T>*> {
    static std::string get() { return "list<" + KindName<T*>::get() + ">"; }
};
}  // namespace

std::string fieldKindName(const FieldRef& ref) {
    return std::visit(
        [](const auto& r) -> std::string {
            using T = std::decay_t<decltype(r)>;
            // The branches not taken are discarded at compile time, which is why EnumField and
            // ObjectRefField need no KindName.
            if constexpr (std::is_same_v<T, EnumField>) return std::string("enum ") + r.info->name;
            else if constexpr (std::is_same_v<T, ObjectRefField>)
                return std::string(r.isComponent ? "component " : "asset ") + r.typeName;
            else return KindName<T>::get();
        },
        ref);
}

}  // namespace fsm
