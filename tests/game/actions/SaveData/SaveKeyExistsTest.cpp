// SaveKeyExists stores whether the cache holds a key and sends trueEvent or falseEvent.
#include <gtest/gtest.h>

#include "game/actions/SaveData/SaveKeyExists.h"
#include "sdk/SaveData.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// With present null the cache stays empty, which is the plain absent case.
struct ExistsCase {
    const char* name;
    const char* present;  // key written before the machine starts, or null
    const char* asked;
    bool expected;
};

class SaveKeyExistsCases : public ::testing::TestWithParam<ExistsCase> {};

// The two events lead to different states, so the active state after the start tells which one was
// sent.
TEST_P(SaveKeyExistsCases, StoresTheAnswerAndSendsItsEvent) {
    const ExistsCase& c = GetParam();
    MachineFixture f;
    // The variable starts as the opposite of the answer, so an action that stores nothing fails in
    // the true and the false cases alike.
    f.var("has", fsm::VarKind::Bool).set(!c.expected);
    fsm::State& yes = f.machine().addState("Yes");
    fsm::State& no = f.machine().addState("No");
    f.state->addTransition(f.machine().declareEvent("yes"), &yes);
    f.state->addTransition(f.machine().declareEvent("no"), &no);
    auto& a = f.add<game::SaveKeyExists>();
    a.key = fsm::StringVar(c.asked);
    a.storeResult = fsm::BoolVar::named("has");
    a.trueEvent = fsm::EventRef("yes");
    a.falseEvent = fsm::EventRef("no");
    // The key must be written before begin, as the action looks it up on entry. The float is
    // arbitrary, since only the key's presence is asked.
    if (c.present) sdk::SaveData::of(f.world).set(c.present, 1.0f);
    f.begin();
    EXPECT_EQ(f.value<bool>("has"), c.expected);
    EXPECT_EQ(f.machine().activeStateName(), c.expected ? "Yes" : "No");
}

// In CaseMatters the cache holds Coins and the action asks for coins, which must count as absent.
// The last case writes the very key it asks for and still expects false.
INSTANTIATE_TEST_SUITE_P(Cases, SaveKeyExistsCases,
                         ::testing::Values(ExistsCase{"Present", "coins", "coins", true},
                                           ExistsCase{"Absent", nullptr, "coins", false},
                                           ExistsCase{"OtherKey", "gems", "coins", false},
                                           ExistsCase{"CaseMatters", "Coins", "coins", false},
                                           ExistsCase{"EmptyKeyIsNeverThere", "", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
