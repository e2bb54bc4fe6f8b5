/*
 * Checks the language manager, which holds a list of languages, a table of texts by key and
 * language code, and the current language that decides which text is given. The manager belongs to
 * a world, and the tests reach it through that world. Most fill it through one helper, switch
 * language, then look at the returned texts, the world's log, its effects or the captured service
 * report. The list has to be set before a language can be loaded.
 */
#include "sdk/Localization.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"
#include "support/StateCapture.h"

using sdk::Language;
using sdk::LanguageManager;
using testing_support::captureService;
using testing_support::logTexts;
using testing_support::MachineFixture;
using testing_support::serviceSections;

namespace {

// The order matters: the first entry is the language a manager starts in, and the text cases refer
// to entries by index.
const std::vector<Language> kThree = {{"en", "English"}, {"fr", "Français"}, {"de", "Deutsch"}};

// The table has deliberate gaps: "quit" has no French text and German has none at all. The
// returned reference belongs to the fixture's world and must not outlive it.
LanguageManager& withTable(MachineFixture& f) {
    auto& m = LanguageManager::instance(f.world);
    m.setAvailableLanguages(kThree);
    m.setText("play", "en", "Play");
    m.setText("play", "fr", "Jouer");
    m.setText("quit", "en", "Quit");
    return m;
}

TEST(LanguageManager, OneManagerPerWorld) {
    MachineFixture a, b;
    EXPECT_EQ(&LanguageManager::instance(a.world), &LanguageManager::instance(a.world));
    LanguageManager::instance(a.world).setAvailableLanguages(kThree);
    EXPECT_TRUE(LanguageManager::instance(b.world).availableLanguages().empty());
    EXPECT_EQ(LanguageManager::instance(b.world).currentLanguage(), nullptr);
}

struct TextCase {
    const char* label;
    int load;  // index into kThree, -1: nothing loaded
    const char* key;
    const char* text;
};

class LanguageTexts : public testing::TestWithParam<TextCase> {};

// A missing text gives the key itself and does not fall back to another language: in French,
// "quit" comes back as "quit" although the English "Quit" exists.
TEST_P(LanguageTexts, FollowTheCurrentLanguage) {
    const TextCase& c = GetParam();
    MachineFixture f;
    auto& m = withTable(f);
    if (c.load >= 0) {
        EXPECT_TRUE(m.loadLanguage(kThree[static_cast<std::size_t>(c.load)]));
    }
    EXPECT_EQ(m.text(c.key), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageTexts,
                         testing::Values(TextCase{"StartsInTheFirst", -1, "play", "Play"},
                                         TextCase{"French", 1, "play", "Jouer"},
                                         TextCase{"NoFrenchTextGivesTheKey", 1, "quit", "quit"},
                                         TextCase{"UnknownKeyGivesTheKey", 0, "help", "help"},
                                         TextCase{"GermanWithoutTexts", 2, "play", "play"}),
                         [](const testing::TestParamInfo<TextCase>& i) { return std::string(i.param.label); });

TEST(LanguageManager, LoadSwitchesAndNotes) {
    MachineFixture f;
    auto& m = withTable(f);
    std::vector<std::string> notes;
    // Added after the table is filled, so the list compared below covers the switch alone and must
    // hold exactly one note.
    f.world.effects().addSink(
        [&](const engine::Effect& e) { notes.push_back(std::string(e.source) + ": " + std::string(e.text)); });
    EXPECT_TRUE(m.loadLanguage(kThree[1]));
    ASSERT_NE(m.currentLanguage(), nullptr);
    EXPECT_EQ(m.currentLanguage()->code, "fr");
    EXPECT_EQ(notes, std::vector<std::string>{"localization: language: fr (Français)"});
    const auto report = captureService(f.world, "localization");
    EXPECT_EQ(report.at("current"), "fr");
    EXPECT_EQ(report.count("languages"), 3);
    EXPECT_EQ(report.at("languages/1"), "fr (Français)");
    // The report gives texts in the current language, so "play" reads "Jouer" after the switch.
    EXPECT_EQ(report.at("texts/play"), "Jouer");
}

TEST(LanguageManager, ALanguageNotInTheListIsRefused) {
    MachineFixture f;
    auto& m = withTable(f);
    // French is loaded first so that a refusal that fell back to the starting language, English,
    // would show.
    m.loadLanguage(kThree[1]);
    EXPECT_FALSE(m.loadLanguage({"it", "Italiano"}));
    EXPECT_EQ(m.currentLanguage()->code, "fr");
    EXPECT_EQ(
        logTexts(f.world, engine::LogLevel::Warning),
        std::vector<std::string>{"LanguageManager: no language it (Italiano) among the 3 available; nothing loaded"});
}

TEST(LanguageManager, ReportedOnlyOnceInUse) {
    MachineFixture f;
    EXPECT_TRUE(serviceSections(f.world).empty());
    // Creating the manager is not enough to make it appear in the report; it does so once it has
    // languages.
    LanguageManager::instance(f.world);
    EXPECT_TRUE(serviceSections(f.world).empty());
    LanguageManager::instance(f.world).setAvailableLanguages(kThree);
    EXPECT_EQ(serviceSections(f.world), std::vector<std::string>{"localization"});
}

// German moves from index 2 to index 0 and stays current; the old index would lie past the end of
// the new list of two. When German is dropped, the first remaining language takes over, and an
// empty list leaves a null current language.
TEST(LanguageManager, ANewListKeepsTheLoadedLanguageWhenItIsStillThere) {
    MachineFixture f;
    auto& m = withTable(f);
    m.loadLanguage(kThree[2]);
    m.setAvailableLanguages({{"de", "Deutsch"}, {"en", "English"}});
    EXPECT_EQ(m.currentLanguage()->code, "de");
    m.setAvailableLanguages({{"en", "English"}});
    EXPECT_EQ(m.currentLanguage()->code, "en");
    m.setAvailableLanguages({});
    EXPECT_EQ(m.currentLanguage(), nullptr);
}

}  // namespace
