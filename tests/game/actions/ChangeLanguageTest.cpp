/*
 * Checks that entering a state holding the action loads the language at the position given by its
 * value field. A parameterized suite runs valid and out-of-range indices against a three-entry
 * list, and two single tests cover leaving the state and an empty list. The list has to be set
 * before f.begin(), because begin enters the state and the index is looked up then. Results are
 * read back from the LanguageManager and the warnings of the fixture's world.
 */
#include "game/actions/ChangeLanguage.h"

#include <gtest/gtest.h>

#include "sdk/Localization.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using game::ChangeLanguage;
using sdk::LanguageManager;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

struct Case {
    const char* label;
    std::int32_t value;
    const char* current;  // code after enter
    const char* warning;  // "" when none
};

class ChangeLanguageCases : public testing::TestWithParam<Case> {};

TEST_P(ChangeLanguageCases, LoadsTheEntryAtTheIndex) {
    const Case& c = GetParam();
    MachineFixture f("Menu");
    LanguageManager::instance(f.world).setAvailableLanguages(
        {{"en", "English"}, {"fr", "Français"}, {"de", "Deutsch"}});
    auto& a = f.add<ChangeLanguage>();
    a.value = c.value;
    f.begin();
    f.frame(2);
    // For index 3 or -1 the expected code is still "en": setting the list already made its first
    // entry current, and the failed load leaves it so.
    EXPECT_EQ(LanguageManager::instance(f.world).currentLanguage()->code, c.current);
    EXPECT_FALSE(a.finished());  // stays active until the state is left
    const auto warnings = logTexts(f.world, engine::LogLevel::Warning);
    if (*c.warning) {
        // Comparing the whole list also proves that the two frames after enter do not log the
        // warning again.
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    } else {
        EXPECT_TRUE(warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeLanguageCases,
    testing::Values(Case{"SecondOfThree", 1, "fr", ""}, Case{"Third", 2, "de", ""}, Case{"First", 0, "en", ""},
                    Case{"PastTheEnd", 3, "en",
                         "ChangeLanguage on \"Menu\": no language at index 3 (the list has 3); nothing loaded"},
                    Case{"Negative", -1, "en",
                         "ChangeLanguage on \"Menu\": no language at index -1 (the list has 3); nothing loaded"}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(ChangeLanguage, NewActionHasIndexZeroAndTheLanguageOutlivesTheState) {
    ChangeLanguage fresh;
    EXPECT_EQ(fresh.value, 0);
    MachineFixture f;
    LanguageManager::instance(f.world).setAvailableLanguages({{"en", "English"}, {"fr", "Français"}});
    auto& a = f.add<ChangeLanguage>();
    a.value = 1;
    fsm::State& other = f.machine().addState("Other");
    f.state->addTransition(f.machine().declareEvent("leave"), &other);
    f.begin();
    f.machine().sendEvent(fsm::events(f.world).find("leave"));
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "Other");
    EXPECT_EQ(LanguageManager::instance(f.world).currentLanguage()->code, "fr");
}

TEST(ChangeLanguage, EmptyListWarns) {
    MachineFixture f("Menu");
    f.add<ChangeLanguage>();
    f.begin();
    // With no list set there is no current language, so the pointer itself is compared here
    // instead of its code.
    EXPECT_EQ(LanguageManager::instance(f.world).currentLanguage(), nullptr);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Warning),
              std::vector<std::string>{
                  "ChangeLanguage on \"Menu\": no language at index 0 (the list has 0); nothing loaded"});
}

}  // namespace
