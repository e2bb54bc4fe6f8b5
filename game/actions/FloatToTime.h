#pragma once
// Shows a number of seconds as minutes and seconds ("01:05") on every frame.
#include "fsm/StateAction.h"

namespace game {

class FloatToTime : public fsm::StateAction {
public:
    FSM_TYPE(FloatToTime)

    fsm::FloatVar time;
    fsm::StringVar timeString;

    void describe(fsm::FieldVisitor& v) override;
    void update() override;
};

}  // namespace game
