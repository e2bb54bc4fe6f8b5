/*
 * Reads two named axes on each update, turns them into a scaled vector on the chosen plane and
 * stores the vector, its length and the stick angle. read fetches each value through its own
 * binding, and axis::basisFor supplies the directions that the readings scale. The readings stay
 * in h and v, where the accessors find them until the next update.
 */
#include "game/actions/Input/GetAxisVectorExtended.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/FloatFunctions.h"
#include "game/actions/Input/AxisVector.h"

namespace game {

const fsm::EnumInfo GetAxisVectorExtended::kAxisPlaneInfo = axis::axisPlaneInfo();

void GetAxisVectorExtended::describe(fsm::FieldVisitor& vis) {
    vis.field("horizontalAxis", &horizontalAxis);
    vis.field("verticalAxis", &verticalAxis);
    vis.field("multiplier", &multiplier);
    vis.field("mapToPlane", fsm::enumField(mapToPlane, kAxisPlaneInfo), fsm::required());
    vis.field("relativeTo", &relativeTo);
    vis.field("storeVector", &storeVector, fsm::variableOnly());
    vis.field("storeMagnitude", &storeMagnitude, fsm::variableOnly());
    vis.field("storeAngle", &storeAngle, fsm::variableOnly());
    vis.field("checkAngleIfAxis0", &checkAngleIfAxis0);
    vis.field("useRawAxis", &useRawAxis);
}

// relativeTo is not touched here and keeps its object.
void GetAxisVectorExtended::reset() {
    horizontalAxis = fsm::StringVar(std::string("Horizontal"));
    verticalAxis = fsm::StringVar(std::string("Vertical"));
    multiplier = fsm::FloatVar(1.0f);
    mapToPlane = AxisPlane::XZ;
    storeVector = {};
    storeMagnitude = {};
    storeAngle = {};
    checkAngleIfAxis0 = true;
    useRawAxis = false;
}

float GetAxisVectorExtended::GetInputAxis(std::string_view axisName) const {
    const engine::Input& input = world().input();
    return useRawAxis ? input.getAxisRaw(axisName) : input.getAxis(axisName);
}

float GetAxisVectorExtended::read(const fsm::StringVar& name, engine::AxisBinding& binding) {
    // An axis without a name counts as 0 and its binding is not used, so one axis can be left out.
    if (fsm::isEmpty(name)) return 0.0f;
    const engine::AxisReadings& r = binding.get(world().input(), name.value());
    return useRawAxis ? r.raw : r.smoothed;
}

void GetAxisVectorExtended::update() {
    h = read(horizontalAxis, horizontalBinding_);
    v = read(verticalAxis, verticalBinding_);
    const axis::Basis b = axis::basisFor(static_cast<std::int32_t>(mapToPlane), relativeTo.value());
    // With h = 1, v = 1, multiplier 2 and the XZ plane without an object this gives (2, 0, 2);
    // diagonals are not shortened to the length of a single axis.
    const engine::Vec3 vec = (b.right * h + b.forward * v) * multiplier.value();
    storeVector.setValue(vec);
    // Computed even when storeMagnitude is none, because the angle test below needs it. The angle
    // itself comes from the bare readings, so the plane does not turn it: h = 1, v = 0 gives 90
    // degrees.
    const float length = glm::length(vec);
    if (!storeMagnitude.isNone()) storeMagnitude.setValue(length);
    // Without checkAngleIfAxis0 a zero vector keeps the last direction.
    if (!storeAngle.isNone() && (checkAngleIfAxis0 || length > 0.0f))
        storeAngle.setValue(engine::portable::atan2(h, v) * engine::kRad2Deg);
}

}  // namespace game
