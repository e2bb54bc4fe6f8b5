/*
 * Tests the gate once per entry, before the inherited pickAndPlay chooses and starts anything.
 */
#include "game/actions/AudioPlayRandomIfBool.h"

namespace game {

void AudioPlayRandomIfBool::describe(fsm::FieldVisitor& v) { describeFields(v, &IfBool); }

void AudioPlayRandomIfBool::enter() {
    if (!IfBool.value()) return;
    pickAndPlay();
}

}  // namespace game
