// AdManager with the SDK's thread really racing the main thread (also run under ThreadSanitizer:
// label `threads`). With the queue's wait bound at zero a drain does not wait for the SDK, so its
// reports arrive whenever its thread gets to them, in the middle of main-thread calls too.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "tests/game/scripts/AdTestSupport.h"

using namespace ad_tests;
using Strings = std::vector<std::string>;

namespace {

// Steps frames until `done` holds; a bounded number, so a lost report fails instead of hanging.
template <class Done>
bool stepUntil(AdWorld& w, Done done, int maxFrames = 200000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        w.frames(1);
        std::this_thread::yield();
    }
    return done();
}

// The ad lines of the log, without the queue's notes about reports that were late.
Strings adLog(AdWorld& w, std::size_t from) {
    Strings out;
    for (const std::string& line : w.log(from))
        if (line.find("main-thread queue") == std::string::npos) out.push_back(line);
    return out;
}

// Runs a call once, in its next update: main-thread work in the middle of a frame.
class Caller : public engine::Component {
public:
    const char* typeName() const override { return "Caller"; }
    std::function<void()> call;
    void update() override {
        if (!call) return;
        auto c = std::move(call);
        call = nullptr;
        c();
    }
};

struct RaceCase {
    const char* what;
    bool racing;  // the queue does not wait for the SDK
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

class AdManagerThreads : public ::testing::TestWithParam<RaceCase> {};

TEST_P(AdManagerThreads, AnAdDestroyedWhileItsReportsAreInFlightStillEndsItsShowing) {
    const RaceCase& c = GetParam();
    constexpr int kRounds = 150;
    AdWorld w;
    auto* caller = w.f.object("Caller")->addComponent<Caller>();
    w.frames(1);  // the caller starts
    if (c.racing) w.f.world.mainThread().setWaitBound(std::chrono::milliseconds(0));
    w.script(AdFormat::Rewarded, std::vector<AdOutcome>(kRounds, rewards(0.0, 0.0, 0.0)));
    w.script(AdFormat::Interstitial, std::vector<AdOutcome>(2 * kRounds, closes(0.0, 0.0)));
    auto settled = [&] { return w.sdk().reportsInFlight() == 0 && w.f.world.mainThread().pending() == 0; };
    for (int round = 0; round < kRounds; ++round) {
        // A rewarded ad whose reward and close are due in the frame after its show: destroyed in
        // that frame's update, while the SDK's thread may be delivering them.
        const std::size_t heardBefore = w.events.received.size();
        w.ads->LoadRewardedAd();
        ASSERT_TRUE(stepUntil(w, [&] { return w.ads->rewardedAd() != nullptr; })) << c.what << ", round " << round;
        auto ad = w.ads->rewardedAd();
        caller->call = [&] { w.ads->DestroyRewardedAd(); };
        w.frames(1);
        ASSERT_TRUE(ad->destroyed());
        ASSERT_TRUE(stepUntil(w, settled)) << c.what << ", round " << round;
        w.frames(1);
        // Watched to its end: one grant and one close, in that order.
        EXPECT_EQ(Strings(w.events.received.begin() + static_cast<long>(heardBefore), w.events.received.end()),
                  (Strings{"FSM:Reward Granted", "FSM:Reward Failed"}))
            << c.what << ", round " << round;
        // An interstitial destroyed by the next load in the frame where its close is due.
        w.ads->LoadInterstitialAd();
        ASSERT_TRUE(stepUntil(w, [&] { return w.ads->interstitialAd() != nullptr; })) << c.what << ", round " << round;
        auto first = w.ads->interstitialAd();
        const int doneBefore = w.events.count("FSM:Done Ad");
        caller->call = [&] { w.ads->LoadInterstitialAd(); };
        w.frames(1);
        ASSERT_TRUE(first->destroyed());
        ASSERT_TRUE(stepUntil(w,
                              [&] {
                                  return settled() && w.ads->interstitialAd() && w.ads->interstitialAd() != first &&
                                         w.events.count("FSM:Done Ad") - doneBefore >= 2;
                              }))
            << c.what << ", round " << round;
        ASSERT_TRUE(stepUntil(w, settled));
        w.frames(1);
        // The first's close and the second's.
        EXPECT_EQ(w.events.count("FSM:Done Ad") - doneBefore, 2) << c.what << ", round " << round;
        EXPECT_FALSE(w.pause()) << c.what << ", round " << round;
    }
    EXPECT_EQ(w.events.count("FSM:Reward Granted"), kRounds);
    EXPECT_EQ(w.events.count("FSM:Reward Failed"), kRounds);
    EXPECT_EQ(w.events.count("FSM:Done Ad"), 2 * kRounds);
}

TEST_P(AdManagerThreads, AManagerDestroyedBySceneLoadWithReportsInFlightDropsThem) {
    const RaceCase& c = GetParam();
    for (int round = 0; round < 50; ++round) {
        AdWorld w;
        if (c.racing) w.f.world.mainThread().setWaitBound(std::chrono::milliseconds(0));
        w.script(AdFormat::Interstitial, {closes(0.0, 0.3), closes(0.0, 0.3)});
        w.script(AdFormat::Rewarded, {rewards(0.0, 0.1, 0.1)});
        w.ads->LoadInterstitialAd();
        w.ads->LoadRewardedAd();
        ASSERT_TRUE(stepUntil(w, [&] { return w.ads->interstitialAd() && w.ads->rewardedAd(); }));
        w.ads->LoadInterstitialAd();  // due at once: reached by the next drain
        w.frames(1);                  // racing, the SDK's thread may still be delivering it now
        const std::size_t from = w.f.world.log().entries().size();
        const std::size_t heard = w.events.received.size();
        bool built = false;
        w.f.world.loadScene([&](engine::World&) { built = true; });
        ASSERT_TRUE(built);
        ASSERT_TRUE(
            stepUntil(w, [&] { return w.sdk().reportsInFlight() == 0 && w.f.world.mainThread().pending() == 0; }))
            << c.what << ", round " << round;
        EXPECT_TRUE(adLog(w, from).empty()) << c.what << ", round " << round;
        EXPECT_EQ(w.events.received.size(), heard) << c.what << ", round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Races, AdManagerThreads,
                         ::testing::Values(RaceCase{"the queue waits for the SDK", false},
                                           RaceCase{"the SDK races the main thread", true}),
                         [](const auto& info) { return info.param.racing ? "Racing" : "Waiting"; });

namespace {
struct DropCase {
    const char* what;
    AdFormat format;
    AdOutcome outcome;
    Strings log;     // from the destroy on
    Strings events;  // everything the machines heard
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class AdManagerLateReports : public ::testing::TestWithParam<DropCase> {};

// The SDK's thread has handed a close over (the test's own handler, subscribed after the
// manager's, hears it next), and only then is the ad destroyed, from the main thread inside the
// drain that is about to run the report: the ad was on screen, so the report is handled as any
// close is.
TEST_P(AdManagerLateReports, AReportHandedOverBeforeItsAdWasDestroyedIsStillHandled) {
    const DropCase& c = GetParam();
    AdWorld w;
    w.script(c.format, {c.outcome});
    if (c.format == AdFormat::Interstitial) w.ads->LoadInterstitialAd();
    else w.ads->LoadRewardedAd();
    std::shared_ptr<sdk::ads::FullScreenAd> ad;
    ASSERT_TRUE(stepUntil(w, [&] {
        if (c.format == AdFormat::Interstitial) ad = w.ads->interstitialAd();
        else ad = w.ads->rewardedAd();
        return ad != nullptr;
    }));
    std::mutex m;
    std::condition_variable handedOver;
    bool closed = false;
    ad->onContentClosed([&](sdk::ads::ReportTime) {
        std::lock_guard lock(m);
        closed = true;
        handedOver.notify_all();
    });
    bool armed = true;
    bool heardInTime = false;
    const int listener = w.f.world.mainThread().addDrainListener([&] {
        if (!armed) return;
        armed = false;
        std::unique_lock lock(m);
        heardInTime = handedOver.wait_for(lock, std::chrono::seconds(10), [&] { return closed; });
        lock.unlock();
        if (c.format == AdFormat::Interstitial) w.ads->LoadInterstitialAd();  // destroys the held ad
        else w.ads->DestroyRewardedAd();
    });
    const std::size_t from = w.f.world.log().entries().size();
    w.frames(1);
    w.f.world.mainThread().removeDrainListener(listener);
    ASSERT_TRUE(heardInTime);
    EXPECT_TRUE(ad->destroyed());
    w.frames(5);
    EXPECT_EQ(adLog(w, from), c.log) << c.what;
    EXPECT_EQ(w.events.received, c.events) << c.what;
    EXPECT_FALSE(w.pause()) << c.what << ": the close turned it off";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AdManagerLateReports,
    ::testing::Values(DropCase{"interstitial close",
                               AdFormat::Interstitial,
                               closes(0.0, 0.0),
                               {"info: Loading the interstitial ad.",
                                "info: Interstitial ad full screen content closed.",
                                "error: Interstitial ad failed to load an ad with error : code 3: No fill"},
                               {"FSM:Done Ad"}},
                      DropCase{"rewarded reward and close",
                               AdFormat::Rewarded,
                               rewards(0.0, 0.0, 0.0),
                               {"info: rewarded ad ready to take"},
                               {"FSM:Reward Granted", "FSM:Reward Failed"}}),
    [](const auto& info) { return info.param.format == AdFormat::Interstitial ? "Interstitial" : "Rewarded"; });

TEST(AdManagerThreads, AThousandLoadShowCloseCycles) {
    constexpr int kCycles = 1000;
    AdWorld w;
    w.script(AdFormat::Interstitial, std::vector<AdOutcome>(kCycles / 2, closes(0.05, 0.05)));
    w.script(AdFormat::Rewarded, std::vector<AdOutcome>(kCycles / 2, rewards(0.05, 0.05, 0.0)));
    const std::size_t from = w.f.world.log().entries().size();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const bool interstitial = cycle % 2 == 0;
        const char* ending = interstitial ? "FSM:Done Ad" : "FSM:Reward Failed";
        const int before = w.events.count(ending);
        if (interstitial) w.ads->LoadInterstitialAd();
        else w.ads->LoadRewardedAd();
        // Due 0.05 s after the call: loaded at the second drain, closed at the third.
        w.frames(3);
        ASSERT_EQ(w.events.count(ending), before + 1) << "cycle " << cycle;
    }
    EXPECT_EQ(w.events.count("FSM:Done Ad"), kCycles / 2);
    EXPECT_EQ(w.events.count("FSM:Reward Granted"), kCycles / 2);
    EXPECT_EQ(w.events.count("FSM:Reward Failed"), kCycles / 2);
    const Strings log = w.log(from);
    auto count = [&](const std::string& text) { return std::count(log.begin(), log.end(), text); };
    EXPECT_EQ(count("info: Loading the interstitial ad."), kCycles / 2);
    EXPECT_EQ(count("info: Showing interstitial ad."), kCycles / 2);
    EXPECT_EQ(count("info: Interstitial ad full screen content closed."), kCycles / 2);
    EXPECT_EQ(count("info: loading the rewarded ad."), kCycles / 2);
    EXPECT_EQ(count("info: rewarded ad ready to take"), kCycles / 2);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(kCycles / 2 * 4 + kCycles / 2 * 3));
    EXPECT_EQ(w.sdk().reportsInFlight(), 0u);
    EXPECT_FALSE(w.pause());
}
