#pragma once
// Turns a horizontal and a vertical reading (engine axes, or two float variables that on-screen
// controls feed) into a movement vector on a world plane, optionally relative to an object such as
// the camera, and stores the vector and its length on every update.
#include <cstdint>

#include "engine/Input.h"
#include "fsm/StateAction.h"

namespace game {

class GetAxisVectorAdvanced : public fsm::StateAction {
public:
    FSM_TYPE(GetAxisVectorAdvanced)

    enum class AxisPlane : std::int32_t { XZ = 0, XY = 1, YZ = 2 };
    static const fsm::EnumInfo kAxisPlaneInfo;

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

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void update() override;

    // The two axes, bound on first use and again only when a name changes.
    engine::AxisBinding horizontalBinding, verticalBinding;
};

}  // namespace game
