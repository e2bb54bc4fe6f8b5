// The device and language settings of a scene: what they accept, what they refuse, and how they
// meet the player's choice of device.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "fsm/Runtime.h"
#include "game/GameTypes.h"
#include "game/scripts/ResolutionOptimizer.h"
#include "scene/SceneLoader.h"
#include "sdk/Localization.h"
#include "support/GameRegistry.h"
#include "support/StateCapture.h"

using testing_support::serviceSections;

namespace {

// Loads scenes that consist mostly of a settings block and reads back where the settings ended up:
// the screen, the time, the random numbers, the language manager, or the diagnostics when a
// setting is refused. loadSettings wraps the block into a complete scene. A player's choice is
// handed to the world with chooseSettings before the load, which then takes the chosen values from
// it and the rest from the scene. The state lives in the world, so the tests start from a fresh
// one and load twice only where the second load is the point.
const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// Gives an empty string when there are no diagnostics, so it can be used in a failure message
// without checking first. The form is the one that Broken::diagnostic holds.
std::string firstDiagnostic(const scene::LoadResult& r) {
    return r.diagnostics.empty() ? std::string() : r.diagnostics[0].path + ": " + r.diagnostics[0].message;
}

// Both strings are pasted in as raw JSON: {"seed": 3} gives {"settings": {"seed": 3}, "objects":
// []}.
scene::LoadResult loadSettings(engine::World& w, const std::string& settings, const std::string& objects = "[]") {
    return scene::loadSceneText(R"({"settings": )" + settings + R"(, "objects": )" + objects + "}", "s.json",
                                registry(), w);
}

// The settings are the whole JSON object, braces included.
struct Broken {
    const char* label;
    const char* settings;
    const char* diagnostic;  // path: message
};

class BrokenDeviceSettings : public testing::TestWithParam<Broken> {};

TEST_P(BrokenDeviceSettings, SayWhereAndWhat) {
    engine::World w;
    const scene::LoadResult r = loadSettings(w, GetParam().settings);
    EXPECT_FALSE(r.ok);
    // One mistake must give exactly one error, with no others following from it.
    ASSERT_EQ(r.errorCount(), 1u) << firstDiagnostic(r);
    EXPECT_EQ(firstDiagnostic(r), GetParam().diagnostic);
}

// The zeros sit just below the lowest accepted value, 1, for the API level, the pixels and the
// sleep timeout. The path goes as deep as the mistake allows: a repeated code points at the second
// entry's code, but a missing name has no place of its own, so the path ends at the language. An
// unlisted language gets a suggestion when a listed one is close, as 'fe' is to 'fr'.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDeviceSettings,
    testing::Values(
        Broken{"UnknownPlatform", R"({"platform": "ios"})",
               "/settings/platform: settings platform: expected \"android\" or \"desktop\", got a string"},
        Broken{
            "ApiLevelZero", R"({"androidApiLevel": 0})",
            "/settings/androidApiLevel: settings androidApiLevel: expected an integer from 1 to 99, got the integer 0"},
        Broken{"DisplayWithoutPixels", R"({"display": [0, 2400]})",
               "/settings/display: settings display: expected [width, height] in pixels, each from 1 to 16384, got an "
               "array of 2"},
        Broken{"DisplayAsText", R"({"display": "1080x2400"})",
               "/settings/display: settings display: expected [width, height] in pixels, each from 1 to 16384, got a "
               "string"},
        Broken{"SleepTimeoutZero", R"({"sleepTimeout": 0})",
               "/settings/sleepTimeout: settings sleepTimeout: expected \"never\", \"system\" or whole seconds of 1 or "
               "more, got the integer 0"},
        Broken{"LanguageTwice",
               R"({"languages": [{"code": "fr", "name": "Français"}, {"code": "fr", "name": "French"}]})",
               "/settings/languages/1/code: language code 'fr' is listed twice"},
        Broken{"LanguageWithoutName", R"({"languages": [{"code": "fr"}]})",
               "/settings/languages/0: a language: expected its native \"name\""},
        Broken{
            "TextOfAnUnlistedLanguage",
            R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}], "strings": {"play": {"en": "Play", "fe": "Jouer"}}})",
            "/settings/strings/play/fe: string 'play': no language 'fe' in settings languages; did you mean 'fr'?"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.label); });

// The component records the width while the scene loads. Finding 720 there, and not the 1080 of a
// world without device settings, shows that the display was applied first.
TEST(DeviceSettings, TheDeviceIsSetBeforeTheObjectsWake) {
    engine::World w;
    const auto r =
        loadSettings(w, R"({"platform": "android", "androidApiLevel": 25, "display": [720, 1600],
                                       "fullScreen": false, "sleepTimeout": 30})",
                     R"([{"name": "D", "components": [{"type": "ResolutionOptimizer", "fields": {"value": 0.5}}]}])");
    ASSERT_TRUE(r.ok) << firstDiagnostic(r);
    // Held by reference, so the reads after OptimizeResolution see the new size.
    const engine::Screen& s = w.screen();
    EXPECT_EQ(s.androidApiLevel, 25);
    EXPECT_EQ(s.width(), 720);
    EXPECT_EQ(s.height(), 1600);
    EXPECT_FALSE(s.fullScreen());
    EXPECT_EQ(s.sleepTimeout(), 30);
    auto* opt = w.find("D")->getComponent<game::ResolutionOptimizer>();
    EXPECT_EQ(opt->recordedWidth(), 720);
    opt->OptimizeResolution();
    // The field value 0.5 scales the recorded width: 720 * 0.5 = 360. The scene's windowed mode
    // has to survive the change of resolution.
    EXPECT_EQ(s.width(), 360);
    EXPECT_FALSE(s.fullScreen());
}

// The choice is made setting by setting: platform and display come from the player, while the API
// level, left unset, comes from the scene even though the chosen platform is the desktop.
TEST(DeviceSettings, ThePlayersChoiceWins) {
    engine::World w;
    scene::ChosenSettings chosen;
    chosen.device.platform = engine::RuntimePlatform::Desktop;
    chosen.device.display = std::pair<int, int>(1920, 1080);
    scene::chooseSettings(w, chosen);
    ASSERT_TRUE(loadSettings(w, R"({"platform": "android", "androidApiLevel": 28, "display": [720, 1600]})").ok);
    EXPECT_EQ(w.screen().platform, engine::RuntimePlatform::Desktop);
    EXPECT_EQ(w.screen().androidApiLevel, 28);  // not chosen: the scene's
    // The display and the resolution in use are checked apart, since the choice has to reach both.
    EXPECT_EQ(w.screen().displayWidth, 1920);
    EXPECT_EQ(w.screen().width(), 1920);
}

// The load applies the settings once, the player's choice (--fixed-dt, --seed) over the scene's;
// what is not chosen is the scene's.
TEST(DeviceSettings, TheLoadAppliesThePlayersTimeAndSeedOverTheScenes) {
    const char* settings = R"({"fixedDeltaTime": 0.05, "timeScale": 0.5, "seed": 7})";
    // Gives the first number only while nothing else has drawn from that world, so it is called
    // once for each world.
    auto firstRandom = [](engine::World& w) { return fsm::runtime(w).random01(); };
    engine::World scenes;
    ASSERT_TRUE(loadSettings(scenes, settings).ok);
    EXPECT_FLOAT_EQ(scenes.time().fixedDeltaTime(), 0.05f);
    engine::World chosenWorld;
    scene::ChosenSettings chosen;
    chosen.fixedDeltaTime = 0.01f;
    chosen.seed = 99;
    scene::chooseSettings(chosenWorld, chosen);
    ASSERT_TRUE(loadSettings(chosenWorld, settings).ok);
    EXPECT_FLOAT_EQ(chosenWorld.time().fixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(chosenWorld.time().timeScale(), 0.5f);  // not chosen: the scene's
    // The reference is a world seeded by hand, with no scene loaded. An equal first number shows
    // both that the chosen seed was used and that the load left the sequence at its start.
    engine::World seeded;
    fsm::runtime(seeded).seed(99);
    const float seeded99 = firstRandom(seeded);
    EXPECT_EQ(firstRandom(chosenWorld), seeded99);
    // The scene's own seed, 7, must give another number; otherwise the equality above would also
    // hold if seeds had no effect.
    EXPECT_NE(firstRandom(scenes), seeded99);
}

// The resolution in use is reset only when the display changes. 540 x 1200, set between the loads,
// survives a second scene with the same 1080 x 2400 display, and a 720 x 1600 display then
// replaces it.
TEST(DeviceSettings, AnotherSceneOnTheSameDisplayKeepsTheResolution) {
    engine::World w;
    ASSERT_TRUE(loadSettings(w, R"({"display": [1080, 2400]})").ok);
    w.screen().setResolution(540, 1200, true);
    ASSERT_TRUE(loadSettings(w, R"({"display": [1080, 2400]})").ok);
    EXPECT_EQ(w.screen().width(), 540);
    ASSERT_TRUE(loadSettings(w, R"({"display": [720, 1600]})").ok);
    EXPECT_EQ(w.screen().width(), 720);
}

// The seed is there so that the settings block is not empty. The defaults are Android, a width of
// 1080 and the system's sleep timeout, and a world left at them adds no service section to the
// report.
TEST(DeviceSettings, NoDeviceSettingsLeaveTheDeviceAndTheReportAlone) {
    engine::World w;
    ASSERT_TRUE(loadSettings(w, R"({"seed": 3})").ok);
    EXPECT_EQ(w.screen().platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(w.screen().width(), 1080);
    EXPECT_EQ(w.screen().sleepTimeout(), engine::Screen::kSystemSetting);
    EXPECT_TRUE(serviceSections(w).empty());
}

// The languages keep the order of the scene, and the first one is in use until another is loaded,
// which is why "play" reads "Play" at first. Listing languages also brings the localization
// section into the report, and no other.
TEST(LanguageSettings, ReachTheLanguageManager) {
    engine::World w;
    const auto r =
        loadSettings(w, R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"}],
                                       "strings": {"play": {"en": "Play", "fr": "Jouer"}}})");
    ASSERT_TRUE(r.ok) << firstDiagnostic(r);
    auto& m = sdk::LanguageManager::instance(w);
    ASSERT_EQ(m.availableLanguages().size(), 2u);
    EXPECT_EQ(m.availableLanguages()[1].nativeName, "Français");
    EXPECT_EQ(m.text("play"), "Play");
    m.loadLanguage(m.availableLanguages()[1]);
    EXPECT_EQ(m.text("play"), "Jouer");
    EXPECT_EQ(serviceSections(w), std::vector<std::string>{"localization"});
}

}  // namespace
