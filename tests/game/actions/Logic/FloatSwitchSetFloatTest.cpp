/*
 * Checks an action that looks up a float in a list of upper bounds and writes the value paired
 * with the first bound above it. The table covers the lookup on a single entry; the other tests
 * cover waiting over frames, a missing input variable and reset. Bounds and values are paired by
 * index, so their lengths and order decide the outcome.
 */
#include "game/actions/Logic/FloatSwitchSetFloat.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/Fixture.h"

using game::FloatSwitchSetFloat;
using testing_support::MachineFixture;

namespace {

struct Case {
    const char* label;
    float value;
    std::vector<float> bounds;
    std::vector<float> values;
    std::optional<float> written;  // nothing: Result keeps its -1
};

class FloatSwitchSetFloatCases : public testing::TestWithParam<Case> {};

TEST_P(FloatSwitchSetFloatCases, FirstBoundAboveTheValueWins) {
    const Case& c = GetParam();
    MachineFixture f;
    auto& a = f.add<FloatSwitchSetFloat>();
    f.var("v", fsm::VarKind::Float).set(c.value);
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.floatVariable = fsm::FloatVar::named("v");
    // Emptied so that the bounds come from the row alone; reset() leaves one entry in this list,
    // as the last test shows.
    a.lessThan.clear();
    for (float b : c.bounds) a.lessThan.push_back(b);
    for (float v : c.values) a.setFloatValue.push_back(v);
    a.Result = fsm::FloatVar::named("out");
    f.begin();
    EXPECT_EQ(f.value<float>("out"), c.written.value_or(-1.0f));
    EXPECT_TRUE(a.finished());  // everyFrame off: finishes whether or not a bound matched
}

// The comparison is strict: 10 is not below the bound 10, so it falls to 20 and yields 2. Bounds
// are tried as listed, so 15 against {30, 10, 20} stops at 30 and yields 1. With 25 and {10, 30}
// the match is at index 1, which has no value, and nothing is written.
INSTANTIATE_TEST_SUITE_P(Cases, FloatSwitchSetFloatCases,
                         testing::Values(Case{"InsideSecondRange", 15, {10, 20, 30}, {1, 2, 3}, 2.0f},
                                         Case{"AtABoundGoesToTheNext", 10, {10, 20, 30}, {1, 2, 3}, 2.0f},
                                         Case{"BelowAll", -4, {10, 20, 30}, {1, 2, 3}, 1.0f},
                                         Case{"AboveAll", 35, {10, 20, 30}, {1, 2, 3}, std::nullopt},
                                         Case{"ListedOrderNotSorted", 15, {30, 10, 20}, {1, 2, 3}, 1.0f},
                                         Case{"MatchWithoutPairedValueWritesNothing", 25, {10, 30}, {1}, std::nullopt},
                                         Case{"NoBounds", 1, {}, {}, std::nullopt}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(FloatSwitchSetFloat, EveryFrameWaitsForAMatchThenFinishes) {
    MachineFixture f;
    auto& a = f.add<FloatSwitchSetFloat>();
    f.var("v", fsm::VarKind::Float).set(35.0f);
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.floatVariable = fsm::FloatVar::named("v");
    a.lessThan = {10.0f, 20.0f, 30.0f};
    a.setFloatValue = {1.0f, 2.0f, 3.0f};
    a.Result = fsm::FloatVar::named("out");
    a.everyFrame = true;
    f.begin();
    // 35 is above all the bounds, so the action keeps looking and leaves the output alone.
    f.frame(3);
    EXPECT_EQ(f.value<float>("out"), -1.0f);
    EXPECT_FALSE(a.finished());
    f.value<float>("v") = 25.0f;
    f.frame();
    EXPECT_EQ(f.value<float>("out"), 3.0f);
    EXPECT_TRUE(a.finished());
    // 5 would select the value 1 if the action still ran, so an output of 3 shows that the first
    // match ended it.
    f.value<float>("v") = 5.0f;
    f.frame();
    EXPECT_EQ(f.value<float>("out"), 3.0f);
}

TEST(FloatSwitchSetFloat, NoneVariableDoesNothing) {
    MachineFixture f;
    auto& a = f.add<FloatSwitchSetFloat>();
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.lessThan = {10.0f};
    a.setFloatValue = {1.0f};
    a.Result = fsm::FloatVar::named("out");
    a.everyFrame = true;
    f.begin();  // the unset floatVariable becomes none
    f.frame(2);
    // A missing input is not read as 0, which would lie below 10 and write 1. The action also
    // stays unfinished.
    EXPECT_EQ(f.value<float>("out"), -1.0f);
    EXPECT_FALSE(a.finished());
}

TEST(FloatSwitchSetFloat, ResetValues) {
    FloatSwitchSetFloat a;
    a.everyFrame = true;
    a.setFloatValue = {4.0f};
    a.reset();
    EXPECT_TRUE(a.floatVariable.isUnset());
    EXPECT_EQ(a.lessThan.size(), 1u);
    EXPECT_EQ(a.setFloatValue.size(), 1u);  // not assigned by reset
    EXPECT_FALSE(a.everyFrame);
}

}  // namespace
