/*
 * Checks how a language selector fills a dropdown and what it loads when an option is picked. The
 * Menu fixture registers three languages, adds the dropdown and the selector to one object, then
 * runs the first frame so that the options are in place. Picks go in through the dropdown's
 * setValue, and their results are read from the language manager, the recorded effect texts and
 * the warnings in the log. The selector uses the option's index as the index of the language, and
 * several cases depend on that.
 */
#include "game/scripts/LanguageSelector.h"

#include <gtest/gtest.h>

#include "engine/Dropdown.h"
#include "sdk/Localization.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using engine::Dropdown;
using game::LanguageSelector;
using sdk::LanguageManager;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

struct Menu {
    MachineFixture f{"Menu"};
    Dropdown* dropdown = f.owner->addComponent<Dropdown>();
    std::vector<std::string> notes;

    // The order matters: languages and existing options must be there before the selector starts,
    // and the sink must be added before begin so that a load at start-up would be noted. The sink
    // captures this, so a Menu must stay where it was built.
    explicit Menu(std::vector<std::string> existing = {}) {
        LanguageManager::instance(f.world).setAvailableLanguages(
            {{"en", "English"}, {"fr", "Français"}, {"de", "Deutsch"}});
        dropdown->addOptions(existing);
        f.owner->addComponent<LanguageSelector>();
        f.world.effects().addSink([this](const engine::Effect& e) { notes.push_back(std::string(e.text)); });
        f.begin();
        f.frame();  // start runs before the first frame
    }
    std::string current() { return LanguageManager::instance(f.world).currentLanguage()->code; }
};

TEST(LanguageSelector, FillsTheDropdownWithNativeNames) {
    Menu m;
    EXPECT_EQ(m.dropdown->options(), (std::vector<std::string>{"English", "Français", "Deutsch"}));
    EXPECT_EQ(m.dropdown->value(), 0);
    EXPECT_TRUE(m.notes.empty());  // nothing is loaded at start-up
}

TEST(LanguageSelector, OptionsGoAfterThoseAlreadyThere) {
    Menu m({"Language"});
    EXPECT_EQ(m.dropdown->options(), (std::vector<std::string>{"Language", "English", "Français", "Deutsch"}));
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. An empty warning means that none may be logged.
struct PickCase {
    const char* label;
    std::vector<std::string> existing;
    std::int32_t pick;
    const char* current;
    std::vector<std::string> notes;
    const char* warning;
};

class LanguageSelectorPick : public testing::TestWithParam<PickCase> {};

// With "Language" in front, option 1 reads "English" but index 1 of the languages is French, so
// "fr" is loaded. Option 3 reads "Deutsch", yet the languages end at index 2, so the pick only
// warns and "en" stays current.
TEST_P(LanguageSelectorPick, LoadsTheLanguageAtTheOptionsIndex) {
    const PickCase& c = GetParam();
    Menu m(c.existing);
    // No frame is run after this, so the selector has to react within the call.
    m.dropdown->setValue(c.pick);
    EXPECT_EQ(m.current(), c.current);
    EXPECT_EQ(m.notes, c.notes);
    const auto warnings = logTexts(m.f.world, engine::LogLevel::Warning);
    if (*c.warning) {
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    } else {
        EXPECT_TRUE(warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSelectorPick,
    testing::Values(PickCase{"SecondOfThree", {}, 1, "fr", {"language: fr (Français)"}, ""},
                    PickCase{"Third", {}, 2, "de", {"language: de (Deutsch)"}, ""},
                    // With an option of its own in front, option i no longer matches language i.
                    PickCase{"ExistingOptionShiftsTheIndex", {"Language"}, 1, "fr", {"language: fr (Français)"}, ""},
                    PickCase{"PastTheListWarns",
                             {"Language"},
                             3,
                             "en",
                             {},
                             "LanguageSelector on \"Menu\": no language at index 3 (the list has 3); nothing loaded"}),
    [](const testing::TestParamInfo<PickCase>& i) { return std::string(i.param.label); });

// Built without Menu, because that fixture always adds a Dropdown.
TEST(LanguageSelector, WithoutADropdownItWarns) {
    MachineFixture f("Menu");
    f.owner->addComponent<LanguageSelector>();
    f.begin();
    f.frame();
    EXPECT_EQ(
        logTexts(f.world, engine::LogLevel::Warning),
        std::vector<std::string>{"LanguageSelector on \"Menu\" finds no Dropdown on its object; no languages offered"});
}

}  // namespace
