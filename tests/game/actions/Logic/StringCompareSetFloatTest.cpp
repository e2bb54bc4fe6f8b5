/*
 * Checks an action that compares a string with a list of texts and writes the float at the
 * matching index. The table sets up both lists, enters the state and runs two more frames; a last
 * test covers reset. A match decides whether the action finishes, while a paired value decides
 * whether anything is written.
 */
#include "game/actions/Logic/StringCompareSetFloat.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/Fixture.h"

using game::StringCompareSetFloat;
using testing_support::MachineFixture;

namespace {

struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> compareTo;
    std::vector<float> values;
    std::optional<float> written;
};

class StringCompareSetFloatCases : public testing::TestWithParam<Case> {};

TEST_P(StringCompareSetFloatCases, Matches) {
    const Case& c = GetParam();
    MachineFixture f;
    auto& a = f.add<StringCompareSetFloat>();
    f.var("s", fsm::VarKind::String).set(c.text);
    f.var("out", fsm::VarKind::Float).set(-1.0f);
    a.stringVariable = fsm::StringVar::named("s");
    // Both lists are emptied before filling, because reset() leaves one entry in each and a
    // leftover would shift the pairing.
    a.compareTo.clear();
    for (const std::string& t : c.compareTo) a.compareTo.push_back(t);
    a.setFloatValue.clear();
    for (float v : c.values) a.setFloatValue.push_back(v);
    a.Result = fsm::FloatVar::named("out");
    f.begin();
    f.frame(2);
    EXPECT_EQ(f.value<float>("out"), c.written.value_or(-1.0f));
    // Finishes only on a match; otherwise stays idle in the state.
    EXPECT_EQ(a.finished(), c.written.has_value() || c.label == std::string("MatchWithoutPairedValue"));
}

// The search goes on after a match: "x" fits indexes 0 and 2 of {"x", "y", "x"}, so 3 replaces 1.
// Empty text is an ordinary value and matches an empty entry.
INSTANTIATE_TEST_SUITE_P(Cases, StringCompareSetFloatCases,
                         testing::Values(Case{"Second", "b", {"a", "b"}, {1, 2}, 2.0f},
                                         Case{"CaseSensitive", "B", {"a", "b"}, {1, 2}, std::nullopt},
                                         Case{"LastMatchWins", "x", {"x", "y", "x"}, {1, 2, 3}, 3.0f},
                                         Case{"EmptyTextMatchesEmptyEntry", "", {"a", ""}, {1, 2}, 2.0f},
                                         Case{"MatchWithoutPairedValue", "c", {"a", "c"}, {1}, std::nullopt}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(StringCompareSetFloat, ResetValues) {
    StringCompareSetFloat a;
    a.compareTo = {std::string("a"), std::string("b")};
    a.reset();
    EXPECT_TRUE(a.stringVariable.isUnset());
    EXPECT_EQ(a.compareTo.size(), 1u);
    EXPECT_EQ(a.setFloatValue.size(), 1u);
}

}  // namespace
