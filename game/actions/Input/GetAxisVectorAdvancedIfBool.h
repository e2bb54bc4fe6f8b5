#pragma once
// GetAxisVectorAdvanced with a bool gate on the mobile readings: while mobile input is active and
// IfBool is false, an update writes nothing. Engine axes are never gated.
#include <cstdint>

#include "engine/Input.h"
#include "fsm/StateAction.h"

namespace game {

class GetAxisVectorAdvancedIfBool : public fsm::StateAction {
public:
    FSM_TYPE(GetAxisVectorAdvancedIfBool)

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
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void update() override;

    // The two axes, bound on first use and again only when a name changes.
    engine::AxisBinding horizontalBinding, verticalBinding;
};

}  // namespace game
