// The player's command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

#include "fsm/EngineTypes.h"
#include "game/GameTypes.h"
#include "scene/player/Player.h"
#include "scene/player/TypeList.h"

// Feeds argument lists straight to player::parseArguments and compares the returned options and
// error text. A second group registers component and action types in a TypeRegistry and compares
// the text that player::listTypes makes of them. Errors and listings are matched as literal
// strings, so a change of wording in the player has to be made here too. The tests share no state:
// each one builds its own results or registry, and one also reads docs/player.md from the source
// tree.
TEST(PlayerOptions, ParsesEveryOption) {
    // Mixes the two value forms, `--dt=0.02` in one argument and `--frames 120` in two, around a
    // scene that has no option name.
    const auto r = player::parseArguments({"scenes/demo.json", "--frames", "120", "--dt=0.02", "--fixed-dt", "0.01",
                                           "--seed", "7", "--quiet", "--trace", "t.jsonl", "--report", "r.json",
                                           "--svg", "p.svg", "--expect", "e.json"});
    // Stops here on a refused command line, so the parser's message is shown instead of a row of
    // wrong options.
    ASSERT_EQ(r.error, "");
    const player::Options& o = r.options;
    EXPECT_EQ(o.mode, player::Options::Mode::Run);
    EXPECT_EQ(o.scene, "scenes/demo.json");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    // An unset optional falls back to 0, which differs from 0.01, so a missing value fails the
    // check without throwing.
    EXPECT_DOUBLE_EQ(o.fixedDt.value_or(0), 0.01);
    EXPECT_EQ(o.seed.value_or(0), 7u);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_EQ(o.reportPath, "r.json");
    EXPECT_EQ(o.svgPath, "p.svg");
    EXPECT_EQ(o.expectPath, "e.json");
}

// With no options a run is 300 frames of 1/60 s, that is 5 seconds of game time. --list and --help
// parse without a scene, while --check is given one.
TEST(PlayerOptions, DefaultsAndModes) {
    const auto run = player::parseArguments({"x.json"});
    EXPECT_EQ(run.options.frames, 300);
    EXPECT_DOUBLE_EQ(run.options.dt, 1.0 / 60.0);
    EXPECT_FALSE(run.options.fixedDt);
    EXPECT_EQ(player::parseArguments({"--check", "x.json"}).options.mode, player::Options::Mode::Check);
    EXPECT_EQ(player::parseArguments({"--list"}).options.mode, player::Options::Mode::List);
    EXPECT_EQ(player::parseArguments({"--help"}).options.mode, player::Options::Mode::Help);
}

// The bounds hold on a 32-bit target too, where `long` cannot hold 4294967295.
TEST(PlayerOptions, SeedTakesEveryUnsigned32BitValueAndNothingElse) {
    struct Case {
        const char* value;
        std::optional<std::uint32_t> seed;  // none: refused
    };
    // The values sit on both sides of two limits: 2147483647 and 2147483648 around the signed
    // 32-bit maximum, 4294967295 and 4294967296 around the unsigned one. The twenty nines overflow
    // 64 bits as well, and -1 must not wrap to 4294967295 as strtoul would let it.
    const Case cases[] = {
        {"0", 0u},
        {"1", 1u},
        {"2147483647", 2147483647u},
        {"2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"-1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = player::parseArguments({"a.json", "--seed", c.value});
        EXPECT_EQ(r.error.empty(), c.seed.has_value()) << c.value << ": " << r.error;
        // Also covers the refused values: the seed must stay unset, not hold a wrapped or clamped
        // number.
        EXPECT_EQ(r.options.seed, c.seed) << c.value;
    }
}

TEST(PlayerOptions, BadUsageIsExplained) {
    struct Case {
        // A vector, so that the empty command line can be a case too.
        std::vector<std::string> args;
        std::string error;
    };
    // A value is taken even when it starts with a dash: `--frames -3` is a bad number, not an
    // unknown option. "nan" converts to a double but compares false with both bounds, so a check
    // written as "below the minimum or above the maximum" would let it through. For the shared
    // file name the message puts --report before --html, although the arguments come the other way
    // round.
    const std::vector<Case> cases = {
        {{}, "no scene given"},
        {{"--check"}, "no scene given"},
        {{"a.json", "b.json"}, "one scene at a time (got 'a.json' and 'b.json')"},
        {{"a.json", "--frames", "-3"}, "--frames wants a whole number of frames, 0 or more, not '-3'"},
        {{"a.json", "--frames", "ten"}, "--frames wants a whole number of frames, 0 or more, not 'ten'"},
        {{"a.json", "--dt", "0"}, "--dt wants seconds greater than 0 (at most 10), not '0'"},
        {{"a.json", "--fixed-dt", "nan"}, "--fixed-dt wants seconds from 0.0001 to 10, not 'nan'"},
        {{"a.json", "--seed", "99999999999"}, "--seed wants a whole number from 0 to 4294967295, not '99999999999'"},
        {{"a.json", "--report"}, "--report needs a value"},
        {{"a.json", "--html"}, "--html needs a value"},
        {{"a.json", "--html", "x.html", "--report", "x.html"},
         "--report and --html name the same file 'x.html'; each output needs a file of its own"},
        {{"a.json", "--quiet=yes"}, "--quiet takes no value"},
        {{"a.json", "--fast"}, "unknown option --fast"},
        {{"--list", "--check", "a.json"}, "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
        {{"--ids", "--check", "a.json"}, "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
        {{"--schema", "a.json"}, "--schema takes no scene"},
        {{"--schema", "--list"}, "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
        {{"--list", "--check", "a.json"}, "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
        {{"--ids", "--check", "a.json"}, "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
        {{"--list", "a.json"}, "--list takes no scene"},
        {{"--coverage-table"}, "--coverage-table needs files of --coverage"},
        {{"--coverage-table", "a.json", "--ids"},
         "--help, --list, --schema, --check, --ids and --coverage-table go alone"},
    };
    for (const Case& c : cases) EXPECT_EQ(player::parseArguments(c.args).error, c.error) << c.error;
}

// Looks only for the names. "--dt" needs an entry of its own to be found, since "--fixed-dt" has
// just one dash before "dt".
TEST(PlayerOptions, HelpDocumentsEveryOption) {
    const std::string help = player::helpText();
    for (const char* opt : {"--frames", "--dt", "--fixed-dt", "--seed", "--quiet", "--trace", "--report", "--svg",
                            "--expect", "--check", "--list", "--help"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

// Each search text spans several lines, so it matches only when the fields follow their heading
// directly and in this order. A field inserted between them fails the test, one added after the
// last line shown does not.
TEST(TypeList, ListsActionsAndComponentsWithFieldsInDeclarationOrder) {
    fsm::TypeRegistry r;
    fsm::registerEngineTypes(r);
    const std::string list = player::listTypes(r);
    // Each field with its kind, its reset value and its markings.
    EXPECT_NE(list.find("component Camera\n  fieldOfView float = 60\n  nearClipPlane float = 0.3\n"),
              std::string::npos);
    EXPECT_NE(
        list.find("action Time Wait\n  time FloatVar = 1\n  finishEvent EventRef = null\n  realTime bool = false\n"),
        std::string::npos);
    EXPECT_NE(list.find("action ScriptControl CallMethod\n  gameObject OwnerTarget = \"owner\"\n"
                        "  component StringVar = \"\" (required)\n"),
              std::string::npos);
}

namespace {
// A small component with a plain field, an object reference, an operation with parameters and a
// routine, so that the whole listing can be compared in the next test.
class Turret : public engine::Component {
public:
    static constexpr const char* kTypeName = "Turret";
    const char* typeName() const override { return kTypeName; }
    float range = 5;
    engine::Ref<engine::SceneObject> aim;
    // The order of these calls is the order of the listed fields; the visitor gets each field's
    // name and address.
    void describe(fsm::FieldVisitor& v) {
        v.field("range", &range);
        v.field("aim", &aim);
    }
    // The body stays empty because the listing needs only the signature: `float, fsm::ObjectRef`
    // is shown as `(float, object)`.
    void Fire(float, fsm::ObjectRef) {}
    // The co_return makes this a coroutine. Its engine::Routine result is what lists it as
    // "routine" where Fire is an "operation".
    engine::Routine Sweep() { co_return; }
    static void operations(fsm::Operations<Turret>& ops) {
        ops.add("Fire", &Turret::Fire).add("Sweep", &Turret::Sweep);
    }
};
}  // namespace

TEST(TypeList, ComponentsListTheirOperations) {
    fsm::TypeRegistry r;
    r.component<Turret>();
    // The registry holds Turret alone, so the full text can be compared: fields first, then
    // operations in the order they were added.
    EXPECT_EQ(player::listTypes(r),
              "component Turret\n  range float = 5\n  aim object = null\n"
              "  operation Fire(float, object)\n  routine Sweep()\n");
}

namespace {
// Has a build setting but no fields or operations, so its listing is the heading and one line. The
// three strings are the setting's name, its cache variable and its value.
class Beacon : public engine::Component {
public:
    static constexpr const char* kTypeName = "Beacon";
    const char* typeName() const override { return kTypeName; }
    static std::vector<fsm::BuildSetting> buildSettings() { return {{"_channel", "BEACON_CHANNEL", "ch-7"}}; }
};
}  // namespace

TEST(TypeList, ComponentsListTheirBuildSettingsWithTheCacheVariable) {
    fsm::TypeRegistry r;
    r.component<Beacon>();
    EXPECT_EQ(player::listTypes(r), "component Beacon\n  _channel \"ch-7\" (build setting BEACON_CHANNEL)\n");
    fsm::TypeRegistry game;
    game::registerScriptTypes(game);
    const std::string list = player::listTypes(game);
    // The later searches start from this heading, so the same text under an earlier component
    // cannot satisfy them.
    const auto at = list.find("component AdManager\n");
    ASSERT_NE(at, std::string::npos);
    // The search text ends at the opening quote, which leaves the value free to differ between
    // builds.
    EXPECT_NE(list.find("  _adunit_idInterstitial \"", at), std::string::npos);
    // Begins with the end of the previous setting's line, which pins the two settings as
    // neighbours; the next check ties the first operation to the last setting the same way.
    EXPECT_NE(list.find("(build setting AD_UNIT_INTERSTITIAL)\n  _adunit_rewarded \"", at), std::string::npos);
    EXPECT_NE(list.find("(build setting AD_UNIT_REWARDED)\n  operation LoadInterstitialAd()\n", at), std::string::npos);
}

TEST(PlayerOptions, BothValueFormsAndShortNames) {
    const auto r = player::parseArguments({"-q", "--frames=12", "--seed", "3", "x.json"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.quiet);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.seed.value_or(0), 3u);
    EXPECT_EQ(player::parseArguments({"-h"}).options.mode, player::Options::Mode::Help);
    // `--trace=` does carry a value, an empty one, so its message differs from the "needs a value"
    // given when nothing follows an option.
    EXPECT_EQ(player::parseArguments({"x.json", "--trace="}).error, "--trace needs a file name");
    // Here -3 stands where an option or a scene is expected, so it is read as an option name.
    EXPECT_EQ(player::parseArguments({"x.json", "-3"}).error, "unknown option -3");
    EXPECT_EQ(player::parseArguments({"--check=yes", "x.json"}).error, "--check takes no value");
}

TEST(PlayerOptions, TheGuideListsTheOptionsAsHelpPrintsThem) {
    // If the guide cannot be opened the text stays empty, and the search for the start marker
    // fails below.
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/docs/player.md");
    std::stringstream guide;
    guide << in.rdbuf();
    const std::string text = guide.str();
    // The end marker includes the closing fence, so the text between the markers is the help
    // output with its last newline.
    const std::string start = "<!-- play --help -->\n```\n", end = "```\n<!-- end of play --help -->";
    const std::size_t a = text.find(start), b = text.find(end);
    // Both markers must be found before the subtraction below, where npos would give a meaningless
    // length.
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    // The start marker is 25 characters long: found at 100, with the end marker at 900, it gives
    // 775 characters from position 125.
    EXPECT_EQ(text.substr(a + start.size(), b - a - start.size()), player::helpText())
        << "refresh the list in docs/player.md with the output of build/play --help";
}

TEST(PlayerOptions, TheDevice) {
    const auto r =
        player::parseArguments({"x.json", "--platform", "desktop", "--android-api", "25", "--display", "720x1600"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.device.platform, engine::RuntimePlatform::Desktop);
    EXPECT_EQ(r.options.device.androidApiLevel, 25);
    // The width comes first. The outer parentheses keep the macro from splitting its arguments at
    // the comma in `<int, int>`.
    EXPECT_EQ(r.options.device.display, (std::pair<int, int>(720, 1600)));
    const auto none = player::parseArguments({"x.json"});
    EXPECT_FALSE(none.options.device.platform);  // the scene decides, else an Android phone
    EXPECT_FALSE(none.options.device.display);
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // "0x10" is a width of 0 and a height of 10, refused for the zero, and must not pass as
    // hexadecimal 16. "1080" has no height.
    const std::vector<Case> cases = {
        {{"x.json", "--platform", "ios"}, "--platform wants android or desktop, not 'ios'"},
        {{"x.json", "--android-api", "0"}, "--android-api wants a whole number from 1 to 99, not '0'"},
        {{"x.json", "--display", "1080"}, "--display wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not '1080'"},
        {{"x.json", "--display", "0x10"}, "--display wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not '0x10'"},
    };
    for (const Case& c : cases) EXPECT_EQ(player::parseArguments(c.args).error, c.error) << c.error;
}

TEST(PlayerOptions, TimeServiceTakesAWebUrlWithAHost) {
    EXPECT_EQ(player::parseArguments({"x.json"}).options.timeService, "");
    for (const char* url : {"http://127.0.0.1:8080", "https://time.example", "http://localhost/"}) {
        const auto r = player::parseArguments({"x.json", "--time-service", url});
        EXPECT_EQ(r.error, "") << url;
        EXPECT_EQ(r.options.timeService, url);
    }
    struct Case {
        const char* url;
        const char* error;
    };
    // In order: no scheme, a scheme that is not for the web, a scheme without a host, and nothing
    // at all.
    const Case cases[] = {
        {"127.0.0.1:8080", "--time-service wants an http:// or https:// URL with a host, not '127.0.0.1:8080'"},
        {"file:///etc/passwd", "--time-service wants an http:// or https:// URL with a host, not 'file:///etc/passwd'"},
        {"http://", "--time-service wants an http:// or https:// URL with a host, not 'http://'"},
        {"", "--time-service wants an http:// or https:// URL with a host, not ''"},
    };
    for (const Case& c : cases) {
        // The `=` form keeps the option and its value in one argument, even when the value is
        // empty.
        const std::string arg = std::string("--time-service=") + c.url;
        EXPECT_EQ(player::parseArguments({"x.json", arg}).error, c.error) << c.url;
    }
}

// The kind of the result follows an arrow. Fire in Turret returns void and is listed without one.
TEST(TypeList, AnOperationThatReturnsAValueShowsItsKind) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    const std::string list = player::listTypes(r);
    EXPECT_NE(list.find("component WorldTimeAPI\n  operation GetCurrentDateTime() -> string\n"), std::string::npos);
}

TEST(Options, WindowRunsUntilClosedUnlessFramesAreGiven) {
    // framesGiven tells a typed count from the default of 300, which the number alone cannot do.
    // `--frames=0` counts as given, so the flag cannot be worked out from a count other than zero.
    const struct {
        std::vector<std::string> args;
        bool window, framesGiven;
    } cases[] = {
        {{"a.json"}, false, false},
        {{"a.json", "--window"}, true, false},
        {{"a.json", "--window", "--frames", "50"}, true, true},
        {{"a.json", "--frames=0"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        const player::ParseResult r = player::parseArguments(c.args);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.options.window, c.window);
        EXPECT_EQ(r.options.framesGiven, c.framesGiven);
    }
    EXPECT_EQ(player::parseArguments({"a.json", "--window=yes"}).error, "--window takes no value");
}
