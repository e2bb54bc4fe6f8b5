#pragma once
// Checks a list of bools against their expected values; writes whether all match and sends a pass
// or fail event when the outcome changes within a stay in the state.
#include <cstdint>
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class BoolMultiCondition : public fsm::StateAction {
public:
    FSM_TYPE(BoolMultiCondition)
    static constexpr const char* kTooltip = "Check multiple bool variables for conditions.";

    std::vector<fsm::BoolVar> booleans;
    std::vector<fsm::BoolVar> conditions;
    fsm::EventRef passEvent;
    fsm::EventRef failEvent;
    fsm::BoolVar result;
    bool everyFrame = false;
    bool debug = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    // True when every entry matches; sends the events itself.
    bool DoEvaluate();

private:
    std::int32_t _lastResult = -1;  // -1 none yet this stay, 0 fail, 1 pass
};

}  // namespace game
