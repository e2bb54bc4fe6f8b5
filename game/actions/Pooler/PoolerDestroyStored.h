#pragma once
// Returns the object a variable holds to its pool, by deactivating it.
#include "fsm/StateAction.h"

namespace game {

class PoolerDestroyStored : public fsm::StateAction {
public:
    FSM_TYPE(PoolerDestroyStored)

    fsm::ObjectVar gameObject;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
