#pragma once
// The point of one object's collider bounds nearest to another object's position.
#include "fsm/StateAction.h"

namespace game {

class ClosestPointOnBounds : public fsm::StateAction {
public:
    FSM_TYPE(ClosestPointOnBounds)

    fsm::ObjectVar triggerObject;
    fsm::ObjectVar hitObject;
    fsm::Vector3Var closestPoint;

    void describe(fsm::FieldVisitor& v) override;
    void enter() override;
};

}  // namespace game
