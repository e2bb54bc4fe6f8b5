#pragma once
// Stores where an object lies on the screen of a camera (the main camera when none is given),
// once or in the chosen phase.
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace game {

class GetGameObjectScreenPosition : public FsmStateActionAdvanced {
public:
    FSM_TYPE(GetGameObjectScreenPosition)

    fsm::OwnerTarget gameObject;
    engine::Ref<engine::Camera> camera;
    fsm::Vector2Var v2Result;
    fsm::Vector3Var v3Result;
    fsm::BoolVar normalize;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void OnActionUpdate() override;

    // One measurement.
    void DoGetGameObjectScreenPosition();

private:
    engine::Ref<engine::SceneObject> go;
};

}  // namespace game
