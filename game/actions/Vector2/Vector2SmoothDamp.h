#pragma once
// Eases a 2D vector variable towards a target on every update and reports the arrival with an
// event and a flag.
#include "engine/Math.h"
#include "fsm/StateAction.h"

namespace game {

class Vector2SmoothDamp : public fsm::StateAction {
public:
    FSM_TYPE(Vector2SmoothDamp)

    fsm::Vector2Var current;
    fsm::Vector2Var target;
    fsm::Vector2Var currentVelocity;
    fsm::FloatVar smoothTime;
    fsm::FloatVar maxSpeed;
    fsm::EventRef done;
    fsm::BoolVar isDone;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    // One smoothing step.
    void DoVector2Damp();

    static bool IsApproximately(float a, float b, float tolerance);

private:
    engine::Vec2 _velocity_cache{0.0f};
    float _velocity_x = 0.0f;
    float _velocity_y = 0.0f;
    engine::Vec2 _cache{0.0f};
    bool _isDone = false;
};

}  // namespace game
