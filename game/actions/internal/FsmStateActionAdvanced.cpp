/*
 * Routes the three update hooks through one check, phase, so that a derived action's
 * OnActionUpdate runs in the hook updateType names.
 */
#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace game {

// The numbers must match FrameUpdateSelector: 1 is late update and 2 fixed update, the reverse of
// GetTransformVelocity's own enum.
const fsm::EnumInfo kFrameUpdateSelectorInfo{"FrameUpdateSelector",
                                             {{"OnUpdate", 0}, {"OnLateUpdate", 1}, {"OnFixedUpdate", 2}}};

void FsmStateActionAdvanced::describe(fsm::FieldVisitor& v) {
    v.field("everyFrame", &everyFrame, {.tooltip = "Repeat every frame.", .section = "Update type"});
    v.field("updateType", fsm::enumField(updateType, kFrameUpdateSelectorInfo));
}

void FsmStateActionAdvanced::reset() {
    everyFrame = false;
    updateType = FrameUpdateSelector::OnUpdate;
}

// Late and fixed updates are asked for here; OnUpdate needs no request.
void FsmStateActionAdvanced::preprocess() {
    if (updateType == FrameUpdateSelector::OnFixedUpdate) requestFixedUpdate();
    if (updateType == FrameUpdateSelector::OnLateUpdate) requestLateUpdate();
}

void FsmStateActionAdvanced::phase(FrameUpdateSelector which) {
    if (updateType == which) OnActionUpdate();
    if (!everyFrame) finish();
}

void FsmStateActionAdvanced::fixedUpdate() { phase(FrameUpdateSelector::OnFixedUpdate); }
void FsmStateActionAdvanced::update() { phase(FrameUpdateSelector::OnUpdate); }
void FsmStateActionAdvanced::lateUpdate() { phase(FrameUpdateSelector::OnLateUpdate); }

}  // namespace game
