#pragma once
// Adds an amount to an int variable of a machine on some object, behind a bool gate tested on
// enter, and copies the new value into a variable of the own machine.
#include <string>

#include "fsm/StateAction.h"

namespace fsm {
class StatecraftFSM;
}

namespace game {

class AddToFsmIntIfBool : public fsm::StateAction {
public:
    FSM_TYPE(AddToFsmIntIfBool)

    fsm::OwnerTarget gameObject;
    fsm::StringVar fsmName;
    fsm::StringVar variableName;
    fsm::IntVar add;
    fsm::IntVar storeResult;
    bool everyFrame = false;
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    void DoAddToFsmInt();

private:
    engine::Ref<engine::SceneObject> goLastFrame;
    engine::Ref<fsm::StatecraftFSM> fsm;
    // The int variable found on fsm's machine for variableName, so updates look nothing up; found
    // again when the machine is looked up again or the name changes. Null: the machine lacks it.
    fsm::Variable* variable_ = nullptr;
    const fsm::StateMachine* variableMachine_ = nullptr;
    std::string variableLookedUp_;
};

}  // namespace game
