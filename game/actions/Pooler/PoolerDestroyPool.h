#pragma once
// Destroys a whole pool by name: every object of it (in use or not) and its registry entry.
#include "fsm/StateAction.h"

namespace game {

class PoolerDestroyPool : public fsm::StateAction {
public:
    FSM_TYPE(PoolerDestroyPool)

    fsm::StringVar NameOfThePool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
