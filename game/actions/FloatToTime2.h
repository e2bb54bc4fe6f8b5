#pragma once
// Shows a number of seconds as hours, minutes and seconds ("01h 02m 05s") on every frame.
#include "fsm/StateAction.h"

namespace game {

class FloatToTime2 : public fsm::StateAction {
public:
    FSM_TYPE(FloatToTime2)

    fsm::FloatVar time;
    fsm::StringVar timeString;

    void describe(fsm::FieldVisitor& v) override;
    void update() override;
};

}  // namespace game
