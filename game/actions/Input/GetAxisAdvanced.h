#pragma once
// Stores one input reading (an engine axis, or a float variable that an on-screen control feeds),
// scaled and optionally negated, once or on every update.
#include "engine/Input.h"
#include "fsm/StateAction.h"

namespace game {

class GetAxisAdvanced : public fsm::StateAction {
public:
    FSM_TYPE(GetAxisAdvanced)

    fsm::StringVar axisName;
    fsm::FloatVar axisMobile;
    fsm::FloatVar multiplier;
    fsm::BoolVar invert;
    fsm::FloatVar store;
    fsm::BoolVar getRaw;
    fsm::BoolVar mobileInputActive;
    bool everyFrame = true;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    void DoGetAxis();

private:
    engine::AxisBinding axis_;  // bound on first use, again only when the name changes
};

}  // namespace game
