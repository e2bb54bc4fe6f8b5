// Children by name and path, recursion through nested names, reset on exit.
#include <gtest/gtest.h>

#include "game/actions/GameObject/ActivateGameObjectChildByName.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Owner
//   Arm
//     Hand
//       Hand (nested)
//   Leg
TEST(ActivateGameObjectChildByName, Cases) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool recursive;
        // own flags of Arm, Hand, nested Hand, Leg after enter (everything starts active)
        std::array<bool, 4> after;
        std::size_t recorded;
    };
    // A path switches every step on its way, so "Arm/Hand" records Arm and Hand but leaves the
    // nested Hand alone. In the recursive rows the next name is looked for below what was found
    // before: Arm, then Hand, then the Hand inside it, three in all. Unknown and empty names match
    // nothing and don't stop the names after them.
    const std::vector<Case> cases = {
        {"two-step path sets the path", {"Arm/Hand"}, false, {false, false, true, true}, 2},
        {"plain name finds direct children only", {"Hand"}, false, {true, true, true, true}, 0},
        {"several names in order", {"Leg", "Arm"}, false, {false, true, true, false}, 2},
        {"unknown name skipped", {"Nope", "Leg", ""}, false, {true, true, true, false}, 1},
        {"recursive through nested names", {"Arm", "Hand"}, true, {false, false, false, true}, 3},
        {"path then recursion below it", {"Arm/Hand", "Hand"}, true, {false, false, false, true}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        auto* arm = f.object("Arm", f.owner);
        auto* hand = f.object("Hand", arm);
        auto* nested = f.object("Hand", hand);
        auto* leg = f.object("Leg", f.owner);
        auto& a = f.add<game::ActivateGameObjectChildByName>();
        // The list is emptied first so that it holds the names of the case and nothing else;
        // reset() leaves one empty entry in it.
        a.names.clear();
        for (const auto& n : c.names) a.names.emplace_back(n);
        a.activate = false;
        a.recursive = c.recursive;
        f.begin();
        EXPECT_EQ((std::array<bool, 4>{arm->activeSelf(), hand->activeSelf(), nested->activeSelf(), leg->activeSelf()}),
                  c.after);
        EXPECT_TRUE(f.owner->activeSelf());
        // The count tells a name that matched nothing from one that matched, and it includes the
        // intermediate steps of a path.
        EXPECT_EQ(a.activatedGameObjects.size(), c.recorded);
        EXPECT_TRUE(a.finished());
    }
}

TEST(ActivateGameObjectChildByName, ResetOnExitAndTheSetIsEmptiedAtTheNextEnter) {
    MachineFixture f;
    auto* arm = f.object("Arm", f.owner);
    auto* leg = f.object("Leg", f.owner);
    fsm::State& next = f.machine().addState("Next");
    f.state->addTransition(f.machine().declareEvent("leave"), &next);
    // The way back is needed to enter the same action a second time and see what it kept from the
    // first visit.
    next.addTransition(f.machine().declareEvent("back"), f.state);
    f.var("name", fsm::VarKind::String);
    f.value<std::string>("name") = "Arm";
    auto& a = f.add<game::ActivateGameObjectChildByName>();
    // The name comes from a variable, so the test can point the action at another child while the
    // state is running.
    a.names = {fsm::StringVar::named("name")};
    a.activate = true;
    a.resetOnExit = true;
    a.everyFrame = true;
    // Both children start inactive, so an active flag later on can only come from the action.
    arm->setActive(false);
    leg->setActive(false);
    f.begin();
    EXPECT_TRUE(arm->activeSelf());
    f.value<std::string>("name") = "Leg";
    f.frame();  // every update adds to the set
    EXPECT_TRUE(leg->activeSelf());
    EXPECT_EQ(a.activatedGameObjects.size(), 2u);
    f.frame();
    EXPECT_EQ(a.activatedGameObjects.size(), 2u);  // each object once
    auto send = [&](const char* e) { f.machine().sendEvent(fsm::events(f.world).getOrCreate(e)); };
    // Leaving must undo Arm as well as Leg, although the name variable now says Leg: the exit
    // works from the recorded set, not from the current names.
    send("leave");
    EXPECT_FALSE(arm->activeSelf());
    EXPECT_FALSE(leg->activeSelf());
    EXPECT_EQ(a.activatedGameObjects.size(), 2u);  // kept until the next enter
    // The name is still "Leg" on the second visit, so a set that was emptied holds one object;
    // without the emptying Arm would still be in it and the count would be 2.
    send("back");
    EXPECT_EQ(a.activatedGameObjects.size(), 1u);
    EXPECT_TRUE(leg->activeSelf());
}

TEST(ActivateGameObjectChildByName, ResetValues) {
    game::ActivateGameObjectChildByName a;
    a.reset();
    // The list has one entry to fill in, and since its name is empty it matches no child until
    // someone does.
    ASSERT_EQ(a.names.size(), 1u);
    EXPECT_EQ(a.names[0].value(), "");
    EXPECT_FALSE(a.activate.value());
    EXPECT_FALSE(a.recursive.value());
    EXPECT_FALSE(a.resetOnExit.value());
    EXPECT_FALSE(a.everyFrame);
}

}  // namespace
