// The animator: states per layer, cross-fades over the source state's normalised time, triggers
// that a transition clears, and the warnings for what the controller lacks.
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include "support/EffectRecorder.h"

namespace {

// A controller with two layers, each starting in its state 0. State lengths are in seconds and
// differ within Base, which makes a mix-up of seconds and normalised time visible.
struct AnimWorld {
    engine::World world;
    engine::AnimatorController controller{"Hero"};
    engine::SceneObject* hero = world.createObject("Hero");
    engine::Animator* animator = hero->addComponent<engine::Animator>();

    AnimWorld() {
        controller.layers = {{"Base", {{"Idle", 2.0f}, {"Run", 0.5f}, {"Jump", 1.0f}}, 0},
                             {"Upper", {{"Rest", 1.0f}, {"Wave", 1.0f}}, 0}};
        // Transitions name their trigger by its index in this list, so reordering it would change
        // which trigger starts which transition.
        controller.triggers = {"Jump", "Wave"};
        // The values are layer, source state, target state, trigger index and fade length, the
        // last as a fraction of the source state. A source of -1 matches any state.
        controller.transitions = {{0, 1, 2, 0, 0.0f},    // Run -> Jump on Jump, at once
                                  {1, -1, 1, 1, 0.5f}};  // any -> Wave on Wave
        animator->controller = &controller;
    }
    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

TEST(Animator, StartsInTheDefaultStatesAndAdvancesInNormalisedTime) {
    AnimWorld w;
    EXPECT_EQ(w.animator->layerCount(), 2);
    EXPECT_EQ(w.animator->currentStateName(0), "Idle");
    EXPECT_EQ(w.animator->currentStateName(1), "Rest");
    w.frames(5);
    EXPECT_NEAR(w.animator->normalizedTime(0), 0.3125f, 1e-5f);  // 0.625 s of a 2 s state
}

TEST(Animator, CrossFadeTakesTheSourceStatesNormalisedTime) {
    struct Case {
        const char* what;
        float duration;   // normalised, of Idle (2 s)
        int framesToEnd;  // frames of 0.125 s until Run is the current state
    };
    const Case cases[] = {{"a quarter of Idle is 0.5 s", 0.25f, 4}, {"zero switches at once", 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimWorld w;
        // The last argument is where Run starts, in its own normalised time. The fade length is
        // measured against Idle: 0.25 of 2 s is 0.5 s, or four frames of 0.125 s.
        w.animator->crossFade("Run", c.duration, 0, 0.5f);
        if (c.framesToEnd > 0) {
            EXPECT_EQ(w.animator->nextStateName(0), "Run");
            // Stops one frame short of the end to show that the source stays the current state for
            // the whole fade, with the target visible just as the next state.
            w.frames(c.framesToEnd - 1);
            EXPECT_EQ(w.animator->currentStateName(0), "Idle");
            w.frames(1);
        }
        EXPECT_EQ(w.animator->currentStateName(0), "Run");
        EXPECT_EQ(w.animator->nextStateName(0), "");
        // Run started at 0.5 and ran during the fade: 0.125 s of a 0.5 s state per frame.
        EXPECT_NEAR(w.animator->normalizedTime(0), 0.5f + 0.25f * static_cast<float>(c.framesToEnd), 1e-4f);
    }
}

TEST(Animator, LayerMinusOneFindsTheFirstLayerWithTheState) {
    AnimWorld w;
    // Leaves out the layer, so the search finds Wave in layer 1 and switches it at once. Base has
    // no such state and must stay in Idle.
    w.animator->crossFade("Wave", 0.0f);
    EXPECT_EQ(w.animator->currentStateName(1), "Wave");
    EXPECT_EQ(w.animator->currentStateName(0), "Idle");
}

TEST(Animator, TriggerStaysSetUntilATransitionUsesIt) {
    AnimWorld w;
    w.animator->setTrigger("Jump");
    w.frames(2);  // Idle has no transition on Jump
    EXPECT_TRUE(w.animator->isTriggerSet("Jump"));
    // A zero fade makes Run current right away, and the trigger still waiting from before fires
    // Run's transition in the next frame. That transition takes no time either, so one frame is
    // enough to reach Jump.
    w.animator->crossFade("Run", 0.0f, 0);
    w.frames(1);
    EXPECT_FALSE(w.animator->isTriggerSet("Jump"));
    EXPECT_EQ(w.animator->currentStateName(0), "Jump");
    w.animator->setTrigger("Wave");  // from any state, fading over half of Rest
    w.frames(1);
    EXPECT_FALSE(w.animator->isTriggerSet("Wave"));
    EXPECT_EQ(w.animator->nextStateName(1), "Wave");
    // The fade lasts half of Rest's 1 s, or four frames, and the frame that started it counts as
    // the first. After two more it is still running, and the next one completes it.
    w.frames(2);
    EXPECT_EQ(w.animator->currentStateName(1), "Rest");
    w.frames(1);
    EXPECT_EQ(w.animator->currentStateName(1), "Wave");
}

TEST(Animator, WarnsAboutWhatTheControllerLacks) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the animator is
        // handed in, as each case gets a fresh world.
        void (*call)(engine::Animator&);
        const char* warning;
    };
    const Case cases[] = {
        {"unknown state", [](engine::Animator& a) { a.crossFade("Fly", 0.1f, 0); },
         "Animator on \"Hero\": no state \"Fly\" in layer Base; cross-fade ignored"},
        {"unknown state in any layer", [](engine::Animator& a) { a.crossFade("Fly", 0.1f); },
         "Animator on \"Hero\": no state \"Fly\" in any layer; cross-fade ignored"},
        {"no such layer", [](engine::Animator& a) { a.crossFade("Run", 0.1f, 5); },
         "Animator on \"Hero\": no layer 5; cross-fade to \"Run\" ignored"},
        {"unknown trigger", [](engine::Animator& a) { a.setTrigger("Duck"); },
         "Animator on \"Hero\": no trigger parameter \"Duck\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimWorld w;
        c.call(*w.animator);
        EXPECT_TRUE(w.world.log().contains(c.warning));
        // A request that is ignored must leave no trace: no switch and no fade under way.
        EXPECT_EQ(w.animator->currentStateName(0), "Idle");
        EXPECT_EQ(w.animator->nextStateName(0), "");
    }
    AnimWorld bare;
    // The constructor has already set a controller, so it is taken away again here. Without one,
    // the trigger call warns instead of failing, and the layer count is 0.
    bare.animator->controller = nullptr;
    bare.animator->setTrigger("Jump");
    EXPECT_TRUE(bare.world.log().contains("Animator on \"Hero\" has no controller; trigger \"Jump\" ignored"));
    EXPECT_EQ(bare.animator->layerCount(), 0);
}

TEST(Animator, NotesCrossFadesTriggersAndArrivals) {
    AnimWorld w;
    // Created before the calls below, because the first two notes are made during those calls and
    // not in the frame.
    testing_support::EffectRecorder fx(w.world);
    w.animator->crossFade("Run", 0.05f, 0);  // 0.1 s: done in the first frame
    w.animator->setTrigger("Wave");
    w.frames(1);
    // The order shows how a frame proceeds: the transition set off by the trigger in Upper is
    // noted before Base's arrival in Run. Wave has no arrival note, since its fade takes 0.5 s and
    // just one frame of 0.125 s has run.
    const std::vector<std::string> want = {"Hero: cross-fade Idle -> Run over 0.05 (layer Base)",
                                           "Hero: trigger Wave set", "Hero: trigger Wave: Rest -> Wave (layer Upper)",
                                           "Hero: in Run (layer Base)"};
    EXPECT_EQ(fx.notes, want);
}

}  // namespace
