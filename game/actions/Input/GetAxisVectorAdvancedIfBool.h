#pragma once
// GetAxisVectorAdvanced with a bool gate on the mobile readings: while mobile input is active and
// IfBool is false, an update writes nothing. Engine axes are never gated.
#include <cstdint>

#include "engine/Input.h"
#include "fsm/StateAction.h"
#include "game/actions/Input/AxisVector.h"

namespace game {

class GetAxisVectorAdvancedIfBool : public fsm::StateAction,
                                    public axis::AdvancedVectorFields<GetAxisVectorAdvancedIfBool> {
public:
    FSM_TYPE(GetAxisVectorAdvancedIfBool)

    static const fsm::EnumInfo kAxisPlaneInfo;
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void update() override;
};

}  // namespace game
