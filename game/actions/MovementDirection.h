#pragma once
// Splits an object's direction of movement into its components along the object's own right and
// forward axes, for instance to drive sideways and forward animation.
#include "engine/Math.h"
#include "fsm/StateAction.h"

namespace game {

class MovementDirection : public fsm::StateAction {
public:
    FSM_TYPE(MovementDirection)

    fsm::ObjectVar go;
    fsm::FloatVar horizontal;
    fsm::FloatVar vertical;

    void describe(fsm::FieldVisitor& v) override;
    void enter() override;
    void update() override;

private:
    engine::Vec3 previousPosition{0.0f};
};

}  // namespace game
