// Random audio: the weighted pick through the runtime's seeded random index, one-shots against the
// source's own clip, the volume rules, finishedEvent, the gate and the source kept across runs.
#include "game/actions/AudioPlayRandom.h"

#include <gtest/gtest.h>

#include "game/actions/AudioPlayRandomIfBool.h"
#include "support/EffectRecorder.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using testing_support::EffectRecorder;
using testing_support::EventRecorder;
using testing_support::MachineFixture;

namespace {

// Plays weighted random clips from a state's action and checks what sounds, at which volume and
// when the action ends. The fixture gives the owner a source with its own clip, fills three clip
// slots and routes the "ended" event to a Done state. Tests set weights, volume, target or event
// before begin(), then step frames of 0.1 s while recorders collect sounds and events. Being a
// template, the fixture also serves the gated variant, which the last two tests compare with the
// plain action.
template <class A = game::AudioPlayRandom>
struct AudioFixture {
    MachineFixture f;
    engine::AudioClip own{"Own", 0.5f};
    engine::AudioClip clips[3] = {engine::AudioClip{"Step1", 0.25f}, engine::AudioClip{"Step2", 0.25f},
                                  engine::AudioClip{"Step3", 0.25f}};
    // Members are initialised in declaration order, so f has to stay above this line and the next,
    // which both use it.
    engine::AudioSource* source = f.owner->addComponent<engine::AudioSource>();
    fsm::State& done = f.machine().addState("Done");
    A* action = nullptr;

    AudioFixture() {
        // The frame length fixes the counts in these tests: a clip of 0.25 s is over in the third
        // frame, at 0.3 s.
        f.dt = 0.1f;
        source->clip = &own;
        action = &f.add<A>();
        // Assigns into existing slots and does not grow the list, so the action must already hold
        // three. The slots point at the fixture's own clips, which therefore have to outlive the
        // run.
        for (int i = 0; i < 3; ++i)
            action->audioClips[static_cast<std::size_t>(i)] = fsm::AssetVar(fsm::AssetRef(&clips[i]));
        f.state->addTransition(f.machine().declareEvent("ended"), &done);
    }
    // Replaces the weights only. The clip list keeps its length, so a caller that passes another
    // count than three must adjust the clips as well to keep the pairs.
    void weights(std::vector<float> w) {
        action->weights.clear();
        for (float x : w) action->weights.emplace_back(x);
    }
};

TEST(AudioPlayRandom, ResetValues) {
    game::AudioPlayRandom a;
    a.reset();
    ASSERT_EQ(a.audioClips.size(), 3u);
    ASSERT_EQ(a.weights.size(), 3u);
    for (const auto& c : a.audioClips) EXPECT_TRUE(c.isUnset());
    for (const auto& w : a.weights) EXPECT_EQ(w.value(), 1.0f);
    EXPECT_EQ(a.volume.value(), 1.0f);
    EXPECT_FALSE(a.volume.isNone());
    EXPECT_TRUE(a.finishedEvent.empty());
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_EQ(a.errorCheck(), "");
    // One weight short breaks the pairing, and the message reports both counts.
    a.weights.pop_back();
    EXPECT_EQ(a.errorCheck(), "audioClips and weights are pairs: 3 clips, 2 weights");
}

TEST(AudioPlayRandom, WeightsGiveTheShareOfSeededPicks) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        std::vector<double> shares;
        double tolerance;
    };
    // The tolerance of 0 in the second row means that a slot of weight 0 may not be picked even
    // once in 30000 draws. The other rows allow for the scatter of random draws.
    const Case cases[] = {
        {"1, 1, 1: a third each", {1, 1, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, 0.02 / 3},
        {"1, 0, 0: always the first", {1, 0, 0}, {1, 0, 0}, 0},
        {"0.2, 0.6, 0.2", {0.2f, 0.6f, 0.2f}, {0.2, 0.6, 0.2}, 0.01},
    };
    const int picks = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFixture<> x;
        x.weights(c.weights);
        for (auto& clip : x.clips) clip.length = 0;  // quiet at once, so the one-shot list stays short
        // A fixed seed repeats the same draws in every run, so the narrow tolerances cannot fail
        // by chance. It comes before begin() because the first pick is made on entering.
        fsm::runtime(x.f.world).seed(1);
        // finishedEvent unset: each visit ends at its first update and the state enters again.
        x.f.state->addTransition(fsm::events(x.f.world).finished(), x.f.state);
        EffectRecorder fx(x.f.world);
        x.f.begin();
        // begin() makes the first pick and each frame one more, hence one frame fewer than picks.
        // The sum below confirms that no visit was silent or played twice.
        x.f.frame(picks - 1);
        const int counts[3] = {fx.count("sound Step1"), fx.count("sound Step2"), fx.count("sound Step3")};
        EXPECT_EQ(counts[0] + counts[1] + counts[2], picks);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(counts[i] / static_cast<double>(picks), c.shares[static_cast<std::size_t>(i)], c.tolerance)
                << i;
        }
    }
}

TEST(AudioPlayRandom, EnterFinishesOnlyWhenNothingCouldBePlayed) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        bool emptyList;
        int target;  // 0 owner, 1 an object without a source, 2 nothing
        bool finishedInEnter;
        const char* sound;  // "" for none
    };
    // What ends the action in enter is a missing source or weights that are all 0. An empty list
    // does not: that action is still active after enter and finishes at the next update.
    const Case cases[] = {
        {"plays and stays", {1, 1, 1}, false, 0, false, "sound Step"},
        {"all weights 0", {0, 0, 0}, false, 0, true, ""},
        {"no audio source", {1, 1, 1}, false, 1, true, ""},
        {"target resolves to nothing", {1, 1, 1}, false, 2, true, ""},
        {"empty list: does not finish in enter", {}, true, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFixture<> x;
        x.weights(c.weights);
        if (c.emptyList) x.action->audioClips.clear();
        x.action->finishedEvent = fsm::EventRef("ended");
        if (c.target > 0) {
            // The variable is declared for both special targets but filled only for target 1, so
            // for target 2 it resolves to no object.
            x.f.var("t", fsm::VarKind::Object);
            if (c.target == 1) x.f.value<fsm::ObjectRef>("t") = x.f.object("Quiet");
            x.action->gameObject.option = fsm::OwnerTarget::SpecifyObject;
            x.action->gameObject.gameObject = fsm::ObjectVar::named("t");
        }
        EffectRecorder fx(x.f.world);
        EventRecorder events(x.f.world);
        x.f.begin();
        EXPECT_EQ(x.action->finished(), c.finishedInEnter);
        // The first character of the text tells whether a sound is expected. "sound Step" fits any
        // of the three clips, because equal weights leave the pick open.
        EXPECT_EQ(fx.count("sound"), *c.sound ? 1 : 0);
        if (*c.sound) {
            EXPECT_EQ(fx.count(c.sound), 1);
        }
        x.f.frame();
        // An empty list on the first run has no source to follow: it finishes without the event.
        if (c.emptyList) {
            EXPECT_TRUE(x.action->finished());
        }
        // Checked after the extra frame, so an event sent late by a silent run would be caught
        // too.
        if (!*c.sound) {
            EXPECT_EQ(events.count("FSM:ended"), 0);
        }
    }
}

TEST(AudioPlayRandom, FinishedEventWaitsForPlaybackToEnd) {
    struct Case {
        const char* what;
        bool event;
        int framesActive;  // updates after enter before the action finishes
        bool sent;
    };
    // Clips of 0.25 s at frames of 0.1 s: quiet from the third frame after the one that started it.
    const Case cases[] = {{"unset: finishes at the first update while still sounding", false, 1, false},
                          {"set: stays until quiet, then sends it", true, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFixture<> x;
        if (c.event) x.action->finishedEvent = fsm::EventRef("ended");
        EventRecorder events(x.f.world);
        x.f.frame();  // time moves before the state is entered
        x.f.begin();
        int updates = 0;
        // The limit of 10 ends the loop if the action never finishes; the count check below then
        // fails instead of the test hanging.
        while (!x.action->finished() && updates < 10) {
            x.f.frame();
            ++updates;
            // Only 0.1 s of the 0.25 s has passed, so the source still sounds in both rows. In the
            // first row the action finishes during this same update, which shows that it does not
            // wait for the sound.
            if (updates == 1) {
                EXPECT_TRUE(x.source->isPlaying());
            }
        }
        EXPECT_EQ(updates, c.framesActive);
        EXPECT_EQ(events.count("FSM:ended"), c.sent ? 1 : 0);
        // Done is reachable only through the event here, so the active state confirms that it was
        // sent and also acted upon.
        EXPECT_EQ(x.f.machine().activeStateName(), c.sent ? "Done" : "State");
    }
}

TEST(AudioPlayRandom, VolumeRulesOfEnterAndUpdate) {
    struct Case {
        const char* what;
        bool volumeNone;
        float volume;
        bool ownClip;      // the picked slot holds no variable at all
        const char* note;  // the sound noted in enter
        float sourceAfterEnter;
        float sourceAfterUpdate;
    };
    // A one-shot is scaled by the source: 0.5 of 0.8 gives 0.4, and the source keeps 0.8 until the
    // first update sets it to 0.5. With its own clip the note still says 0.8 while the source
    // reads 0.5 after enter, so the volume is set after the sound has started. A volume of none
    // leaves the source alone in both phases.
    const Case cases[] = {
        {"0.5: one-shot at scale 0.5, then the source held at 0.5", false, 0.5f, false,
         "Owner: sound Step1 (one-shot), volume 0.4 (scale 0.5 of 0.8)", 0.8f, 0.5f},
        {"none: one-shot at the source's volume, never changed", true, 0, false,
         "Owner: sound Step1 (one-shot), volume 0.8 (scale 1 of 0.8)", 0.8f, 0.8f},
        {"own clip: plays the source's clip and sets its volume", false, 0.5f, true,
         "Owner: sound Own (own clip), volume 0.8", 0.5f, 0.5f},
        {"own clip with volume none keeps the volume", true, 0, true, "Owner: sound Own (own clip), volume 0.8", 0.8f,
         0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFixture<> x;
        x.source->volume = 0.8f;
        // All the weight on slot 0 makes the pick certain, so the notes can be compared word for
        // word.
        x.weights({1, 0, 0});
        // A slot that holds no variable selects the source's own clip. That differs from a
        // variable holding a null clip, which plays nothing.
        if (c.ownClip) x.action->audioClips[0] = fsm::AssetVar{};
        x.action->volume = c.volumeNone ? fsm::FloatVar::none() : fsm::FloatVar(c.volume);
        x.action->finishedEvent = fsm::EventRef("ended");
        EffectRecorder fx(x.f.world);
        x.f.begin();
        EXPECT_EQ(fx.notes, std::vector<std::string>{c.note});
        EXPECT_FLOAT_EQ(x.source->volume, c.sourceAfterEnter);
        // Undoes what enter did, so the next check shows the update's own work: 0.5 where it holds
        // the volume, 0.8 where the volume is none.
        x.source->volume = 0.8f;  // someone else turns it up while it plays
        x.f.frame();
        EXPECT_FLOAT_EQ(x.source->volume, c.sourceAfterUpdate);
        EXPECT_FALSE(x.action->finished());
    }
}

TEST(AudioPlayRandom, ASlotWithoutAClipPlaysNothing) {
    AudioFixture<> x;
    x.weights({1, 0, 0});
    // The slot does hold a variable, only with a null clip, so there is no falling back to the
    // source's own clip.
    x.action->audioClips[0] = fsm::AssetVar(fsm::AssetRef(nullptr));
    x.action->finishedEvent = fsm::EventRef("ended");
    EffectRecorder fx(x.f.world);
    EventRecorder events(x.f.world);
    x.f.begin();
    EXPECT_TRUE(fx.notes.empty());
    // A source was found and a slot picked, so enter does not finish the action even though
    // nothing sounds.
    EXPECT_FALSE(x.action->finished());
    x.f.frame();  // the source is quiet: the event follows at once
    EXPECT_EQ(events.count("FSM:ended"), 1);
}

TEST(AudioPlayRandom, AnEnterThatPlaysNothingFollowsTheSourceOfAnEarlierRun) {
    AudioFixture<> x;
    x.weights({1, 0, 0});
    x.action->finishedEvent = fsm::EventRef("ended");
    // Leads from Done back to the tested state, so the same action can be entered again with what
    // it kept.
    x.done.addTransition(x.f.machine().declareEvent("again"), x.f.state);
    EventRecorder events(x.f.world);
    x.f.begin();
    // The first run ends in the third frame; the fourth is a spare one spent in Done.
    x.f.frame(4);  // the first run ends and sends "ended"
    ASSERT_EQ(events.count("FSM:ended"), 1);
    // Second run with an empty list: nothing plays, but the kept source is followed; it is quiet,
    // so the event comes at the first update.
    x.action->audioClips.clear();
    x.action->weights.clear();
    x.f.machine().sendEvent(x.f.machine().declareEvent("again"));
    // The source found in the first run is still held, although the lists are now empty and
    // nothing new was played.
    EXPECT_EQ(x.action->audioSource(), x.source);
    x.f.frame();
    EXPECT_EQ(events.count("FSM:ended"), 2);
    // A source that still sounds (started by someone else) holds the event back.
    x.source->play();
    x.f.machine().sendEvent(x.f.machine().declareEvent("again"));
    // play() started the source's own clip of 0.5 s. After two frames only 0.2 s has passed, so
    // the event has to wait.
    x.f.frame(2);
    EXPECT_EQ(events.count("FSM:ended"), 2);
    // Six frames make 0.6 s, past the end of the clip, so the third event has been sent by now.
    x.f.frame(4);
    EXPECT_EQ(events.count("FSM:ended"), 3);
}

TEST(AudioPlayRandomIfBool, GateFalsePlaysNothingAndTheUpdateFollowsAsUsual) {
    struct Case {
        const char* what;
        bool gate;
        bool event;
        int sounds;
        bool finishedAfterUpdate;
    };
    // In the second row the closed gate leaves the action without a source, so its update has
    // nothing to wait for and finishes without sending the event.
    const Case cases[] = {
        {"gate false, event unset: nothing plays, finishes at the first update", false, false, 0, true},
        {"gate false, event set, no source yet: finishes without the event", false, true, 0, true},
        {"gate true plays", true, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFixture<game::AudioPlayRandomIfBool> x;
        x.f.var("gate", fsm::VarKind::Bool);
        x.f.value<bool>("gate") = c.gate;
        x.action->IfBool = fsm::BoolVar::named("gate");
        if (c.event) x.action->finishedEvent = fsm::EventRef("ended");
        EffectRecorder fx(x.f.world);
        EventRecorder events(x.f.world);
        x.f.begin();
        EXPECT_FALSE(x.action->finished());  // the gate never finishes it in enter
        EXPECT_EQ(fx.count("sound"), c.sounds);
        x.f.frame();
        EXPECT_EQ(x.action->finished(), c.finishedAfterUpdate);
        // Holds for the row with gate true as well, because its event is unset and there is
        // nothing to send.
        EXPECT_EQ(events.count("FSM:ended"), 0);
    }
}

TEST(AudioPlayRandomIfBool, FieldsInDeclarationOrder) {
    // Collects the field names in the order in which describe() visits them. The using declaration
    // keeps the base's other field overloads visible, which the override would otherwise hide.
    struct Names : fsm::FieldVisitor {
        std::vector<std::string> names;
        using fsm::FieldVisitor::field;
        void field(std::string_view n, fsm::FieldRef, const fsm::FieldMeta&) override { names.emplace_back(n); }
    };
    Names plain, gated;
    game::AudioPlayRandom a;
    game::AudioPlayRandomIfBool b;
    a.describe(plain);
    b.describe(gated);
    EXPECT_EQ(plain.names,
              (std::vector<std::string>{"gameObject", "audioClips", "weights", "volume", "finishedEvent"}));
    // The gate comes between volume and finishedEvent, not at the end, so the gated fields are not
    // simply the plain list with one appended.
    EXPECT_EQ(gated.names,
              (std::vector<std::string>{"gameObject", "audioClips", "weights", "volume", "IfBool", "finishedEvent"}));
    // Made true before reset() so that the check can show the gate keeps its value.
    b.IfBool = true;
    b.reset();
    EXPECT_TRUE(b.IfBool.value());
}

}  // namespace
