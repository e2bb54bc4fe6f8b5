/*
 * Puts the two gated animator actions into the registry under the category Animator, as one step
 * of registerGameTypes.
 */
#include "game/GameTypes.h"
#include "game/actions/Animator/AnimatorCrossFadeIfBool.h"
#include "game/actions/Animator/SetAnimatorTriggerIfBool.h"

namespace game {

void registerAnimatorTypes(fsm::TypeRegistry& r) {
    r.action<AnimatorCrossFadeIfBool>("Animator");
    r.action<SetAnimatorTriggerIfBool>("Animator");
}

}  // namespace game
