#pragma once
// GetAxisVectorAdvanced whose mobile readings are gated by a bool: while mobile input is active and
// the gate is false, an update writes nothing. Engine axes are never gated.
#include "game/actions/Input/GetAxisVectorAdvanced.h"

namespace game {

class GetAxisVectorAdvancedIfBool : public GetAxisVectorAdvanced {
public:
    FSM_TYPE(GetAxisVectorAdvancedIfBool)

    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void update() override;
};

}  // namespace game
