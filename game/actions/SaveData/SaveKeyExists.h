#pragma once
// Whether the save cache holds a key: stores the answer and sends trueEvent or falseEvent. Always
// once.
#include "fsm/StateAction.h"

namespace game {

class SaveKeyExists : public fsm::StateAction {
public:
    FSM_TYPE(SaveKeyExists)

    fsm::StringVar key;
    fsm::BoolVar storeResult;
    fsm::EventRef trueEvent;
    fsm::EventRef falseEvent;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
