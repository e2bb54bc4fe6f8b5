// Cross-fade behind a gate: the values passed for none, the gate, the cache kept between visits
// and the runtime's warning for a target without an animator.
#include "game/actions/Animator/AnimatorCrossFadeIfBool.h"

#include <gtest/gtest.h>

#include "support/EffectRecorder.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Drives a gated cross-fade action in a small state machine and checks what reaches the animator.
// The fixture puts the action in the entered state, with an Animator on the owner unless a test
// leaves it out. Tests change the action's fields or the gate variable before begin(), then read
// the animator's current and next states, the recorded notes or the world log. Two tests add a
// second state and a "back" event, so that one action instance is entered twice and its kept
// animator shows.
struct CrossFadeFixture {
    MachineFixture f;
    engine::AnimatorController controller{"Hero"};
    engine::Animator* animator = nullptr;
    game::AnimatorCrossFadeIfBool* action = nullptr;

    explicit CrossFadeFixture(bool withAnimator = true) {
        // Run is on layers 0 and 2 but Wave only on layer 1, so a test can tell which layer was
        // searched. The first state of each layer is the one playing at the start.
        controller.layers = {{"Base", {{"Idle", 1.0f}, {"Run", 0.5f}}, 0},
                             {"Top", {{"Rest", 1.0f}, {"Wave", 1.0f}}, 0},
                             {"Face", {{"Calm", 1.0f}, {"Run", 1.0f}}, 0}};
        if (withAnimator) {
            animator = f.owner->addComponent<engine::Animator>();
            // The animator holds the address of this fixture's own controller, so the fixture has
            // to stay in place while the machine runs.
            animator->controller = &controller;
        }
        f.var("gate", fsm::VarKind::Bool);
        // The gate starts open; a test that wants it closed sets it to false before begin().
        f.value<bool>("gate") = true;
        action = &f.add<game::AnimatorCrossFadeIfBool>();
        action->stateName = std::string("Run");
        action->IfBool = fsm::BoolVar::named("gate");
    }
};

TEST(AnimatorCrossFadeIfBool, ResetValues) {
    game::AnimatorCrossFadeIfBool a;
    // Set before reset() so that the last check can tell a field left alone from one put back to
    // false.
    a.IfBool = true;
    a.reset();
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_TRUE(a.stateName.isUnset());
    EXPECT_EQ(a.transitionDuration.value(), 1.0f);
    EXPECT_TRUE(a.layer.isNone());
    EXPECT_TRUE(a.normalizedTime.isNone());
    EXPECT_TRUE(a.IfBool.value());  // not touched by reset
}

TEST(AnimatorCrossFadeIfBool, PassesLayerAndStartTimeOrTheirNoneValues) {
    struct Case {
        const char* what;
        const char* state;
        bool layerNone;
        int layer;
        bool timeNone;
        float time;
        int fadingLayer;   // where the fade shows
        const char* note;  // no "from": the start time was negative infinity, not 0
    };
    const Case cases[] = {
        // Only the second layer has Wave: layer -1 finds it there, layer 0 would not.
        {"none gives -1 and negative infinity", "Wave", true, 0, true, 0, 1,
         "Owner: cross-fade Rest -> Wave over 0.5 (layer Top)"},
        {"2 and 0.5", "Run", false, 2, false, 0.5f, 2, "Owner: cross-fade Calm -> Run over 0.5 (layer Face, from 0.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrossFadeFixture x;
        testing_support::EffectRecorder fx(x.f.world);
        x.action->stateName = std::string(c.state);
        x.action->transitionDuration = 0.5f;
        // For a none case the field is left as the new action has it, so the 0 in the table is
        // only filler there.
        if (!c.layerNone) x.action->layer = c.layer;
        if (!c.timeNone) x.action->normalizedTime = c.time;
        x.f.begin();
        EXPECT_TRUE(x.action->finished());
        // The whole list is compared, so a second fade or a stray note would fail as well.
        EXPECT_EQ(fx.notes, std::vector<std::string>{c.note});
        // The fade lasts 0.5 and no frame has run since enter, so the target is still the next
        // state and not yet the current one.
        EXPECT_EQ(x.animator->nextStateName(c.fadingLayer), c.state);
        EXPECT_EQ(x.f.world.log().count(engine::LogLevel::Warning), 0);
    }
}

TEST(AnimatorCrossFadeIfBool, GateFalseStartsNothingAndFinishes) {
    CrossFadeFixture x;
    x.f.value<bool>("gate") = false;
    x.f.begin();
    EXPECT_TRUE(x.action->finished());
    // An empty next name means that no fade is under way; the Idle check below rules out an
    // immediate jump too.
    EXPECT_EQ(x.animator->nextStateName(0), "");
    EXPECT_EQ(x.animator->currentStateName(0), "Idle");
}

TEST(AnimatorCrossFadeIfBool, MissingAnimatorWarnsAndFinishesEvenWithTheGateFalse) {
    // The warning is expected for both gate values, which shows that the animator is looked up
    // before the gate is tested.
    for (bool gate : {true, false}) {
        SCOPED_TRACE(gate);
        CrossFadeFixture x(false);
        x.f.value<bool>("gate") = gate;
        x.f.begin();
        EXPECT_TRUE(x.action->finished());
        EXPECT_TRUE(x.f.world.log().contains("Missing component: Animator on: Owner"));
    }
}

TEST(AnimatorCrossFadeIfBool, KeepsTheAnimatorBetweenVisitsAndLooksAgainWhenTheTargetChanges) {
    CrossFadeFixture x;
    auto* other = x.f.object("Other");
    auto* otherAnimator = other->addComponent<engine::Animator>();
    otherAnimator->controller = &x.controller;
    x.f.var("target", fsm::VarKind::Object);
    // The first visit targets the owner, so x.animator is the one kept until the variable changes.
    x.f.value<fsm::ObjectRef>("target") = x.f.owner;
    x.action->gameObject.option = fsm::OwnerTarget::SpecifyObject;
    x.action->gameObject.gameObject = fsm::ObjectVar::named("target");
    // A duration of 0 switches at once, so the current state can be read straight after enter.
    x.action->transitionDuration = 0.0f;
    fsm::State& again = x.f.machine().addState("Again");
    // Finishing leads to Again and "back" returns to the tested state, which makes the second
    // visit to the same action.
    x.f.state->addTransition(fsm::events(x.f.world).finished(), &again);
    again.addTransition(x.f.machine().declareEvent("back"), x.f.state);
    x.f.begin();
    EXPECT_EQ(x.animator->currentStateName(0), "Run");
    // Takes the first animator off Run, so a second visit that still used it would show up as Run
    // instead of Idle.
    x.animator->crossFade("Idle", 0.0f, 0);
    x.f.value<fsm::ObjectRef>("target") = other;
    x.f.machine().sendEvent(x.f.machine().declareEvent("back"));
    x.f.frame();
    EXPECT_EQ(otherAnimator->currentStateName(0), "Run");
    EXPECT_EQ(x.animator->currentStateName(0), "Idle");
}

TEST(AnimatorCrossFadeIfBool, LooksAgainOnTheNextVisitWhileNothingIsCached) {
    CrossFadeFixture x(false);
    x.action->transitionDuration = 0.0f;
    fsm::State& again = x.f.machine().addState("Again");
    x.f.state->addTransition(fsm::events(x.f.world).finished(), &again);
    again.addTransition(x.f.machine().declareEvent("back"), x.f.state);
    x.f.begin();
    // The first visit finds no animator, warns once and still finishes, which lets the machine
    // move on to Again.
    EXPECT_EQ(x.f.world.log().count(engine::LogLevel::Warning), 1);
    auto* late = x.f.owner->addComponent<engine::Animator>();
    late->controller = &x.controller;
    x.f.machine().sendEvent(x.f.machine().declareEvent("back"));
    x.f.frame();
    EXPECT_EQ(late->currentStateName(0), "Run");
    // The count stays at 1: the earlier miss was not remembered, and the second visit found the
    // late animator without warning again.
    EXPECT_EQ(x.f.world.log().count(engine::LogLevel::Warning), 1);
}

}  // namespace
