// The audio source: its own clip and one-shots, the playing flag following the clips' lengths in
// scaled time, and the sounds it notes.
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include "support/EffectRecorder.h"

namespace {

// The speaker and its source are made by initialisers that use world, so world must stay declared
// before them.
struct AudioWorld {
    engine::World world;
    engine::SceneObject* speaker = world.createObject("Speaker");
    engine::AudioSource* source = speaker->addComponent<engine::AudioSource>();
    engine::AudioClip longClip{"Music", 1.0f};
    engine::AudioClip shortClip{"Step", 0.25f};
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

TEST(AudioSource, PlayingFollowsTheClipLengthsInScaledTime) {
    struct Case {
        const char* what;
        bool own;  // play the own clip (else a one-shot)
        float timeScale;
        int frames;  // of 0.1 s after starting
        bool playing;
    };
    // Own-clip rows weigh frames * 0.1 * timeScale against 1 s: 15 frames at half speed give 0.75
    // s, still playing, and 20 give 1 s, where the clip counts as ended. The one-shot gets 0.2 s,
    // then 0.3 s, against its 0.25 s.
    const Case cases[] = {
        {"own clip, half way", true, 1.0f, 5, true},
        {"own clip, at its end", true, 1.0f, 10, false},
        {"own clip, half speed keeps it going", true, 0.5f, 15, true},
        {"own clip, half speed ends later", true, 0.5f, 20, false},
        {"one-shot counts as playing", false, 1.0f, 2, true},
        {"one-shot ends with its clip", false, 1.0f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioWorld w;
        w.world.time().setTimeScale(c.timeScale);
        // A frame runs first, so the clip starts at a scaled time above zero and its end has to be
        // counted from that start.
        w.frames(1);
        if (c.own) {
            w.source->clip = &w.longClip;
            w.source->play();
        } else {
            w.source->playOneShot(&w.shortClip);
        }
        EXPECT_TRUE(w.source->isPlaying());
        w.frames(c.frames);
        EXPECT_EQ(w.source->isPlaying(), c.playing);
    }
}

TEST(AudioSource, OneShotsLeaveTheOwnClipAloneAndOverlap) {
    AudioWorld w;
    w.source->clip = &w.longClip;
    w.source->playOneShot(&w.shortClip, 0.5f);
    w.source->playOneShot(&w.longClip);
    EXPECT_EQ(w.source->clip.get(), &w.longClip);
    EXPECT_FALSE(w.source->ownClipPlaying());
    EXPECT_EQ(w.source->oneShotsPlaying(), 2);
    // 0.3 s outlasts the 0.25 s one-shot but not the 1 s one, which alone keeps isPlaying true
    // after the stop below.
    w.frames(3);
    EXPECT_EQ(w.source->oneShotsPlaying(), 1);
    w.source->stop();  // stops the own clip only
    EXPECT_TRUE(w.source->isPlaying());
}

TEST(AudioSource, NothingPlaysWithoutAClipAndLoopsKeepPlaying) {
    AudioWorld w;
    // With no clip set, and then with a null one-shot, both calls are accepted and start nothing.
    w.source->play();
    w.source->playOneShot(nullptr);
    EXPECT_FALSE(w.source->isPlaying());
    w.source->clip = &w.shortClip;
    w.source->loop = true;
    w.source->play();
    // 3 s is twelve lengths of the short clip, so without the loop it would have ended long
    // before.
    w.frames(30);
    EXPECT_TRUE(w.source->ownClipPlaying());
    w.source->stop();
    EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSource, NotesEachSoundWithClipVolumeAndKind) {
    AudioWorld w;
    testing_support::EffectRecorder fx(w.world);
    w.source->volume = 0.8f;
    w.source->clip = &w.longClip;
    w.source->play();
    w.source->playOneShot(&w.shortClip, 0.5f);
    // Notes come in the order of the calls. A one-shot's volume is its scale times the source's,
    // 0.5 * 0.8 = 0.4.
    const std::vector<std::string> want = {"Speaker: sound Music (own clip), volume 0.8",
                                           "Speaker: sound Step (one-shot), volume 0.4 (scale 0.5 of 0.8)"};
    EXPECT_EQ(fx.notes, want);
}

}  // namespace
