/*
 * Runs the ad manager against a scripted SDK and checks what a player and the state machines would
 * notice: log lines, broadcasts, the pause-on-background option and which ads end up destroyed. A
 * test builds an AdWorld, scripts outcomes for a format, calls an operation and steps frames of
 * 0.1 s; outcomes are used up in the order of the loads, so they must be scripted first. A loaded
 * ad is shown without a further call, which is why the tests that load do not ask for a show. Log
 * checks start from an offset taken before the call, leaving out what the setup wrote.
 */
#include "game/scripts/AdManager.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <map>

#include "support/CaseName.h"
#include "support/StateCapture.h"
#include "tests/game/scripts/AdTestSupport.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using namespace ad_tests;
using Strings = std::vector<std::string>;

namespace {

// These are compared as whole strings, severity prefix included, so even the differing capitals of
// "Loading" and "loading" count.
constexpr const char* kLoadingInterstitial = "info: Loading the interstitial ad.";
constexpr const char* kLoadingRewarded = "info: loading the rewarded ad.";
constexpr const char* kShowing = "info: Showing interstitial ad.";
constexpr const char* kClosed = "info: Interstitial ad full screen content closed.";
constexpr const char* kNotReady = "error: Interstitial ad is not ready yet.";
constexpr const char* kRewardTaken = "info: rewarded ad ready to take";

// The number counts the loads of this format from 1 in the order they were requested, not the
// order they completed: when the first load is slower, the line for 2 is logged before the line
// for 1.
std::string interstitialLoaded(int n) {
    return "info: Interstitial ad loaded with response : response interstitial-" + std::to_string(n) +
           " from the scripted network";
}
// Rewarded ads have a count of their own, so the first one is rewarded-1 even if an interstitial
// was loaded before it.
std::string rewardedLoaded(int n) {
    return "info: Rewarded ad loaded with response : response rewarded-" + std::to_string(n) +
           " from the scripted network";
}

// Counts the effects the SDK notes.
struct EffectCount {
    engine::World& world;
    int count = 0;
    // The sink captures this, so the object must stay where it was built and must go before the
    // world does. Declaring it after the AdWorld gives that order, since locals are destroyed in
    // reverse.
    int id = world.effects().addSink([this](const engine::Effect&) { ++count; });
    ~EffectCount() { world.effects().removeSink(id); }
};

// Stands in for the outcome of a case that scripts none.
AdOutcome unscripted() { return closes(0.5, 5.0); }

struct OutcomeCase {
    const char* what;
    // When false, outcome is ignored and nothing is queued, so the load ends in the SDK's "code 3:
    // No fill" error.
    bool scripted;
    AdOutcome outcome;
    Strings log;
    Strings events;
};
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the same namespace as
// the struct. Failures then name the case instead of dumping its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

// ---- configuration

TEST(AdManager, FiveOperationsByNameAndUnitIdentifiersFromTheBuild) {
    for (const char* op :
         {"LoadInterstitialAd", "ShowInterstitialAd", "LoadRewardedAd", "ShowRewardedAd", "DestroyRewardedAd"}) {
        const fsm::Operation* o = script_tests::operation("AdManager", op);
        ASSERT_NE(o, nullptr) << op;
        EXPECT_TRUE(o->params.empty()) << op;
        EXPECT_FALSE(o->isRoutine) << op;
    }
    const fsm::TypeInfo* t = script_tests::gameRegistry().find("AdManager");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->buildSettings.size(), 2u);
    EXPECT_EQ(t->buildSettings[0].field, "_adunit_idInterstitial");
    EXPECT_EQ(t->buildSettings[0].cacheVariable, "AD_UNIT_INTERSTITIAL");
    EXPECT_EQ(t->buildSettings[1].field, "_adunit_rewarded");
    EXPECT_EQ(t->buildSettings[1].cacheVariable, "AD_UNIT_REWARDED");
    game::AdManager m;
    // A manager built directly, with no scene or world, already holds the two build values, so
    // they do not depend on a load step.
    EXPECT_EQ(m.interstitialUnit(), t->buildSettings[0].value);
    EXPECT_EQ(m.rewardedUnit(), t->buildSettings[1].value);
    EXPECT_FALSE(m.interstitialUnit().empty());
    EXPECT_NE(m.interstitialUnit(), m.rewardedUnit());
    EXPECT_FALSE(m.interstitialAd());
    EXPECT_FALSE(m.rewardedAd());
    // Nothing of it is set from a scene.
    testing_support::FieldLister fields;
    engine::World w;
    w.beginLoad();
    engine::Component* c = t->addTo(*w.createObject("probe"));
    t->describe(*c, fields);
    EXPECT_TRUE(fields.fields.empty());
}

TEST(AdManager, InitialisesTheSdkOnceBeforeItsFirstFrame) {
    testing_support::MachineFixture f;
    f.object("Ads")->addComponent<game::AdManager>();
    f.begin();
    EXPECT_FALSE(sdk::ads::ads(f.world).initialized());
    f.frame(2);  // started in the first frame; the SDK reports completion from the next
    EXPECT_TRUE(sdk::ads::ads(f.world).initialized());
}

TEST(AdManager, OperationsCalledByNameAsAMachineDoes) {
    AdWorld w;
    w.script(AdFormat::Interstitial, {closes(0.25, 1.0)});
    // Goes through the registered operation with an empty argument list instead of a C++ call, so
    // the name lookup and the invoke wrapper are covered too. The ad is shown at 0.4 s and closes
    // 1.0 s later, well inside the 20 frames.
    script_tests::operation("AdManager", "LoadInterstitialAd")->invoke(*w.ads, {});
    w.frames(20);
    EXPECT_EQ(w.events.received, (Strings{"FSM:Done Ad"}));
}

// ---- how a load ends

namespace {
// Loads an ad of the format with the case's outcome scripted, and checks the log lines and the
// broadcasts it ends with; the pause option is off again afterwards.
void expectOutcome(const OutcomeCase& c, AdFormat format) {
    AdWorld w;
    if (c.scripted) w.script(format, {c.outcome});
    // Taken after scripting and before the load, so the comparison starts at the "loading" line.
    const std::size_t from = w.f.world.log().entries().size();
    if (format == AdFormat::Interstitial) w.ads->LoadInterstitialAd();
    else w.ads->LoadRewardedAd();
    // Forty frames are 4 s, while the slowest row ends at about 1.9 s (shown at 0.4, reward 1.0
    // later, close 0.5 after that). The spare time also shows that no extra line or broadcast
    // follows.
    w.frames(40);
    EXPECT_EQ(w.log(from), c.log) << c.what;
    EXPECT_EQ(w.events.received, c.events) << c.what;
    EXPECT_FALSE(w.pause()) << c.what;
}
}  // namespace

class AdManagerInterstitial : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AdManagerInterstitial, LogsAndBroadcastsHowTheAdEnded) { expectOutcome(GetParam(), AdFormat::Interstitial); }

// "Done Ad" follows a show that was started, whether the ad closes or fails to open. A load that
// fails, or an ad that cannot be shown, broadcasts nothing, so a machine waiting for "Done Ad"
// hears nothing in those rows.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdManagerInterstitial,
    ::testing::Values(
        OutcomeCase{"the user closes it",
                    true,
                    closes(0.25, 1.0),
                    {kLoadingInterstitial, interstitialLoaded(1), kShowing, kClosed},
                    {"FSM:Done Ad"}},
        OutcomeCase{"a reward outcome just closes an interstitial",
                    true,
                    rewards(0.25, 1.0, 0.5),
                    {kLoadingInterstitial, interstitialLoaded(1), kShowing, kClosed},
                    {"FSM:Done Ad"}},
        OutcomeCase{"it fails to load",
                    true,
                    failsToLoad(0.25, 2, "Timeout"),
                    {kLoadingInterstitial, "error: Interstitial ad failed to load an ad with error : code 2: Timeout"},
                    {}},
        OutcomeCase{"nothing is scripted",
                    false,
                    unscripted(),
                    {kLoadingInterstitial, "error: Interstitial ad failed to load an ad with error : code 3: No fill"},
                    {}},
        OutcomeCase{"it loads but cannot be shown",
                    true,
                    cannotShow(0.25),
                    {kLoadingInterstitial, interstitialLoaded(1), kNotReady},
                    {}},
        OutcomeCase{"it fails to open",
                    true,
                    failsToOpen(0.25, 1, "Internal"),
                    {kLoadingInterstitial, interstitialLoaded(1), kShowing,
                     "error: Interstitial ad failed to open full screen content with error : code 1: Internal"},
                    {"FSM:Done Ad"}}),
    testing_support::NameFromWhat{});

class AdManagerRewarded : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AdManagerRewarded, LogsAndBroadcastsHowTheAdEnded) { expectOutcome(GetParam(), AdFormat::Rewarded); }

// "Reward Failed" is raised whenever a shown ad ends, even after the reward was granted, so it
// marks the end of the showing and does not take the grant back. Showing, closing and failing to
// open add no log line here, unlike for interstitials; the reward itself does.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdManagerRewarded,
    ::testing::Values(
        OutcomeCase{"the user earns the reward, then closes",
                    true,
                    rewards(0.25, 1.0, 0.5),
                    {kLoadingRewarded, rewardedLoaded(1), kRewardTaken},
                    {"FSM:Reward Granted", "FSM:Reward Failed"}},
        OutcomeCase{"the reward and the close in the same frame keep their order",
                    true,
                    rewards(0.25, 1.0, 0.0),
                    {kLoadingRewarded, rewardedLoaded(1), kRewardTaken},
                    {"FSM:Reward Granted", "FSM:Reward Failed"}},
        OutcomeCase{"the user closes before the reward",
                    true,
                    closes(0.25, 1.0),
                    {kLoadingRewarded, rewardedLoaded(1)},
                    {"FSM:Reward Failed"}},
        OutcomeCase{"it fails to open",
                    true,
                    failsToOpen(0.25, 1, "Internal"),
                    {kLoadingRewarded, rewardedLoaded(1)},
                    {"FSM:Reward Failed"}},
        OutcomeCase{"it fails to load",
                    true,
                    failsToLoad(0.25, 2, "Timeout"),
                    {kLoadingRewarded, "error: Rewarded ad failed to load an ad with error : code 2: Timeout"},
                    {}},
        OutcomeCase{"nothing is scripted",
                    false,
                    unscripted(),
                    {kLoadingRewarded, "error: Rewarded ad failed to load an ad with error : code 3: No fill"},
                    {}},
        OutcomeCase{"it loads but cannot be shown: skipped silently",
                    true,
                    cannotShow(0.25),
                    {kLoadingRewarded, rewardedLoaded(1)},
                    {}}),
    testing_support::NameFromWhat{});

// ---- calls with nothing held

TEST(AdManager, ShowInterstitialWithNothingLoadedLogsAndBroadcastsNothing) {
    AdWorld w;
    const std::size_t from = w.f.world.log().entries().size();
    w.ads->ShowInterstitialAd();
    w.frames(5);
    // The same line appears when an ad did load but cannot be shown, so the log text alone does
    // not tell the two situations apart.
    EXPECT_EQ(w.log(from), (Strings{kNotReady}));
    EXPECT_TRUE(w.events.received.empty());
    EXPECT_FALSE(w.pause());
}

TEST(AdManager, RewardedShowAndDestroyWithNothingHeldHaveNoEffectAtAll) {
    for (const char* op : {"ShowRewardedAd", "DestroyRewardedAd"}) {
        AdWorld w;
        w.sdk().setPauseOnBackground(true);  // a value the call must leave alone
        const std::size_t from = w.f.world.log().entries().size();
        // Counting effects catches a call that reaches the SDK without logging or broadcasting
        // anything.
        EffectCount effects{w.f.world};
        script_tests::operation("AdManager", op)->invoke(*w.ads, {});
        w.frames(5);
        EXPECT_TRUE(w.log(from).empty()) << op;
        EXPECT_TRUE(w.events.received.empty()) << op;
        EXPECT_EQ(effects.count, 0) << op;
        EXPECT_TRUE(w.pause()) << op;
        EXPECT_EQ(w.sdk().reportsInFlight(), 0u) << op;
    }
}

// ---- two loads in a row

namespace {
struct TwoLoadsCase {
    const char* what;
    // Seconds from each load's own call to its completion. With no frames between the calls, the
    // smaller latency finishes first.
    double firstLatency, secondLatency;
    int framesBetween;  // frames between the two loads
    Strings log;
    Strings destroyed;  // ads the SDK saw destroyed
};
void PrintTo(const TwoLoadsCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdManagerTwoLoads : public ::testing::TestWithParam<TwoLoadsCase> {};

// Both ads are shown and watched to their end ("Done Ad" twice); the one no longer held at the end
// is destroyed, the one held is not.
TEST_P(AdManagerTwoLoads, BothAreWatchedAndTheOneNoLongerHeldReleased) {
    const TwoLoadsCase& c = GetParam();
    AdWorld w;
    // The first outcome goes to the first load. Both ads stay on screen for 2.0 s, so the two
    // showings overlap in all three orders.
    w.script(AdFormat::Interstitial, {closes(c.firstLatency, 2.0), closes(c.secondLatency, 2.0)});
    const std::size_t from = w.f.world.log().entries().size();
    w.ads->LoadInterstitialAd();
    w.frames(c.framesBetween);
    w.ads->LoadInterstitialAd();
    w.frames(60);
    EXPECT_EQ(w.log(from), c.log) << c.what;
    EXPECT_EQ(w.events.received, (Strings{"FSM:Done Ad", "FSM:Done Ad"})) << c.what;
    // Reads the SDK's own record, because the manager holds one interstitial at a time and cannot
    // report on the other. The load indices start at 0 while the ad names start at 1.
    const auto state = testing_support::captureService(w.f.world, "ads");
    Strings destroyed;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(state.at("loads/" + std::to_string(i) + "/shown"), "true") << c.what;
        if (state.at("loads/" + std::to_string(i) + "/destroyed") == "true")
            destroyed.push_back(state.at("loads/" + std::to_string(i) + "/load"));
    }
    EXPECT_EQ(destroyed, c.destroyed) << c.what;
    // Must stop the test when nothing is held, since the next line dereferences the ad.
    ASSERT_TRUE(w.ads->interstitialAd());
    EXPECT_FALSE(w.ads->interstitialAd()->destroyed()) << c.what;
    EXPECT_FALSE(w.pause()) << c.what;
}

// In the first order the ad is already held and on screen when the second load is called, and that
// call destroys it. In the other two nothing is held yet at either call, so the ad that completes
// later replaces the earlier one: latencies 0.25 and 0.55 destroy ad 1, and 0.55 and 0.25 destroy
// ad 2. The destroyed ad still logs its close.
INSTANTIATE_TEST_SUITE_P(
    Orders, AdManagerTwoLoads,
    ::testing::Values(TwoLoadsCase{"FirstShownThenDestroyedBySecondLoad",
                                   0.25,
                                   0.25,
                                   5,
                                   {kLoadingInterstitial, interstitialLoaded(1), kShowing, kLoadingInterstitial,
                                    interstitialLoaded(2), kShowing, kClosed, kClosed},
                                   {"interstitial 1"}},
                      TwoLoadsCase{"FirstCompletesAfterSecondStarted",
                                   0.25,
                                   0.55,
                                   0,
                                   {kLoadingInterstitial, kLoadingInterstitial, interstitialLoaded(1), kShowing,
                                    interstitialLoaded(2), kShowing, kClosed, kClosed},
                                   {"interstitial 1"}},
                      TwoLoadsCase{"FirstCompletesLast",
                                   0.55,
                                   0.25,
                                   0,
                                   {kLoadingInterstitial, kLoadingInterstitial, interstitialLoaded(2), kShowing,
                                    interstitialLoaded(1), kShowing, kClosed, kClosed},
                                   {"interstitial 2"}}),
    [](const auto& info) { return std::string(info.param.what); });

// A replaced ad that never made it on screen is released at once.
TEST(AdManager, AReplacedAdThatCouldNotBeShownIsReleasedAtOnce) {
    AdWorld w;
    // Requested together, the first is due at 0.35 s and the second at 0.65 s, so four frames see
    // just the first complete and eight see both.
    w.script(AdFormat::Interstitial, {cannotShow(0.25), closes(0.55, 1.0)});
    w.ads->LoadInterstitialAd();
    w.ads->LoadInterstitialAd();
    w.frames(4);  // the first is stored and cannot be shown
    // This shared pointer keeps the first ad's object alive after the manager lets go of it, so
    // destroyed() can still be asked below.
    auto first = w.ads->interstitialAd();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->destroyed());
    w.frames(4);  // the second replaces it
    EXPECT_NE(w.ads->interstitialAd(), first);
    EXPECT_TRUE(first->destroyed());
    w.frames(20);
    // One broadcast for two loads: it comes from the second ad, since the first was not shown and
    // so had no close to report.
    EXPECT_EQ(w.events.received, (Strings{"FSM:Done Ad"}));
}

// A double tap on a rewarded load: both ads are watched, both grant and both end in "Reward Failed".
TEST(AdManager, TwoOverlappingRewardedLoadsGrantTwice) {
    AdWorld w;
    // The ads are shown at 0.4 s and 0.5 s, the rewards fall at 1.4 and 1.5, and the closes at 1.9
    // and 2.0. That is why both grants come before both "Reward Failed" broadcasts instead of
    // alternating.
    w.script(AdFormat::Rewarded, {rewards(0.25, 1.0, 0.5), rewards(0.35, 1.0, 0.5)});
    w.ads->LoadRewardedAd();
    w.ads->LoadRewardedAd();
    w.frames(40);
    EXPECT_EQ(w.events.received,
              (Strings{"FSM:Reward Granted", "FSM:Reward Granted", "FSM:Reward Failed", "FSM:Reward Failed"}));
    const auto state = testing_support::captureService(w.f.world, "ads");
    EXPECT_EQ(state.at("loads/0/destroyed"), "true");   // replaced, released after its close
    EXPECT_EQ(state.at("loads/1/destroyed"), "false");  // still held
    EXPECT_FALSE(w.pause());
}

// ---- the pause-on-background option

namespace {
struct PauseCase {
    const char* what;
    AdFormat format;
    AdOutcome outcome;
    bool before;           // the option's value before the load
    std::string perFrame;  // the value after each frame: '1' on, '0' off
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdManagerPause : public ::testing::TestWithParam<PauseCase> {};

// The option is read once after each frame and gathered into a string, so a mismatch prints the
// whole timeline and shows the frame in which it went wrong.
TEST_P(AdManagerPause, OnFromTheShowUntilTheAdClosesOrFailsToOpen) {
    const PauseCase& c = GetParam();
    AdWorld w;  // device time 0.1; frames of 0.1 s
    // Set before the load, so the rows that start with it on can tell an option left alone from
    // one switched off.
    w.sdk().setPauseOnBackground(c.before);
    w.script(c.format, {c.outcome});
    if (c.format == AdFormat::Interstitial) w.ads->LoadInterstitialAd();
    else w.ads->LoadRewardedAd();
    std::string seen;
    // The characters serve just to count frames here; the comparison is made on the full string
    // afterwards.
    for (char expected : c.perFrame) {
        (void)expected;
        w.frames(1);
        seen += w.pause() ? '1' : '0';
    }
    EXPECT_EQ(seen, c.perFrame) << c.what;
}

// In the rewarded row the reward falls at 0.4 + 0.25 = 0.65 s and the close 0.3 s later at 0.95,
// so the option is still on in the ninth frame and off in the tenth. An ad that fails to open has
// it on for a single frame. Loads that fail and ads that cannot be shown leave the starting value
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Shows, AdManagerPause,
    ::testing::Values(
        // Due at 0.35, loaded and shown when the clocks show 0.4 (the fourth frame); closed at 0.95,
        // handled when they show 1.0.
        PauseCase{"interstitial closed", AdFormat::Interstitial, closes(0.25, 0.55), false, "000111111000"},
        PauseCase{"interstitial fails to open in the next frame", AdFormat::Interstitial,
                  failsToOpen(0.25, 1, "Internal"), false, "00010000"},
        PauseCase{"rewarded: the reward leaves it on, the close turns it off", AdFormat::Rewarded,
                  rewards(0.25, 0.25, 0.3), false, "0001111110"},
        PauseCase{"never shown: left on", AdFormat::Interstitial, cannotShow(0.25), true, "11111111"},
        PauseCase{"never shown: left off", AdFormat::Rewarded, cannotShow(0.25), false, "00000000"},
        PauseCase{"failed load: left on", AdFormat::Rewarded, failsToLoad(0.25, 2, "Timeout"), true, "11111111"}),
    testing_support::NameFromWhat{});

// ---- late reports

namespace {
struct DestroyCase {
    const char* what;
    // Chooses which side of the grant the destroy falls on; the close is still to come in both
    // cases.
    bool onGrant;    // destroyed once "Reward Granted" has arrived, else before the reward
    Strings events;  // what the machines hear
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdManagerDestroyRewarded : public ::testing::TestWithParam<DestroyCase> {};

// A rewarded ad destroyed on screen is watched to its end: its close still raises "Reward Failed"
// and turns the pause option off.
TEST_P(AdManagerDestroyRewarded, TheCloseStillRaisesRewardFailed) {
    const DestroyCase& c = GetParam();
    AdWorld w;
    w.script(AdFormat::Rewarded, {rewards(0.25, 1.0, 0.5)});
    w.ads->LoadRewardedAd();
    w.frames(5);  // shown; the reward is due 1.0 s later
    // A copy of the shared pointer, needed because the manager drops its own below and the ad is
    // still asked whether it was destroyed.
    const auto ad = w.ads->rewardedAd();
    ASSERT_TRUE(ad);
    if (c.onGrant) {
        // Stops at the first broadcast. The bound of 100 frames turns a grant that does not come
        // into a failed assertion instead of an endless loop.
        for (int i = 0; i < 100 && w.events.received.empty(); ++i) w.frames(1);
        ASSERT_EQ(w.events.received, (Strings{"FSM:Reward Granted"}));
    }
    w.ads->DestroyRewardedAd();
    // Letting go of the ad and destroying it happen within the call, without a frame. The pause
    // option stays on, because the showing has not ended yet and its close is what turns the
    // option off.
    EXPECT_FALSE(w.ads->rewardedAd());
    EXPECT_TRUE(ad->destroyed());
    EXPECT_TRUE(w.pause());
    // Three seconds are enough for the reward at 1.4 s and the close at 1.9 s, both counted from a
    // show at 0.4 s.
    w.frames(30);
    EXPECT_EQ(w.events.received, c.events) << c.what;
    EXPECT_FALSE(w.pause()) << c.what;
    EXPECT_EQ(w.sdk().reportsInFlight(), 0u);
}

// Both rows expect the same broadcasts: destroying the ad before its reward does not cancel the
// grant.
INSTANTIATE_TEST_SUITE_P(
    When, AdManagerDestroyRewarded,
    ::testing::Values(DestroyCase{"OnRewardGranted", true, {"FSM:Reward Granted", "FSM:Reward Failed"}},
                      DestroyCase{"BeforeTheReward", false, {"FSM:Reward Granted", "FSM:Reward Failed"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(AdManager, ReportsForAManagerThatIsGoneAreDroppedAndTheLoadedAdDestroyed) {
    AdWorld w;
    w.script(AdFormat::Interstitial, {closes(0.25, 1.0)});
    const std::size_t from = w.f.world.log().entries().size();
    w.ads->LoadInterstitialAd();
    // The load is still in flight here, due 0.25 s after the call. The manager goes with its
    // object, so nothing below may use w.ads.
    w.f.world.destroy(&w.ads->gameObject());
    w.frames(30);
    // The one line was written by the load call itself, before the object was destroyed; the
    // completion adds none.
    EXPECT_EQ(w.log(from), (Strings{kLoadingInterstitial}));
    EXPECT_TRUE(w.events.received.empty());
    const auto state = testing_support::captureService(w.f.world, "ads");
    // With no manager left to hold it, the ad that arrives late is destroyed without being shown,
    // so it does not stay behind in the SDK.
    EXPECT_EQ(state.at("loads/0/destroyed"), "true");
    EXPECT_EQ(state.at("loads/0/shown"), "false");
}

// ---- the report and reproducibility

TEST(AdManager, ReportsTheAdsItHolds) {
    AdWorld w;
    w.script(AdFormat::Interstitial, {closes(0.25, 1.0)});
    w.script(AdFormat::Rewarded, {closes(0.25, 1.0)});
    using Values = std::map<std::string, std::string>;
    // Each call fills a new capture, so a key left over from an earlier report cannot satisfy a
    // later comparison.
    auto state = [&] {
        testing_support::StateCapture out;
        w.ads->reportState(out);
        return out.values;
    };
    EXPECT_EQ(state(), (Values{{"_interstitialad", "none"}, {"_rewardedad", "none"}}));
    w.ads->LoadInterstitialAd();
    w.ads->LoadRewardedAd();
    w.frames(5);
    EXPECT_EQ(state(), (Values{{"_interstitialad", "interstitial 1"}, {"_rewardedad", "rewarded 1"}}));
    w.ads->DestroyRewardedAd();
    // The report follows the destroy at once, with no frame in between, and the interstitial's
    // entry is untouched.
    EXPECT_EQ(state(), (Values{{"_interstitialad", "interstitial 1"}, {"_rewardedad", "none"}}));
}

TEST(AdManager, TheSameScriptGivesTheSameLogFrameByFrame) {
    // Each run builds its own world, so nothing carries over. In 40 frames it requests six
    // interstitials (frames 0, 7, 14 up to 35) and five rewarded ads (0, 9, 18, 27, 36) with just
    // three and two outcomes scripted, so the comparison also takes in loads that find nothing
    // scripted.
    auto run = [] {
        AdWorld w;
        w.script(AdFormat::Interstitial, {closes(0.25, 0.5), failsToOpen(0.1, 1, "Internal"), closes(0.3, 0.2)});
        w.script(AdFormat::Rewarded, {rewards(0.15, 0.3, 0.0), closes(0.2, 0.4)});
        Strings out;
        for (int i = 0; i < 40; ++i) {
            if (i % 7 == 0) w.ads->LoadInterstitialAd();
            if (i % 9 == 0) w.ads->LoadRewardedAd();
            w.frames(1);
        }
        // The frame number is part of the text, so the same line arriving one frame earlier or
        // later counts as a difference.
        for (const auto& e : w.f.world.log().entries()) out.push_back(std::to_string(e.frame) + " " + e.text);
        for (const auto& e : w.events.received) out.push_back(e);
        return out;
    };
    const Strings first = run();
    // Guards the comparison below, which empty or nearly empty logs would pass without proving
    // anything.
    EXPECT_GT(first.size(), 20u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(run(), first);
}
