#pragma once
// AudioPlayRandom behind a gate: while IfBool is false on entering, nothing is picked or played
// and the action does not finish in enter; its update follows the source as AudioPlayRandom's does.
#include "game/actions/AudioPlayRandom.h"

namespace game {

class AudioPlayRandomIfBool : public AudioPlayRandom {
public:
    FSM_TYPE(AudioPlayRandomIfBool)

    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void enter() override;
};

}  // namespace game
