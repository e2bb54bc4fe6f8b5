#pragma once
// Sets an object (optionally with every descendant) active or inactive while a gate is true, and can
// set the opposite state when the state is left.
#include "fsm/StateAction.h"

namespace game {

class ActivateGameObjectIfBool : public fsm::StateAction {
public:
    FSM_TYPE(ActivateGameObjectIfBool)

    fsm::OwnerTarget gameObject;
    fsm::BoolVar activate;
    fsm::BoolVar recursive;
    bool resetOnExit = false;
    bool everyFrame = false;
    fsm::BoolVar IfBool;
    // Working state: the last object this action set; kept across visits of the state.
    engine::Ref<engine::SceneObject> activatedGameObject;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;
    void exit() override;

    void DoActivateGameObject();
    // Sets the object and, depth first in child order, every descendant.
    static void SetActiveRecursively(engine::SceneObject* go, bool state);
};

}  // namespace game
