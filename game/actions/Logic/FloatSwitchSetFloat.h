#pragma once
// Writes the value paired with the first upper bound that a float lies below.
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class FloatSwitchSetFloat : public fsm::StateAction {
public:
    FSM_TYPE(FloatSwitchSetFloat)

    fsm::FloatVar floatVariable;
    std::vector<fsm::FloatVar> lessThan;
    std::vector<fsm::FloatVar> setFloatValue;
    fsm::FloatVar Result;
    bool everyFrame = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    void DoFloatSwitch();
};

}  // namespace game
