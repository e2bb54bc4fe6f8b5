/*
 * Supplies a component and an action whose described fields give the scene loader one target for
 * each kind of value, and the registry that makes both known to it. Each describe() hands the
 * visitor a member's address under the key a scene file uses, so a new member stays out of reach
 * of scene files until it is listed there. The registry is built once and shared by reference, and
 * loadAssets() runs a bare asset list through the loader against it.
 */
#pragma once
// Test-only types: an action with a field of every kind the field descriptions know, and a
// component with plain fields, references and operations, registered in a registry of their own.
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "fsm/Registry.h"
#include "fsm/StateAction.h"
#include "scene/SceneLoader.h"

namespace scene_test {

enum class Plane { XZ = 0, XY = 1, YZ = 2 };
// The numbers must stay equal to the values of Plane, since the names are tied to the enum only
// through them: "XY" is 1 on both sides. Being inline, it is one object for all files that include
// the header, so its address can serve as the enum's identity.
inline const fsm::EnumInfo kPlaneInfo{"TestPlane", {{"XZ", 0}, {"XY", 1}, {"YZ", 2}}};

class TestComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "TestComponent";
    // Returns the same constant that the static name holds, so the name seen on an instance and
    // the one on the type cannot drift apart.
    const char* typeName() const override { return kTypeName; }

    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<TestComponent> other;
    engine::Ref<engine::Sprite> icon;

    // Operations the script calls.
    int launches = 0;
    float lastPower = 0;
    engine::Ref<engine::SceneObject> lastTarget;
    // Counts every call but keeps only the latest arguments, so two calls with equal arguments
    // still show up as launches == 2.
    void Launch(float power, engine::Ref<engine::SceneObject> at) {
        ++launches;
        lastPower = power;
        lastTarget = at;
    }
    // Clears the count alone: after Launch(2, x) and Reset(), launches is 0 while lastPower is
    // still 2 and lastTarget still x.
    void Reset() { launches = 0; }

    int pauses = 0, focusLosses = 0;
    // Counts the pauses and not the resumes: true followed by false leaves pauses at 1. The focus
    // handler below is the mirror image and counts only the calls with false.
    void onApplicationPause(bool paused) override { pauses += paused ? 1 : 0; }
    void onApplicationFocus(bool focused) override { focusLosses += focused ? 0 : 1; }

    void describe(fsm::FieldVisitor& v) {
        v.field("speed", &speed);
        v.field("count", &count);
        v.field("flag", &flag);
        v.field("label", &label);
        v.field("target", &target);
        // A reference to a scene object is passed as it is, but component and asset references go
        // through a wrapper; the one for assets also states the asset type that is wanted.
        v.field("other", fsm::componentRef(other));
        v.field("icon", fsm::assetRef(icon, "Sprite"));
    }
    static void operations(fsm::Operations<TestComponent>& ops) {
        // The strings are the names a script calls the operations by; renaming a method in C++
        // leaves them unchanged.
        ops.add("Launch", &TestComponent::Launch).add("Reset", &TestComponent::Reset);
    }
};

class AllFields : public fsm::StateAction {
public:
    FSM_TYPE(AllFields)

    bool b = false;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
    Plane plane = Plane::XZ;
    engine::Vec2 v2{0.0f};
    engine::Vec3 v3{0.0f};
    engine::Color color;
    fsm::FloatVar floatVar;
    fsm::IntVar intVar;
    fsm::BoolVar boolVar;
    fsm::StringVar stringVar;
    fsm::Vector2Var vector2Var;
    fsm::Vector3Var vector3Var;
    fsm::ColorVar colorVar;
    fsm::RectVar rectVar;
    fsm::QuaternionVar quaternionVar;
    fsm::ObjectVar objectVar;
    fsm::AssetVar assetVar;
    fsm::EnumVar enumVar;
    fsm::ArrayVar arrayVar;
    fsm::AnyVar anyVar;
    fsm::EventRef eventRef;
    fsm::OwnerTarget ownerTarget;
    fsm::EventTargetSpec eventTarget;
    std::vector<fsm::FloatVar> floatList;
    std::vector<fsm::IntVar> intList;
    std::vector<fsm::BoolVar> boolList;
    std::vector<fsm::StringVar> stringList;
    std::vector<fsm::Vector3Var> vector3List;
    std::vector<fsm::ObjectVar> objectList;
    std::vector<fsm::AssetVar> assetList;
    std::vector<fsm::EventRef> eventList;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<TestComponent> component;
    engine::Ref<engine::Sprite> sprite;
    fsm::Vector3Var storeVector;

    // The assignment replaces the whole variable, so enumType has to be set after it and not
    // before; otherwise the link to the TestPlane names would be overwritten.
    void reset() override {
        enumVar = fsm::EnumVar(0);
        enumVar.enumType = &kPlaneInfo;
        storeVector = fsm::Vector3Var();
    }

    void describe(fsm::FieldVisitor& v) override {
        v.field("b", &b);
        v.field("i", &i);
        v.field("f", &f);
        v.field("s", &s);
        // A plain C++ enum carries no names, so the table is passed along with it. enumVar needs
        // no such wrapper because reset() stores the table in the variable itself.
        v.field("plane", fsm::enumField(plane, kPlaneInfo));
        v.field("v2", &v2);
        v.field("v3", &v3);
        v.field("color", &color);
        v.field("floatVar", &floatVar);
        v.field("intVar", &intVar);
        v.field("boolVar", &boolVar);
        v.field("stringVar", &stringVar);
        v.field("vector2Var", &vector2Var);
        v.field("vector3Var", &vector3Var);
        v.field("colorVar", &colorVar);
        v.field("rectVar", &rectVar);
        v.field("quaternionVar", &quaternionVar);
        v.field("objectVar", &objectVar);
        v.field("assetVar", &assetVar);
        v.field("enumVar", &enumVar);
        v.field("arrayVar", &arrayVar);
        v.field("anyVar", &anyVar);
        v.field("eventRef", &eventRef);
        v.field("ownerTarget", &ownerTarget);
        v.field("eventTarget", &eventTarget);
        v.field("floatList", &floatList);
        v.field("intList", &intList);
        v.field("boolList", &boolList);
        v.field("stringList", &stringList);
        v.field("vector3List", &vector3List);
        v.field("objectList", &objectList);
        v.field("assetList", &assetList);
        v.field("eventList", &eventList);
        v.field("object", &object);
        v.field("component", fsm::componentRef(component));
        v.field("sprite", fsm::assetRef(sprite, "Sprite"));
        // Marks a field the action writes to: it has to name a variable, as a literal would leave
        // no place to store the result.
        v.field("storeVector", &storeVector, fsm::variableOnly());
    }
};

inline const fsm::TypeRegistry& testRegistry() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambda fills a local registry, which lets the shared one be const.
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        reg.action<AllFields>("Test");
        reg.component<TestComponent>();
        return reg;
    }();
    return r;
}

// Loads a scene of no objects with the given "assets" array, against the test registry.
inline scene::LoadResult loadAssets(const std::string& assets, engine::World& world) {
    // The argument must be a complete array with its brackets, such as [{"name": "T", "type":
    // "Sprite"}], because it is pasted in unquoted. Diagnostics come back under the name
    // "assets.json".
    return scene::loadSceneText(R"({ "assets": )" + assets + R"(, "objects": [] })", "assets.json", testRegistry(),
                                world);
}

}  // namespace scene_test
