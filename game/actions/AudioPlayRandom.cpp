/*
 * Draws a clip index by weight, finds the target's audio source, starts playback and then watches
 * the source until it falls quiet. enter does the work through pickAndPlay, which leaves the
 * source in audio; update looks only at that reference and never at the clip. Failures to draw an
 * index or to find the object or its source finish the action at once, without the finished event.
 */
#include "game/actions/AudioPlayRandom.h"

#include <algorithm>
#include <span>

namespace game {

void AudioPlayRandom::describeFields(fsm::FieldVisitor& v, fsm::BoolVar* gate) {
    v.field("gameObject", &gameObject,
            {.required = true,
             .tooltip = "The object whose AudioSource plays.",
             .carries = engine::AudioSource::kTypeName});
    v.field("audioClips", &audioClips,
            {.tooltip = "Audio Clips: the candidates; clip i goes with weight i.", .assetType = "AudioClip"});
    v.field("weights", &weights,
            {.tooltip = "The weight of the clip in the same position (0 to 1).", .rangeMin = 0, .rangeMax = 1});
    v.field("volume", &volume,
            {.tooltip = "Playback volume (0 to 1); none keeps the source's volume.", .rangeMin = 0, .rangeMax = 1});
    if (gate) v.field("IfBool", gate);
    v.field("finishedEvent", &finishedEvent, {.tooltip = "Sent when playback has ended."});
}

void AudioPlayRandom::describe(fsm::FieldVisitor& v) { describeFields(v, nullptr); }

void AudioPlayRandom::reset() {
    gameObject = fsm::OwnerTarget{};
    // Three clips and three weights of 1 keep the lists the same length, as errorCheck demands,
    // and favour no clip.
    audioClips.assign(3, fsm::AssetVar{});
    weights.assign(3, fsm::FloatVar(1.0f));
    volume = 1.0f;
    finishedEvent = fsm::EventRef{};
}

std::string AudioPlayRandom::errorCheck() {
    if (audioClips.size() != weights.size())
        return "audioClips and weights are pairs: " + std::to_string(audioClips.size()) + " clips, " +
               std::to_string(weights.size()) + " weights";
    return {};
}

void AudioPlayRandom::enter() { pickAndPlay(); }

void AudioPlayRandom::pickAndPlay() {
    if (audioClips.empty()) return;
    // Only whole pairs take part when the lists differ in length.
    const std::size_t pairs = std::min(audioClips.size(), weights.size());
    // The span ends at the shorter list, so the index is valid in both: with 3 clips and 2
    // weights, clip 2 is never a candidate. A negative index means that no clip was drawn.
    const int i = randomWeightedIndex(std::span<const fsm::FloatVar>(weights.data(), pairs));
    if (i < 0) {
        finish();
        return;
    }
    engine::SceneObject* target = resolveOwnerTarget(gameObject);
    if (!target || !engine::Ref<engine::SceneObject>(target)) {
        finish();
        return;
    }
    audio = target->getComponent<engine::AudioSource>();
    engine::AudioSource* source = audio.get();
    if (!source) {
        finish();
        return;
    }
    const fsm::AssetVar& slot = audioClips[static_cast<std::size_t>(i)];
    if (slot.isUnset()) {
        source->play();
        // A none volume leaves the source's own setting alone here, whereas the one-shot below
        // takes 1.
        if (!volume.isNone()) source->volume = volume.value();
        return;
    }
    auto* clip = dynamic_cast<engine::AudioClip*>(slot.value().get());
    if (!clip) return;  // no clip in the slot: nothing plays
    source->playOneShot(clip, volume.isNone() ? 1.0f : volume.value());
}

void AudioPlayRandom::update() {
    engine::AudioSource* source = audio.get();
    if (!source) {
        finish();
        return;
    }
    // With no event to send there is nothing to wait for, so the action ends on its first update;
    // the sound is not stopped.
    if (finishedEvent.empty()) {
        finish();
        return;
    }
    if (source->isPlaying()) {
        // Carries volume changes over to the source during playback, writing only when the two
        // differ.
        if (!volume.isNone() && volume.value() != source->volume) source->volume = volume.value();
        return;
    }
    sendEvent(finishedEvent);
    finish();
}

}  // namespace game
