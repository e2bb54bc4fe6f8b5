// Children set down to a depth; the parent never changes; reset on exit.
#include <gtest/gtest.h>

#include "game/actions/GameObject/ActivateChildren.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

TEST(ActivateChildren, DepthCases) {
    struct Case {
        int depth;
        bool resetOnExit;
        // own flags of C1, C2, G (child of C1), GG (child of G) after enter and after exit
        std::array<bool, 4> afterEnter, afterExit;
    };
    // Depth counts the levels below the direct children: 0 sets C1 and C2, 1 adds G, 2 adds GG.
    // The negative depths, -1 and -5, reach every level of this tree. With reset on exit, the
    // objects that were set go back to active.
    const std::vector<Case> cases = {
        {0, false, {false, false, true, true}, {false, false, true, true}},
        {1, false, {false, false, false, true}, {false, false, false, true}},
        {2, false, {false, false, false, false}, {false, false, false, false}},
        {-1, false, {false, false, false, false}, {false, false, false, false}},
        {-5, true, {false, false, false, false}, {true, true, true, true}},
        {1, true, {false, false, false, true}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        MachineFixture f;
        auto* c1 = f.object("C1", f.owner);
        auto* c2 = f.object("C2", f.owner);
        auto* g = f.object("G", c1);
        auto* gg = f.object("GG", g);
        fsm::State& next = f.machine().addState("Next");
        f.state->addTransition(f.machine().declareEvent("leave"), &next);
        auto& a = f.add<game::ActivateChildren>();
        a.activate = false;
        a.recursiveDepth = c.depth;
        a.resetOnExit = c.resetOnExit;
        f.begin();
        auto flags = [&] {
            // These are the objects' own flags, which an inactive parent doesn't change; that is
            // why GG can read true below an inactive G.
            return std::array<bool, 4>{c1->activeSelf(), c2->activeSelf(), g->activeSelf(), gg->activeSelf()};
        };
        EXPECT_EQ(flags(), c.afterEnter);
        EXPECT_TRUE(f.owner->activeSelf());
        // The action finishes during enter, before any frame, yet still has its exit work to do
        // when the state is left.
        EXPECT_TRUE(a.finished());
        EXPECT_EQ(a.parent.get(), f.owner);
        f.machine().sendEvent(fsm::events(f.world).getOrCreate("leave"));
        EXPECT_EQ(flags(), c.afterExit);
        EXPECT_TRUE(f.owner->activeSelf());
    }
}

TEST(ActivateChildren, MissingParentStillFinishes) {
    MachineFixture f;
    // The variable is declared but given no object, so the action finds no parent to work on and
    // must still finish.
    f.var("p", fsm::VarKind::Object);
    auto& a = f.add<game::ActivateChildren>();
    a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    a.gameObject.gameObject = fsm::ObjectVar::named("p");
    a.resetOnExit = true;
    f.begin();
    EXPECT_TRUE(a.finished());
    EXPECT_FALSE(a.parent);
}

TEST(ActivateChildren, ResetValues) {
    // The action is used without a machine here, since reset touches just its own fields.
    game::ActivateChildren a;
    a.reset();
    EXPECT_TRUE(a.activate.value());
    EXPECT_EQ(a.recursiveDepth.value(), 0);
    EXPECT_FALSE(a.resetOnExit);
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
}

}  // namespace
