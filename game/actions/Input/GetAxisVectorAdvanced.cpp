#include "game/actions/Input/GetAxisVectorAdvanced.h"

#include <glm/geometric.hpp>

#include "game/actions/Input/AxisVector.h"

namespace game {

const fsm::EnumInfo GetAxisVectorAdvanced::kAxisPlaneInfo = axis::axisPlaneInfo();

void GetAxisVectorAdvanced::describe(fsm::FieldVisitor& v) {
    v.field("horizontalAxis", &horizontalAxis);
    v.field("verticalAxis", &verticalAxis);
    v.field("horizontalAxisMobile", &horizontalAxisMobile);
    v.field("verticalAxisMobile", &verticalAxisMobile);
    v.field("multiplier", &multiplier);
    v.field("mapToPlane", fsm::enumField(mapToPlane, kAxisPlaneInfo), fsm::required());
    v.field("relativeTo", &relativeTo);
    v.field("storeVector", &storeVector, fsm::requiredVariable());
    v.field("getRaw", &getRaw);
    v.field("storeMagnitude", &storeMagnitude, fsm::variableOnly());
    v.field("mobileInputActive", &mobileInputActive);
}

void GetAxisVectorAdvanced::reset() {
    horizontalAxis = fsm::StringVar(std::string("Horizontal"));
    verticalAxis = fsm::StringVar(std::string("Vertical"));
    multiplier = fsm::FloatVar(1.0f);
    mapToPlane = AxisPlane::XZ;
    storeVector = {};
    storeMagnitude = {};
}

void GetAxisVectorAdvanced::update() { run(nullptr); }

void GetAxisVectorAdvanced::run(const fsm::BoolVar* gate) {
    float h = 0.0f;
    float v = 0.0f;
    if (mobileInputActive.value()) {
        if (gate && !gate->value()) return;
        h = horizontalAxisMobile.value();
        v = verticalAxisMobile.value();
    } else {
        const engine::Input& input = world().input();
        const bool raw = getRaw.value();
        auto read = [&](const fsm::StringVar& name) {
            if (fsm::isEmpty(name)) return 0.0f;
            return raw ? axis::snapRaw(input.getAxisRaw(name.value())) : input.getAxis(name.value());
        };
        h = read(horizontalAxis);
        v = read(verticalAxis);
    }
    const axis::Basis b = axis::basisFor(static_cast<std::int32_t>(mapToPlane), relativeTo.value());
    const engine::Vec3 vec = (b.right * h + b.forward * v) * multiplier.value();
    storeVector.setValue(vec);
    if (!storeMagnitude.isNone()) storeMagnitude.setValue(glm::length(vec));
}

}  // namespace game
