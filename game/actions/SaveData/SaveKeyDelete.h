#pragma once
// Removes a key from the save cache; a key that is not there is no error. Always once.
#include "fsm/StateAction.h"

namespace game {

class SaveKeyDelete : public fsm::StateAction {
public:
    FSM_TYPE(SaveKeyDelete)

    fsm::StringVar key;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
