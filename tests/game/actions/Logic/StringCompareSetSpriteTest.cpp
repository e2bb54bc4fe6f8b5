/*
 * Checks that matching a text against a list picks the sprite at the same index and stores it in
 * an asset variable. Each case seeds the variable with the sprite "Before" and enters the state
 * without advancing a frame, so the match has to happen on entry. Sprites are told apart by name.
 */
#include "game/actions/Logic/StringCompareSetSprite.h"

#include <gtest/gtest.h>

#include "engine/Asset.h"
#include "support/Fixture.h"

using game::StringCompareSetSprite;
using testing_support::MachineFixture;

namespace {

struct Case {
    const char* label;
    // When true, stringVariable is left unassigned although "s" still holds a text that would
    // match.
    bool noneText;
    std::string text;
    const char* written;  // sprite name, or nullptr for nothing written
    bool finished;
};

class StringCompareSetSpriteCases : public testing::TestWithParam<Case> {};

TEST_P(StringCompareSetSpriteCases, Matches) {
    const Case& c = GetParam();
    // Declared ahead of the fixture, so they are destroyed after it and the references kept in its
    // variables stay valid throughout.
    engine::Sprite coin("Coin"), gem("Gem"), star("Star"), before("Before");
    MachineFixture f;
    auto& a = f.add<StringCompareSetSprite>();
    f.var("s", fsm::VarKind::String).set(c.text);
    f.var("icon", fsm::VarKind::Asset).set(fsm::AssetRef(&before));
    if (!c.noneText) a.stringVariable = fsm::StringVar::named("s");
    // "coin" stands at indexes 0 and 2, paired with Coin and Star, so the expected Star proves
    // that the later match wins.
    a.compareTo = {std::string("coin"), std::string("gem"), std::string("coin")};
    a.setSpriteValue = {fsm::AssetRef(&coin), fsm::AssetRef(&gem), fsm::AssetRef(&star)};
    a.Result = fsm::AssetVar::named("icon");
    f.begin();
    const engine::Object* got = f.value<fsm::AssetRef>("icon").get();
    // The seed also keeps got non-null in the cases where nothing is written.
    EXPECT_EQ(got->name(), c.written ? c.written : "Before");
    EXPECT_EQ(a.finished(), c.finished);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringCompareSetSpriteCases,
                         testing::Values(Case{"Gem", false, "gem", "Gem", true},
                                         Case{"LastMatchWins", false, "coin", "Star", true},
                                         Case{"NoMatch", false, "Gem", nullptr, false},
                                         Case{"NoneText", true, "gem", nullptr, false}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(StringCompareSetSprite, ResetValues) {
    StringCompareSetSprite a;
    a.reset();
    EXPECT_TRUE(a.stringVariable.isUnset());
    EXPECT_EQ(a.compareTo.size(), 1u);
    EXPECT_EQ(a.setSpriteValue.size(), 1u);
}

}  // namespace
