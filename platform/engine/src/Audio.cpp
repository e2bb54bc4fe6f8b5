/*
 * Tells what a source is playing from end times alone: play and playOneShot store when a sound
 * ends by the world's clock, and the queries compare that with now, so nothing needs a per-frame
 * update. The own clip is a single slot that play restarts; one-shots overlap freely in a list,
 * and stop does not touch them.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/EffectText.h"
#include "engine/World.h"

namespace engine {

double AudioSource::now() const { return world().time().time(); }

void AudioSource::play() {
    AudioClip* c = clip.get();
    if (!c) {
        playing_ = false;
        return;
    }
    playing_ = true;
    ownEnd_ = now() + c->length;
    const Effects& fx = world().effects();
    if (fx.listened())
        fx.note(gameObject().path(),
                "sound " + c->name() + " (own clip" + (loop ? ", looping" : "") + "), volume " + numberText(volume));
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::playOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    const double t = now();
    // Ended one-shots are dropped only here, so the list may hold stale entries and the readers
    // below test each one again.
    std::erase_if(oneShots_, [t](const OneShot& s) { return !s.clip || s.end <= t; });
    // The volume is fixed now: 0.5 at scale 0.5 stays 0.25 even if the source's volume changes
    // later.
    oneShots_.push_back({oneShot, t + oneShot->length, volume * volumeScale});
    const Effects& fx = world().effects();
    if (fx.listened())
        fx.note(gameObject().path(), "sound " + oneShot->name() + " (one-shot), volume " +
                                         numberText(volume * volumeScale) + " (scale " + numberText(volumeScale) +
                                         " of " + numberText(volume) + ")");
}

bool AudioSource::ownClipPlaying() const {
    if (!playing_ || !clip) return false;
    // A looping clip ignores ownEnd_; once loop is turned off, that end time counts again and may
    // already have passed.
    return loop ? clip->length > 0 : now() < ownEnd_;
}

int AudioSource::oneShotsPlaying() const {
    const double t = now();
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [t](const OneShot& s) { return s.clip && t < s.end; }));
}

bool AudioSource::isPlaying() const { return ownClipPlaying() || oneShotsPlaying() > 0; }

void AudioSource::reportState(StateWriter& out) const {
    if (!playing_ && oneShots_.empty()) return;
    out.value("playing", isPlaying());
    if (ownClipPlaying()) out.value("clipPlaying", clip->name());
    const double t = now();
    bool any = false;
    for (const OneShot& s : oneShots_) {
        if (!s.clip || t >= s.end) continue;
        // Opened at the first live one-shot, so a report has no empty list.
        if (!any) out.beginList("oneShots");
        any = true;
        out.beginObject("");
        out.value("clip", s.clip->name());
        out.value("volume", s.volume);
        out.value("remaining", static_cast<float>(s.end - t));
        out.end();
    }
    if (any) out.end();
}

}  // namespace engine
