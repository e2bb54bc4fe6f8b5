#pragma once
// Moves an object by a translation, once or continuously in the chosen phase.
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace game {

class TranslateAdvanced : public FsmStateActionAdvanced {
public:
    FSM_TYPE(TranslateAdvanced)

    fsm::OwnerTarget gameObject;
    fsm::Vector3Var vector;
    fsm::Vector2Var vector2;
    fsm::FloatVar x;
    fsm::FloatVar y;
    fsm::FloatVar z;
    engine::Space space = engine::Space::Self;
    bool perSecond = true;
    bool realtime = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void OnActionUpdate() override;

    // One move step.
    void DoTranslate();

private:
    // The object whose transform is moved; it lasts from one visit to the next.
    engine::Ref<engine::SceneObject> _transform;
};

}  // namespace game
