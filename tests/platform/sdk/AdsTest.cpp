// The advertising SDK stand-in: scripted outcomes, reports from its thread with their due time,
// showing, destroying, the pause option, text forms and its report.
#include "sdk/Ads.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <map>

#include "support/AdOutcomes.h"
#include "support/CaseName.h"
#include "support/StateCapture.h"

using namespace sdk::ads;
using namespace testing_support::ad_outcomes;
using Strings = std::vector<std::string>;

namespace {

// A world whose reports are recorded on the main thread, as "time what" lines, after the queue
// hands them over. Frames of 0.1 s.
struct SdkWorld {
    engine::World world;
    // Bound to the world declared just above, so the member order matters: the world must exist
    // before its SDK is looked up. Members go in reverse order, so the two ad pointers are
    // released while the world is still there.
    AdsSdk& sdk = ads(world);
    Strings heard;  // main thread only
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.1f);
    }
    // Hands a report to the main thread, where it is written down with the frame's device time.
    void hear(const ReportTime& due, std::string what) {
        // The time is read when the task runs, not when the report arrives. What a test sees is
        // therefore the clock of the frame that handed the report over: one due at 0.25 s cannot
        // be written down as 0.2. The task holds this fixture by pointer, so it must not run once
        // the fixture is gone.
        world.mainThread().post(due, [this, what = std::move(what)] {
            char t[16];
            std::snprintf(t, sizeof t, "%.1f", world.time().realtimeSinceStartup());
            heard.push_back(std::string(t) + " " + what);
        });
    }
    void loadInterstitial() {
        sdk.loadInterstitial(
            "unit-i", AdRequest{},
            [this](std::shared_ptr<InterstitialAd> ad, std::optional<LoadError> error, ReportTime due) {
                // A failed load passes a null ad, which also clears the pointer from an earlier
                // load. The error is dereferenced only when there is no ad, so a report has to
                // carry one or the other. The pointer is set through the main-thread queue, hence
                // a test has to run frames before it can use the ad.
                world.mainThread().post(due, [this, ad] { interstitial = ad; });
                hear(due, ad ? "loaded " + ad->label() : "failed " + toString(&*error));
            });
    }
    void loadRewarded() {
        sdk.loadRewarded("unit-r", AdRequest{},
                         [this](std::shared_ptr<RewardedAd> ad, std::optional<LoadError> error, ReportTime due) {
                             world.mainThread().post(due, [this, ad] { rewarded = ad; });
                             hear(due, ad ? "loaded " + ad->label() : "failed " + toString(&*error));
                         });
    }
    // Works on the base class, so both formats share it. The handlers capture this fixture; an ad
    // kept longer than the fixture must not call them afterwards.
    void subscribe(FullScreenAd& ad) {
        ad.onContentClosed([this](ReportTime due) { hear(due, "closed"); });
        ad.onContentFailedToOpen(
            [this](const AdError& e, ReportTime due) { hear(due, "failed to open " + toString(&e)); });
    }
    std::map<std::string, std::string> state() { return testing_support::captureService(world, "ads").values; }
};

}  // namespace

// Three interstitial loads meet two scripted outcomes and two rewarded loads meet one, so the last
// of each format gets no fill. The lines come in order of due time, not of request: the no-fill
// interstitial was requested before the rewarded ad that loads at 0.4 s, yet is heard after it.
// Labels count per format, which is why both formats have a number 1.
TEST(AdsSdk, LoadsTakeTheScriptedOutcomesOfTheirFormatInOrderThenGetNoFill) {
    SdkWorld w;
    w.sdk.script(AdFormat::Interstitial, {closes(0.2, 1), failsToLoad(0.3, 2, "Timeout")});
    w.sdk.script(AdFormat::Rewarded, {closes(0.4, 1)});
    for (int i = 0; i < 3; ++i) w.loadInterstitial();
    w.loadRewarded();
    w.loadRewarded();
    w.frames(10);
    // Requested at 0 s; each due after its latency (the default 0.5 s for no fill).
    EXPECT_EQ(w.heard, (Strings{"0.2 loaded interstitial 1", "0.3 failed code 2: Timeout", "0.4 loaded rewarded 1",
                                "0.5 failed code 3: No fill", "0.5 failed code 3: No fill"}));
}

// The load is requested at 0.3 s with a latency of 0.25 s, so it is due at 0.55 s. That lies
// between two frames of 0.1 s, which shows that the report carries the exact due time and not the
// time of a frame.
TEST(AdsSdk, AReportCarriesTheDeviceTimeItIsDue) {
    SdkWorld w;
    w.sdk.script(AdFormat::Interstitial, {closes(0.25, 1)});
    w.frames(3);  // device time 0.3
    ReportTime seen;
    w.sdk.loadInterstitial("unit", AdRequest{},
                           [&](std::shared_ptr<InterstitialAd>, std::optional<LoadError>, ReportTime due) {
                               w.world.mainThread().post(due, [&seen, due] { seen = due; });
                           });
    w.frames(5);
    // Compared with a tolerance because the clock is built up from steps of 0.1f, which is not
    // exactly a tenth.
    EXPECT_NEAR(seen.time, 0.55, 1e-6);
    EXPECT_NE(seen.order, 0u);
}

TEST(AdsSdk, CanShowOnlyALoadedShowableAdNotYetShownNorDestroyed) {
    SdkWorld w;
    w.sdk.script(AdFormat::Interstitial, {closes(0.1, 1), cannotShow(0.1), closes(0.1, 1)});
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    // Each load is due 0.1 s after its request, so two frames bring it in. The fixture keeps just
    // the latest ad, so each is saved here before the next load replaces it.
    for (int i = 0; i < 3; ++i) {
        w.loadInterstitial();
        w.frames(2);
        ASSERT_TRUE(w.interstitial);
        ads.push_back(w.interstitial);
    }
    EXPECT_TRUE(ads[0]->canShowAd());
    ads[0]->show();
    // No frame has run since the show, so the ad stops being showable at once and not when its
    // closing is reported. The first ad is still on screen when the third is asked below: one ad
    // being shown does not make another unshowable.
    EXPECT_FALSE(ads[0]->canShowAd());
    EXPECT_FALSE(ads[1]->canShowAd());
    EXPECT_TRUE(ads[2]->canShowAd());
    ads[2]->destroy();
    EXPECT_FALSE(ads[2]->canShowAd());
    EXPECT_TRUE(ads[2]->destroyed());
}

namespace {
struct ShowCase {
    const char* what;
    AdFormat format;
    AdOutcome outcome;
    // Times are device times. With the show at 0.2 s, closing after 1 s gives "1.2 closed"; a
    // reward after 0.5 s and a close 0.7 s later give 0.7 and 1.4.
    Strings heard;  // after the load at 0 s (loaded at 0.1 s, shown at 0.2 s)
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the case. It has to stay in the same namespace as the type.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdsSdkShow : public ::testing::TestWithParam<ShowCase> {};

// Loads one ad, shows it and compares the whole list of reports, so an extra or missing line fails
// as well. A failure to open is written as 0.2, the time of the show itself, because the next step
// hands over the queue before it moves the clock. An interstitial given a reward outcome closes at
// the moment the reward would have come, 0.7 s, and the further 0.7 s is not used.
TEST_P(AdsSdkShow, ReportsWhatTheScriptedUserDoes) {
    const ShowCase& c = GetParam();
    SdkWorld w;
    w.sdk.script(c.format, {c.outcome});
    if (c.format == AdFormat::Interstitial) w.loadInterstitial();
    else w.loadRewarded();
    w.frames(2);  // due at 0.1: handed over by the second step's drain; the clocks then show 0.2
    // Both branches are cast to the shared base because a conditional expression needs one common
    // type. The raw pointer does not own the ad; the fixture's shared pointer keeps it alive.
    FullScreenAd* ad = c.format == AdFormat::Interstitial ? static_cast<FullScreenAd*>(w.interstitial.get())
                                                          : static_cast<FullScreenAd*>(w.rewarded.get());
    ASSERT_NE(ad, nullptr);
    // The handlers are subscribed after the show: a report comes no earlier than the next frame.
    if (c.format == AdFormat::Interstitial) w.interstitial->show();
    else w.rewarded->show([&w](const Reward& r, ReportTime due) { w.hear(due, "earned " + r.type); });
    w.subscribe(*ad);
    // Thirty frames take the clock from 0.2 to 3.2 s, well past the latest expected report at 1.4
    // s, so anything that came after the close would be caught too.
    w.frames(30);
    Strings expected{"0.1 loaded " + ad->label()};
    expected.insert(expected.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(w.heard, expected) << c.what;
    EXPECT_EQ(w.sdk.reportsInFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsSdkShow,
    ::testing::Values(
        ShowCase{"closed after 1 s", AdFormat::Interstitial, closes(0.1, 1), {"1.2 closed"}},
        ShowCase{"fails to open in the next frame",
                 AdFormat::Interstitial,
                 failsToOpen(0.1, 1, "Internal"),
                 {"0.2 failed to open code 1: Internal"}},
        ShowCase{"cannot be shown: showing anyway fails to open",
                 AdFormat::Interstitial,
                 cannotShow(0.1),
                 {"0.2 failed to open code 1: The ad is not ready to be shown"}},
        ShowCase{"reward, then close", AdFormat::Rewarded, rewards(0.1, 0.5, 0.7), {"0.7 earned reward", "1.4 closed"}},
        ShowCase{"an interstitial with a reward outcome closes",
                 AdFormat::Interstitial,
                 rewards(0.1, 0.5, 0.7),
                 {"0.7 closed"}},
        ShowCase{"rewarded closed without a reward", AdFormat::Rewarded, closes(0.1, 0.4), {"0.6 closed"}}),
    testing_support::NameFromWhat{});

namespace {
struct DestroyCase {
    const char* what;
    // Frames run between the show at 0.2 s and the destroy. The reward is due at 0.7 s and the
    // close at 1.2 s, so 2 frames (0.4 s) stop before both, 7 (0.9 s) between them and 15 (1.7 s)
    // after both.
    int framesShownBefore;  // -1: destroyed before the show
    Strings heard;          // after "0.1 loaded rewarded 1"
    // Counted straight after the destroy: the reward and the close are both owed before the
    // reward, one is owed after it, and none when the ad is off screen.
    std::size_t inFlightAfter;
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdsSdkDestroy : public ::testing::TestWithParam<DestroyCase> {};

// An ad on screen plays to its end whatever happens to it; one off screen reports nothing more.
TEST_P(AdsSdkDestroy, OnScreenTheShowingGoesOnOffScreenNothingMoreComes) {
    const DestroyCase& c = GetParam();
    SdkWorld w;
    w.sdk.script(AdFormat::Rewarded, {rewards(0.1, 0.5, 0.5)});
    w.loadRewarded();
    w.frames(2);
    ASSERT_TRUE(w.rewarded);
    // The handlers are subscribed even when the ad was destroyed first, so that an unexpected
    // report from it would be heard and fail the comparison.
    auto show = [&] {
        w.rewarded->show([&w](const Reward&, ReportTime due) { w.hear(due, "earned"); });
        w.subscribe(*w.rewarded);
    };
    if (c.framesShownBefore >= 0) {
        show();
        EXPECT_TRUE(w.rewarded->onScreen());
        w.frames(c.framesShownBefore);
    }
    w.rewarded->destroy();
    EXPECT_TRUE(w.rewarded->destroyed());
    EXPECT_FALSE(w.rewarded->canShowAd());
    EXPECT_EQ(w.sdk.reportsInFlight(), c.inFlightAfter) << c.what;
    if (c.framesShownBefore < 0) show();  // a destroyed ad does not show
    // Two more seconds are longer than the whole showing, which ends 1 s after it began. On-screen
    // cases thus reach their close, and the others get time to prove silent.
    w.frames(20);
    Strings expected{"0.1 loaded rewarded 1"};
    expected.insert(expected.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(w.heard, expected) << c.what;
    EXPECT_FALSE(w.rewarded->onScreen()) << c.what;
    EXPECT_EQ(w.state().at("loads/0/destroyed"), "true");
    w.rewarded->destroy();  // a second time changes nothing
    w.frames(3);
    EXPECT_EQ(w.heard, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(When, AdsSdkDestroy,
                         ::testing::Values(DestroyCase{"BeforeTheShow", -1, {}, 0},
                                           DestroyCase{"OnScreenBeforeTheReward", 2, {"0.7 earned", "1.2 closed"}, 2},
                                           DestroyCase{"OnScreenAfterTheReward", 7, {"0.7 earned", "1.2 closed"}, 1},
                                           DestroyCase{"AfterTheClose", 15, {"0.7 earned", "1.2 closed"}, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(AdsSdk, PauseOptionAndInitialisationShowInItsReport) {
    SdkWorld w;
    bool initialised = false;
    w.sdk.initialize([&](const InitializationStatus& s, ReportTime due) {
        w.world.mainThread().post(due, [&initialised, s] { initialised = s.complete; });
    });
    // The completion is a report like the others: initialising has not finished when the call
    // returns, and needs frames to do so.
    EXPECT_FALSE(w.sdk.initialized());
    w.sdk.script(AdFormat::Interstitial, {closes(0.1, 1)});
    w.loadInterstitial();
    // Nothing is scripted for this format, so the no-fill answer comes after the default 0.5 s and
    // is still owed when the state is captured at 0.2 s.
    w.loadRewarded();
    w.frames(2);
    w.sdk.setPauseOnBackground(true);
    EXPECT_TRUE(w.sdk.pauseOnBackground());
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(w.sdk.initialized());
    w.interstitial->show();
    // The two reports in flight are the rewarded ad's no fill, due at 0.5 s, and the
    // interstitial's close, due at 1.2 s. A load is listed from its request on, so the rewarded
    // one appears although its answer has not arrived.
    const std::map<std::string, std::string> expected{{"initialised", "true"},
                                                      {"pauseOnBackground", "true"},
                                                      {"loads/0/load", "interstitial 1"},
                                                      {"loads/0/outcome", "closes after 1 s"},
                                                      {"loads/0/shown", "true"},
                                                      {"loads/0/destroyed", "false"},
                                                      {"loads/1/load", "rewarded 1"},
                                                      {"loads/1/outcome", "not scripted: no fill"},
                                                      {"loads/1/shown", "false"},
                                                      {"loads/1/destroyed", "false"},
                                                      {"reportsInFlight", "2"}};
    EXPECT_EQ(w.state(), expected);
    w.sdk.setPauseOnBackground(false);
    EXPECT_FALSE(w.sdk.pauseOnBackground());
}

// Notes are made when a call happens, not when its report is due: the rewarded load is noted
// though its no fill is never delivered here. Initialising without a callback is accepted and
// noted too. The destroy follows the show with no frame between, hence the remark that the ad is
// on screen.
TEST(AdsSdk, NotesWhatItDoesForTheTrace) {
    SdkWorld w;
    Strings notes;
    w.world.effects().addSink(
        [&](const engine::Effect& e) { notes.push_back(std::string(e.source) + ": " + std::string(e.text)); });
    w.sdk.script(AdFormat::Interstitial, {closes(0.1, 1)});
    w.sdk.initialize(nullptr);
    w.loadInterstitial();
    w.loadRewarded();
    w.frames(2);
    w.interstitial->show();
    w.sdk.setPauseOnBackground(true);
    w.interstitial->destroy();
    EXPECT_EQ(notes, (Strings{"ads: initialise", "ads: load interstitial 1 for unit-i: closes after 1 s",
                              "ads: load rewarded 1 for unit-r: not scripted, no fill", "ads: show interstitial 1",
                              "ads: pause on background: on",
                              "ads: destroy interstitial 1 (on screen: it plays to its end)"}));
}

namespace {
struct TextCase {
    std::string got;
    std::string want;
};
}  // namespace

// A null pointer gives an empty text; the casts choose the overload, since a bare nullptr would
// fit several. An outcome's description leaves out the load latency, so the 0.5 passed first does
// not appear in the texts. The last number of a reward outcome counts from the reward, not from
// the show.
TEST(AdsSdk, TextForms) {
    const LoadError load{3, "No fill"};
    const AdError ad{1, "Internal"};
    const ResponseInfo info{"interstitial-4", "the scripted network"};
    const std::vector<TextCase> cases{
        {toString(static_cast<const LoadError*>(nullptr)), ""},
        {toString(static_cast<const AdError*>(nullptr)), ""},
        {toString(static_cast<const ResponseInfo*>(nullptr)), ""},
        {toString(&load), "code 3: No fill"},
        {toString(&ad), "code 1: Internal"},
        {toString(&info), "response interstitial-4 from the scripted network"},
        {describe(closes(0.5, 3)), "closes after 3 s"},
        {describe(rewards(0.5, 2.5, 1)), "earns the reward after 2.5 s, closes 1 s later"},
        {describe(failsToLoad(0.5, 2, "Timeout")), "fails to load (code 2: Timeout)"},
        {describe(cannotShow(0.5)), "cannot be shown"},
        {describe(failsToOpen(0.5, 1, "Internal")), "fails to open (code 1: Internal)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(AdsSdk, OutcomeKindsByName) {
    Strings names;
    for (const auto& [name, kind] : outcomeKinds()) {
        names.emplace_back(name);
        // Only the kind is set, so the description must also cope with an outcome whose other
        // fields hold their defaults.
        AdOutcome o;
        o.kind = kind;
        EXPECT_FALSE(describe(o).empty()) << name;
    }
    EXPECT_EQ(names, (Strings{"closes", "rewards", "failsToLoad", "cannotShow", "failsToOpen"}));
}

TEST(AdsSdk, AWorldGoesWithReportsStillOwed) {
    std::shared_ptr<InterstitialAd> kept;
    {
        SdkWorld w;
        // The first ad would close at 5.2 s and the second load would answer at 3.2 s. The world
        // ends at 0.2 s, so a showing and a load are both unfinished when it goes.
        w.sdk.script(AdFormat::Interstitial, {closes(0.1, 5), closes(3, 1)});
        w.loadInterstitial();
        w.frames(2);
        kept = w.interstitial;
        kept->show();
        w.subscribe(*kept);
        w.loadInterstitial();
        EXPECT_EQ(w.sdk.reportsInFlight(), 2u);
    }
    // The ad outlives its SDK and stays safe to ask and to destroy.
    EXPECT_FALSE(kept->canShowAd());
    kept->destroy();
    EXPECT_TRUE(kept->destroyed());
}
