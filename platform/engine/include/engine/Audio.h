#pragma once
// Sound clips and the source that plays them. Nothing is heard here: a source knows what it plays
// and until when, in scaled time, and notes each sound it starts as an effect.
//
// A source plays its own clip (play, stop) and any number of one-shots over it (playOneShot),
// which leave its own clip alone. It reports playing while its own clip or any one-shot still
// sounds, so a one-shot alone counts as playing.
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/SceneObject.h"

namespace engine {

class AudioClip : public Asset {
public:
    explicit AudioClip(std::string name, float length = 0) : Asset(std::move(name)), length(length) {}
    const char* assetType() const override { return "AudioClip"; }

    float length = 0;  // seconds
};

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    const char* typeName() const override { return kTypeName; }

    AudioSource() { setFramePhases(0); }

    Ref<AudioClip> clip;  // its own clip
    float volume = 1;     // 0..1
    bool loop = false;    // its own clip starts over when it ends

    // Starts the own clip from its beginning (nothing without a clip).
    void play();
    void stop();
    // Plays a clip once over whatever sounds, at volume × volumeScale (nothing without a clip).
    void playOneShot(AudioClip* oneShot, float volumeScale = 1.0f);

    // The own clip or a one-shot still sounds at the current scaled time.
    bool isPlaying() const;
    bool ownClipPlaying() const;
    // One-shots still sounding.
    int oneShotsPlaying() const;

    void reportState(StateWriter& out) const override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        double end = 0;
        float volume = 0;
    };
    double now() const;
    bool playing_ = false;
    double ownEnd_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
