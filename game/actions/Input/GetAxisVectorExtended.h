#pragma once
// Turns two engine axis readings into a movement vector on a world plane, optionally relative to an
// object, and stores the vector, its length and the stick angle (degrees from up towards right).
#include <cstdint>
#include <string_view>

#include "engine/Input.h"
#include "fsm/StateAction.h"

namespace game {

class GetAxisVectorExtended : public fsm::StateAction {
public:
    FSM_TYPE(GetAxisVectorExtended)

    enum class AxisPlane : std::int32_t { XZ = 0, XY = 1, YZ = 2 };
    static const fsm::EnumInfo kAxisPlaneInfo;

    fsm::StringVar horizontalAxis;
    fsm::StringVar verticalAxis;
    fsm::FloatVar multiplier;
    AxisPlane mapToPlane = AxisPlane::XZ;
    fsm::ObjectVar relativeTo;
    fsm::Vector3Var storeVector;
    fsm::FloatVar storeMagnitude;
    fsm::FloatVar storeAngle;
    bool checkAngleIfAxis0 = true;
    bool useRawAxis = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void update() override;

    // The raw reading when useRawAxis is on, otherwise the smoothed one (never snapped).
    float GetInputAxis(std::string_view axisName) const;

    // The last readings.
    float lastHorizontal() const { return h; }
    float lastVertical() const { return v; }

private:
    float read(const fsm::StringVar& name, engine::AxisBinding& binding);
    float h = 0.0f;
    float v = 0.0f;
    engine::AxisBinding horizontalBinding_, verticalBinding_;  // bound once, as holders are
};

}  // namespace game
