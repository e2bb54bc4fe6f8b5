#pragma once
// Writes a machine variable into the save cache under a key; the key takes the variable's type.
// Always once. The cache reaches storage when it is committed (SaveFile).
#include "fsm/StateAction.h"

namespace game {

class SaveKeySet : public fsm::StateAction {
public:
    FSM_TYPE(SaveKeySet)

    fsm::StringVar key;
    fsm::AnyVar value;  // bool, int, enum, float, string, vector2 or vector3

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    std::string errorCheck() override;
};

}  // namespace game
