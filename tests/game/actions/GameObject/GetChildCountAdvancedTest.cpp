// Child counting by active state and ActiveType, recursion, the missing-object error.
#include <gtest/gtest.h>

#include "game/actions/GameObject/GetChildCountAdvanced.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;
using AT = game::GetChildCountAdvanced::ActiveType;

namespace {

// Parent
//   A (inactive self)
//     a1
//     a2 (inactive self)
//   B
TEST(GetChildCountAdvanced, Cases) {
    struct Case {
        const char* what;
        bool recursive;
        // Three answers are needed: count active ones, count inactive ones, or don't filter. A
        // plain bool could not express the last.
        std::optional<bool> getActive;  // nothing: none
        AT type;
        bool parentActive;
        int expected;
    };
    // The two kinds of "active" part at a1: its own flag is on, but its parent A is off. By own
    // flag it counts as active next to B, which gives 2; in the hierarchy B is left alone, which
    // gives 1. Switching off Parent makes all four inactive in the hierarchy but changes no own
    // flag, so that count stays at A and a2.
    const std::vector<Case> cases = {
        {"all direct", false, std::nullopt, AT::ActiveInHirarchy, true, 2},
        {"all recursive", true, std::nullopt, AT::ActiveInHirarchy, true, 4},
        {"active in hierarchy", true, true, AT::ActiveInHirarchy, true, 1},     // B
        {"inactive in hierarchy", true, false, AT::ActiveInHirarchy, true, 3},  // A, a1, a2
        {"active self", true, true, AT::ActiveSelf, true, 2},                   // a1, B
        {"inactive self", true, false, AT::ActiveSelf, true, 2},                // A, a2
        {"Active reads as in hierarchy", true, true, AT::Active, true, 1},
        {"under an inactive parent all are inactive", true, false, AT::ActiveInHirarchy, false, 4},
        {"under an inactive parent by own flag", true, false, AT::ActiveSelf, false, 2},
        {"direct active self", false, true, AT::ActiveSelf, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        auto* parent = f.object("Parent");
        auto* a = f.object("A", parent);
        f.object("a1", a);
        f.object("a2", a)->setActive(false);
        f.object("B", parent);
        // A is switched off by its own flag only; a1 below it keeps its flag, which the self and
        // hierarchy rows rely on.
        a->setActive(false);
        parent->setActive(c.parentActive);
        f.var("p", fsm::VarKind::Object);
        f.var("count", fsm::VarKind::Int);
        f.value<fsm::ObjectRef>("p") = parent;
        // No count can be -1, so a result that was never written would show.
        f.value<std::int32_t>("count") = -1;
        auto& act = f.add<game::GetChildCountAdvanced>();
        act.gameObject.option = fsm::OwnerTarget::SpecifyObject;
        act.gameObject.gameObject = fsm::ObjectVar::named("p");
        act.storeResult = fsm::IntVar::named("count");
        act.recursive = c.recursive;
        // When the case gives no value the field is left as it is, which is none and turns the
        // filter off.
        if (c.getActive) act.getActive = *c.getActive;
        act.activeType = c.type;
        f.begin();
        EXPECT_EQ(f.value<std::int32_t>("count"), c.expected);
        EXPECT_TRUE(act.finished());
    }
}

TEST(GetChildCountAdvanced, CountsTheObjectResolvedAtEnter) {
    MachineFixture f;
    auto* first = f.object("First");
    f.object("x", first);
    auto* second = f.object("Second");
    f.object("y", second);
    f.object("z", second);
    f.var("p", fsm::VarKind::Object);
    f.var("count", fsm::VarKind::Int);
    f.value<fsm::ObjectRef>("p") = first;
    auto& act = f.add<game::GetChildCountAdvanced>();
    act.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    act.gameObject.gameObject = fsm::ObjectVar::named("p");
    act.storeResult = fsm::IntVar::named("count");
    // Keeps the action counting on updates; with it off the count is made once on enter and the
    // action finishes, as in the table above.
    act.everyFrame = true;
    f.begin();
    EXPECT_EQ(f.value<std::int32_t>("count"), 1);
    f.value<fsm::ObjectRef>("p") = second;
    f.object("x2", first);
    f.frame();
    EXPECT_EQ(f.value<std::int32_t>("count"), 2);  // still First, which has two children now
    EXPECT_FALSE(act.finished());
}

TEST(GetChildCountAdvanced, DestroyedObjectLogsAndKeepsTheCount) {
    // Both names turn up in the error text checked below, so the message tells which object and
    // which machine had the problem.
    MachineFixture f("Hero", "Counter");
    auto* target = f.object("Target");
    f.object("c", target);
    f.var("p", fsm::VarKind::Object);
    f.var("count", fsm::VarKind::Int);
    f.value<fsm::ObjectRef>("p") = target;
    auto& act = f.add<game::GetChildCountAdvanced>();
    act.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    act.gameObject.gameObject = fsm::ObjectVar::named("p");
    act.storeResult = fsm::IntVar::named("count");
    // Needed so that an update still runs after the target is gone; an action that finished on
    // enter would never notice.
    act.everyFrame = true;
    f.begin();
    EXPECT_EQ(f.value<std::int32_t>("count"), 1);
    f.world.destroy(target);
    f.frame();  // destruction completes at the end of this frame
    // This is the update that meets the missing object, one frame after the request to destroy it.
    f.frame();
    EXPECT_EQ(f.value<std::int32_t>("count"), 1);
    EXPECT_TRUE(f.world.log().contains("GameObject in Hero (Counter) is null!"));
    // The working count is back at 0 while the stored result keeps its last value 1, so the failed
    // update stops before it stores anything.
    EXPECT_EQ(act.tmpResult, 0);
}

TEST(GetChildCountAdvanced, ResetValues) {
    game::GetChildCountAdvanced a;
    // Both fields get values other than their defaults first, so the checks below show that
    // reset() wrote them.
    a.activeType = AT::Active;
    a.tmpResult = 5;
    a.reset();
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, game::FrameUpdateSelector::OnUpdate);
    // No filter by default: every child counts, active or not, until getActive is given a value.
    EXPECT_TRUE(a.getActive.isNone());
    EXPECT_EQ(a.activeType, AT::ActiveInHirarchy);
    EXPECT_FALSE(a.recursive.value());
    EXPECT_EQ(a.tmpResult, 0);
    EXPECT_TRUE(a.storeResult.isUnset());
}

}  // namespace
