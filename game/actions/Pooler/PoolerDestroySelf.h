#pragma once
// Returns the machine's owner to its pool: deactivation is all it takes.
#include "fsm/StateAction.h"

namespace game {

class PoolerDestroySelf : public fsm::StateAction {
public:
    FSM_TYPE(PoolerDestroySelf)
    void enter() override;
};

}  // namespace game
