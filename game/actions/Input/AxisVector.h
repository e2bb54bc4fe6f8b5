#pragma once
// What the axis-to-vector actions share: the basis that the two readings scale, and the snapping
// of raw readings.
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/Input.h"
#include "engine/Math.h"
#include "fsm/Fields.h"
#include "fsm/Holders.h"
#include "fsm/Value.h"

namespace game::axis {

// The members every action's own AxisPlane enum has.
inline constexpr std::int32_t kPlaneXZ = 0;
inline constexpr std::int32_t kPlaneXY = 1;
inline constexpr std::int32_t kPlaneYZ = 2;
// A fresh description of those members, for each action's own enum.
fsm::EnumInfo axisPlaneInfo();

struct Basis {
    engine::Vec3 right{0.0f};
    engine::Vec3 forward{0.0f};
};

// World right and forward for a plane, following `relativeTo` when it holds a live object.
// A plane value outside 0..2 gives two zero vectors.
Basis basisFor(std::int32_t plane, const fsm::ObjectRef& relativeTo);

// Raw readings snap to -1, 0 or 1; +-0.15 itself is still 0.
inline float snapRaw(float reading) {
    if (reading > 0.15f) return 1.0f;
    if (reading < -0.15f) return -1.0f;
    return 0.0f;
}

// The eleven fields GetAxisVectorAdvanced and GetAxisVectorAdvancedIfBool share, in declaration
// order. `Action` only makes each action's AxisPlane a type of its own.
template <class Action>
struct AdvancedVectorFields {
    enum class AxisPlane : std::int32_t { XZ = kPlaneXZ, XY = kPlaneXY, YZ = kPlaneYZ };

    fsm::StringVar horizontalAxis;
    fsm::StringVar verticalAxis;
    fsm::FloatVar horizontalAxisMobile;
    fsm::FloatVar verticalAxisMobile;
    fsm::FloatVar multiplier;
    AxisPlane mapToPlane = AxisPlane::XZ;
    fsm::ObjectVar relativeTo;
    fsm::Vector3Var storeVector;
    fsm::BoolVar getRaw;
    fsm::FloatVar storeMagnitude;
    fsm::BoolVar mobileInputActive;

    // Working state, not configuration: the two axes, bound on first use and again only when a
    // name changes.
    engine::AxisBinding horizontalBinding, verticalBinding;
};

// One update of either action; with `gate`, mobile readings are taken only while it is true.
template <class A>
void updateAdvancedVector(AdvancedVectorFields<A>& a, engine::Input& input, const fsm::BoolVar* gate) {
    float h = 0.0f;
    float v = 0.0f;
    if (a.mobileInputActive.value()) {
        if (gate && !gate->value()) return;
        h = a.horizontalAxisMobile.value();
        v = a.verticalAxisMobile.value();
    } else {
        const bool raw = a.getRaw.value();
        auto read = [&](const fsm::StringVar& name, engine::AxisBinding& binding) {
            if (fsm::isEmpty(name)) return 0.0f;
            const engine::AxisReadings& r = binding.get(input, name.value());
            return raw ? snapRaw(r.raw) : r.smoothed;
        };
        h = read(a.horizontalAxis, a.horizontalBinding);
        v = read(a.verticalAxis, a.verticalBinding);
    }
    const Basis b = basisFor(static_cast<std::int32_t>(a.mapToPlane), a.relativeTo.value());
    // The multiplier is read without a none test: a none holder scales by its own value.
    const engine::Vec3 vec = (b.right * h + b.forward * v) * a.multiplier.value();
    a.storeVector.setValue(vec);
    if (!a.storeMagnitude.isNone()) a.storeMagnitude.setValue(glm::length(vec));
}

// The eleven fields, as both actions describe them.
template <class A>
void describeAdvancedVector(AdvancedVectorFields<A>& a, fsm::FieldVisitor& v, const fsm::EnumInfo& planeInfo) {
    v.field("horizontalAxis", &a.horizontalAxis);
    v.field("verticalAxis", &a.verticalAxis);
    v.field("horizontalAxisMobile", &a.horizontalAxisMobile);
    v.field("verticalAxisMobile", &a.verticalAxisMobile);
    v.field("multiplier", &a.multiplier);
    v.field("mapToPlane", fsm::enumField(a.mapToPlane, planeInfo), fsm::required());
    v.field("relativeTo", &a.relativeTo);
    v.field("storeVector", &a.storeVector, fsm::requiredVariable());
    v.field("getRaw", &a.getRaw);
    v.field("storeMagnitude", &a.storeMagnitude, fsm::variableOnly());
    v.field("mobileInputActive", &a.mobileInputActive);
}

// Reset of the two actions; the mobile readings, relativeTo, getRaw and mobileInputActive are left
// as they are.
template <class A>
void resetAdvancedVector(AdvancedVectorFields<A>& a) {
    a.horizontalAxis = fsm::StringVar(std::string("Horizontal"));
    a.verticalAxis = fsm::StringVar(std::string("Vertical"));
    a.multiplier = fsm::FloatVar(1.0f);
    a.mapToPlane = AdvancedVectorFields<A>::AxisPlane::XZ;
    a.storeVector = {};
    a.storeMagnitude = {};
}

}  // namespace game::axis
