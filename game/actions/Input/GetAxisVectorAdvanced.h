#pragma once
// Turns a horizontal and a vertical reading (engine axes, or two float variables that on-screen
// controls feed) into a movement vector on a world plane, optionally relative to an object such as
// the camera, and stores the vector and its length on every update.
#include <cstdint>

#include "engine/Input.h"
#include "fsm/StateAction.h"
#include "game/actions/Input/AxisVector.h"

namespace game {

class GetAxisVectorAdvanced : public fsm::StateAction, public axis::AdvancedVectorFields<GetAxisVectorAdvanced> {
public:
    FSM_TYPE(GetAxisVectorAdvanced)

    static const fsm::EnumInfo kAxisPlaneInfo;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void update() override;
};

}  // namespace game
