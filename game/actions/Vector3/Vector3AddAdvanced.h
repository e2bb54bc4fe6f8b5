#pragma once
// Adds a vector to a 3D vector variable, once or continuously, in the chosen phase.
#include "fsm/StateAction.h"
#include "game/actions/internal/StatecraftActionsUtils.h"

namespace game {

class Vector3AddAdvanced : public fsm::StateAction {
public:
    FSM_TYPE(Vector3AddAdvanced)

    fsm::Vector3Var vector3Variable;
    fsm::Vector3Var addVector;
    bool everyFrame = false;
    StatecraftActionsUtils::EveryFrameUpdateSelector updateType =
        StatecraftActionsUtils::EveryFrameUpdateSelector::OnUpdate;
    bool perSecond = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void preprocess() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

    // One addition.
    void DoVector3Add();

private:
    void phase(StatecraftActionsUtils::EveryFrameUpdateSelector which);
};

}  // namespace game
