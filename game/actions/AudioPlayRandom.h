#pragma once
// Plays one clip picked at random by weight on the target's audio source and, with a finished
// event, follows the playback and sends the event once the source has gone quiet.
//
// audioClips and weights are pairs: clip i goes with weight i. A slot that holds no variable at
// all plays the source's own clip; a slot with a value plays it as a one-shot (a value that is
// no clip plays nothing).
#include <vector>

#include "engine/Audio.h"
#include "fsm/StateAction.h"

namespace game {

class AudioPlayRandom : public fsm::StateAction {
public:
    FSM_TYPE(AudioPlayRandom)

    fsm::OwnerTarget gameObject;
    std::vector<fsm::AssetVar> audioClips;
    std::vector<fsm::FloatVar> weights;
    fsm::FloatVar volume;
    fsm::EventRef finishedEvent;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;
    std::string errorCheck() override;

    // The source the last enter that reached it found (empty when that object had none).
    engine::AudioSource* audioSource() const { return audio.get(); }

protected:
    // The fields in declaration order; a gate, when given, goes between volume and finishedEvent.
    void describeFields(fsm::FieldVisitor& v, fsm::BoolVar* gate);
    // Enter after the gate: pick, resolve, play.
    void pickAndPlay();

private:
    // Working state, kept across runs: enter does not clear it.
    engine::Ref<engine::AudioSource> audio;
};

}  // namespace game
