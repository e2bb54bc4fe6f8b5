// Trigger behind a gate: the gate is tested first and, while false, keeps the action active.
#include "game/actions/Animator/SetAnimatorTriggerIfBool.h"

#include <gtest/gtest.h>

#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Crosses the gate with the presence of an animator. The two rows without one show the order of
// the tests: a closed gate gives no warning, because the lookup comes after it, and an open gate
// warns and finishes.
TEST(SetAnimatorTriggerIfBool, Cases) {
    struct Case {
        const char* what;
        bool gate;
        bool hasAnimator;
        bool triggerSet;
        bool finished;
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {"gate true sets the trigger and finishes", true, true, true, true, ""},
        {"gate false: no trigger, stays active", false, true, false, false, ""},
        {"gate false without an animator: not even looked up", false, false, false, false, ""},
        {"gate true without an animator: warning, finishes", true, false, false, true,
         "Missing component: Animator on: Owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        engine::AnimatorController controller("Hero");
        controller.layers = {{"Base", {{"Idle", 1.0f}, {"Jump", 1.0f}}, 0}};
        controller.triggers = {"Jump"};
        // Stays null in the rows without an animator, so the trigger checks below are guarded by
        // it.
        engine::Animator* animator = nullptr;
        if (c.hasAnimator) {
            animator = f.owner->addComponent<engine::Animator>();
            animator->controller = &controller;
        }
        f.var("gate", fsm::VarKind::Bool);
        f.value<bool>("gate") = c.gate;
        auto& a = f.add<game::SetAnimatorTriggerIfBool>();
        a.trigger = std::string("Jump");
        a.IfBool = fsm::BoolVar::named("gate");
        f.begin();
        EXPECT_EQ(a.finished(), c.finished);
        if (animator) {
            EXPECT_EQ(animator->isTriggerSet("Jump"), c.triggerSet);
        }
        // Tests the first character, so an empty string means that no warning at all may have been
        // logged.
        if (*c.warning) {
            EXPECT_TRUE(f.world.log().contains(c.warning));
        } else {
            EXPECT_EQ(f.world.log().count(engine::LogLevel::Warning), 0);
        }
        // The gate is not tested again later.
        f.value<bool>("gate") = true;
        // Opening the gate after entry must change nothing: in the second row the action stays
        // active and the trigger unset through both frames. A gate read again on update would set
        // the trigger and finish.
        f.frame(2);
        EXPECT_EQ(a.finished(), c.finished);
        if (animator) {
            EXPECT_EQ(animator->isTriggerSet("Jump"), c.triggerSet);
        }
    }
}

// Gate and trigger both hold values before reset(), so the checks tell the cleared field from the
// one that is kept.
TEST(SetAnimatorTriggerIfBool, ResetLeavesTheGate) {
    game::SetAnimatorTriggerIfBool a;
    a.IfBool = true;
    a.trigger = std::string("x");
    a.reset();
    EXPECT_TRUE(a.trigger.isUnset());
    EXPECT_TRUE(a.IfBool.value());
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
}

}  // namespace
