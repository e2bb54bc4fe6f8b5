#pragma once
// Sets the children of an object, down to a chosen depth, active or inactive.
#include "fsm/StateAction.h"

namespace game {

class ActivateChildren : public fsm::StateAction {
public:
    FSM_TYPE(ActivateChildren)

    fsm::OwnerTarget gameObject;
    fsm::BoolVar activate;
    fsm::IntVar recursiveDepth;
    bool resetOnExit = false;
    // Working state: the parent resolved at enter.
    engine::Ref<engine::SceneObject> parent;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void exit() override;

    // Sets the object; then, while the depth allows (a negative setting: always), its children.
    void SetActiveRecursively(engine::SceneObject* go, bool state, int depth);

private:
    void setChildren(engine::SceneObject* of, bool state);
};

}  // namespace game
