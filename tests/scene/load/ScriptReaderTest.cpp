// The script step that picks a dropdown option, as the player would.
#include <gtest/gtest.h>

#include "engine/Dropdown.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "sdk/Localization.h"
#include "support/EventRecorder.h"
#include "support/GameRegistry.h"

using testing_support::logTexts;

namespace {

// Loads small menu scenes from JSON text and checks a script's dropdown step at both ends: what it
// picks when it runs, and which diagnostic the load gives when the step is malformed. A running
// case puts its option into kMenu, loads the result into a fresh world, steps that world once so
// that the selector fills the dropdown, and then runs the due steps by hand. What came of it is
// read back from the dropdown, the language manager and the logged warnings. The malformed steps
// stop at the load, so no script runs there.
const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// runDue needs a host to pass scene loads and quits to. The scripts here ask for neither, so both
// calls do nothing.
class NoHost : public scene::ScriptHost {
public:
    void loadScene(const std::string&) override {}
    void quit() override {}
};

// The dropdown has no options of its own, so an option's index is the language's place in the
// list: en 0, fr 1, de 2. The %s marks where withOption puts the option.
const char* kMenu = R"({
  "settings": { "languages": [ { "code": "en", "name": "English" }, { "code": "fr", "name": "Français" },
                               { "code": "de", "name": "Deutsch" } ] },
  "objects": [ { "name": "Menu", "children": [
    { "name": "Language", "components": [ { "type": "Dropdown" }, { "type": "LanguageSelector" } ] } ] } ],
  "script": [ { "frame": 1, "dropdown": { "object": "Menu/Language", "option": %s } } ]
})";

// The option is pasted as raw JSON, so text has to bring its own quotes: 1 gives "option": 1,
// while "Deutsch" with its quotes gives a string. The 2 is the length of the %s marker; if kMenu
// lost the marker, replace would throw std::out_of_range.
std::string withOption(const std::string& option) {
    std::string text = kMenu;
    text.replace(text.find("%s"), 2, option);
    return text;
}

// The selected index and the language are the state after the step has run. For a pick that fails
// they are the starting state, 0 and "en".
struct PickCase {
    const char* label;
    const char* option;
    std::int32_t selected;
    const char* language;
    const char* warning;  // "" when none
};

class DropdownStep : public testing::TestWithParam<PickCase> {};

TEST_P(DropdownStep, PicksAnOptionWhenItRuns) {
    const PickCase& c = GetParam();
    engine::World w;
    scene::LoadResult r = scene::loadSceneText(withOption(c.option), "menu.json", registry(), w);
    ASSERT_TRUE(r.ok) << r.diagnostics[0].format();
    NoHost host;
    w.step(1.0f / 60);  // the selector fills the dropdown before the first frame
    // The script is run by hand as frame 1, the frame that kMenu's step names. It has to follow
    // the world's step, since before that there are no options to pick from.
    r.script.runDue(w, 1, 0.0, host);
    auto* d = w.find("Menu/Language")->getComponent<engine::Dropdown>();
    EXPECT_EQ(d->value(), c.selected);
    EXPECT_EQ(sdk::LanguageManager::instance(w).currentLanguage()->code, c.language);
    // The whole list of warnings is compared, so a second warning fails the case as surely as a
    // wrong one.
    const auto warnings = logTexts(w, engine::LogLevel::Warning);
    if (*c.warning) {
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    } else {
        EXPECT_TRUE(warnings.empty());
    }
}

// Three options make 0 to 2 the valid indexes, so 5 is out of range. The warning puts quotes
// around a missing text but not around a missing index. The labels become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropdownStep,
    testing::Values(PickCase{"ByIndex", "1", 1, "fr", ""}, PickCase{"ByText", "\"Deutsch\"", 2, "de", ""},
                    PickCase{"MissingIndex", "5", 0, "en",
                             "script dropdown: 'Menu/Language' has no option 5 (3 options); nothing picked"},
                    PickCase{"MissingText", "\"Italiano\"", 0, "en",
                             "script dropdown: 'Menu/Language' has no option 'Italiano' (3 options); nothing picked"}),
    [](const testing::TestParamInfo<PickCase>& i) { return std::string(i.param.label); });

// The step is the raw JSON value of "dropdown", and the diagnostic is the expected path and
// message joined by ": ".
struct BrokenStep {
    const char* label;
    const char* step;
    const char* diagnostic;
};

class BrokenDropdownStep : public testing::TestWithParam<BrokenStep> {};

TEST_P(BrokenDropdownStep, IsALoadError) {
    engine::World w;
    // "Menu" exists and has a Dropdown, so the only thing wrong is what the case leaves out or
    // gets wrong in the option. The tail closes the step, the script and the document.
    const std::string text =
        std::string(
            R"({"objects": [ { "name": "Plain" }, { "name": "Menu", "components": [ { "type": "Dropdown" } ] } ],
      "script": [ { "frame": 1, "dropdown": )") +
        GetParam().step + "} ] }";
    const scene::LoadResult r = scene::loadSceneText(text, "menu.json", registry(), w);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diagnostics.empty());
    EXPECT_EQ(r.diagnostics[0].path + ": " + r.diagnostics[0].message, GetParam().diagnostic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDropdownStep,
    testing::Values(
        BrokenStep{
            "NoOption", R"({ "object": "Menu" })",
            "/script/0/dropdown: script dropdown: expected \"object\" and \"option\" (an index or an option's text)"},
        BrokenStep{"NegativeOption", R"({ "object": "Menu", "option": -1 })",
                   "/script/0/dropdown/option: script dropdown option: expected an index of 0 or more or an option's "
                   "text, got the integer -1"}),
    [](const testing::TestParamInfo<BrokenStep>& i) { return std::string(i.param.label); });

// A plain TEST beside the parameterised ones: "Plain" exists and option 0 is well formed, so the
// path has to end at the object and not at the option.
TEST(BrokenDropdownStep, AnObjectWithoutADropdown) {
    engine::World w;
    const char* text = R"({"objects": [ { "name": "Plain" } ],
      "script": [ { "frame": 1, "dropdown": { "object": "Plain", "option": 0 } } ] })";
    const scene::LoadResult r = scene::loadSceneText(text, "menu.json", registry(), w);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diagnostics.empty());
    EXPECT_EQ(r.diagnostics[0].path, "/script/0/dropdown/object");
    EXPECT_NE(r.diagnostics[0].message.find("Dropdown"), std::string::npos) << r.diagnostics[0].message;
}

}  // namespace

namespace {

// The selector adds the languages after the options the scene gives and does not replace them.
// With one option from the scene, "English" therefore moves from index 0 to 1, which matters to a
// step that picks by index.
TEST(DropdownStep, OptionsFromTheSceneComeFirst) {
    engine::World w;
    const char* text = R"({
      "settings": { "languages": [ { "code": "en", "name": "English" }, { "code": "fr", "name": "Français" } ] },
      "objects": [ { "name": "Language", "components": [
        { "type": "Dropdown", "fields": { "options": [ "Language" ], "value": 0 } }, { "type": "LanguageSelector" } ] } ]
    })";
    const scene::LoadResult r = scene::loadSceneText(text, "menu.json", registry(), w);
    ASSERT_TRUE(r.ok) << r.diagnostics[0].format();
    w.step(1.0f / 60);
    EXPECT_EQ(w.find("Language")->getComponent<engine::Dropdown>()->options(),
              (std::vector<std::string>{"Language", "English", "Français"}));
}

}  // namespace
