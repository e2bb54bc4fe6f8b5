/*
 * Cross-fades an animator in a single step on entering: the owner target is resolved to an object,
 * the base class's cache finds the animator on it, and the field values are read once and passed
 * on in one call.
 */
#include "game/actions/Animator/AnimatorCrossFadeIfBool.h"

namespace game {

void AnimatorCrossFadeIfBool::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject,
            {.required = true,
             .tooltip = "The object whose Animator cross-fades.",
             .carries = engine::Animator::kTypeName});
    v.field("stateName", &stateName, {.tooltip = "The name of the state to cross-fade to."});
    v.field("transitionDuration", &transitionDuration,
            {.tooltip = "The length of the cross-fade, in normalised time of the current state."});
    v.field("layer", &layer, {.tooltip = "The layer of the state; none for no particular layer."});
    v.field("normalizedTime", &normalizedTime,
            {.tooltip = "Where the state starts, in normalised time (0 to 1); none when not specified."});
    v.field("IfBool", &IfBool);
}

void AnimatorCrossFadeIfBool::reset() {
    gameObject = fsm::OwnerTarget{};
    stateName = fsm::StringVar{};
    transitionDuration = 1.0f;
    layer = fsm::IntVar::none();
    normalizedTime = fsm::FloatVar::none();
}

void AnimatorCrossFadeIfBool::enter() {
    // The order matters: the lookup must run before the gate is read, since && would otherwise
    // skip it.
    if (updateCache(resolveOwnerTarget(gameObject)) && cachedComponent() && IfBool.value()) {
        // None turns into -1, whereas a layer set to 0 goes through as 0.
        const int l = layer.isNone() ? -1 : layer.value();
        const float start = normalizedTime.isNone() ? engine::Animator::kNoStartTime : normalizedTime.value();
        cachedComponent()->crossFade(stateName.value(), transitionDuration.value(), l, start);
    }
    finish();
}

}  // namespace game
