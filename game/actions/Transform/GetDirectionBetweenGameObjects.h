#pragma once
// Stores the vector between two objects (from the target towards the first object), its x and y,
// and its length, optionally normalised, once or in the chosen phase.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace game {

class GetDirectionBetweenGameObjects : public FsmStateActionAdvanced {
public:
    FSM_TYPE(GetDirectionBetweenGameObjects)

    fsm::OwnerTarget gameObject;
    fsm::OwnerTarget target;
    engine::Space space = engine::Space::World;
    bool normalize = true;
    fsm::Vector3Var direction;
    fsm::Vector2Var direction2d;
    fsm::FloatVar distance;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void OnActionUpdate() override;
    std::string errorCheck() override;

    // One measurement.
    void ExecuteAction();

private:
    engine::Ref<engine::SceneObject> _source;
    engine::Ref<engine::SceneObject> _target;
    engine::Vec3 _dir{0.0f};
};

}  // namespace game
