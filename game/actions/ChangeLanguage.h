#pragma once
// Switches the game's language to the entry at index `value` of the localisation package's list,
// and stays active until the state is left. An index outside the list loads nothing and warns.
#include <cstdint>

#include "fsm/StateAction.h"

namespace game {

class ChangeLanguage : public fsm::StateAction {
public:
    FSM_TYPE(ChangeLanguage)

    std::int32_t value = 0;

    void describe(fsm::FieldVisitor& v) override;
    void enter() override;
};

}  // namespace game
