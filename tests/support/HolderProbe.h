#pragma once
// An action with two plain holders and one that must name a variable, for holder and binding tests.
#include "fsm/StateAction.h"

namespace testing_support {

class HolderProbe : public fsm::StateAction {
public:
    FSM_TYPE(HolderProbe)
    fsm::FloatVar number;
    fsm::IntVar count;
    fsm::FloatVar output;  // must name a variable
    void describe(fsm::FieldVisitor& v) override {
        v.field("number", &number);
        v.field("count", &count);
        v.field("output", &output, fsm::variableOnly());
    }
};

}  // namespace testing_support
