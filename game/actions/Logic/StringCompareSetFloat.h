#pragma once
// Writes the float paired with the text that equals a string variable.
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class StringCompareSetFloat : public fsm::StateAction {
public:
    FSM_TYPE(StringCompareSetFloat)

    fsm::StringVar stringVariable;
    std::vector<fsm::StringVar> compareTo;
    std::vector<fsm::FloatVar> setFloatValue;
    fsm::FloatVar Result;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;

    void DoStringSwitch();
};

}  // namespace game
