#pragma once
// Sets children found by name or path (and the objects on the path) active or inactive.
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class ActivateGameObjectChildByName : public fsm::StateAction {
public:
    FSM_TYPE(ActivateGameObjectChildByName)

    fsm::OwnerTarget gameObject;
    std::vector<fsm::StringVar> names;
    fsm::BoolVar activate;
    fsm::BoolVar recursive;
    fsm::BoolVar resetOnExit;
    bool everyFrame = false;
    // Working state: every object set since the state was entered, each once, in the order first set.
    std::vector<engine::Ref<engine::SceneObject>> activatedGameObjects;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;
    void exit() override;

    void DoActivateGameObject();

private:
    void searchBelow(engine::SceneObject* node);
    void record(engine::SceneObject* o);
};

}  // namespace game
