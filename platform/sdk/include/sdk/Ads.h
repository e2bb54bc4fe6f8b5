#pragma once
// The advertising SDK stand-in: interstitial and rewarded full-screen ads from a scripted network
// watched by a scripted user.
//
// Like a real SDK it reports on a thread of its own: load completions, rewards and the full-screen
// events arrive on the SDK's thread, and the app hands them to its main thread before it touches
// anything. Each report carries the device time at which it is due; the stand-in announces every
// report on the main-thread queue when the call that causes it is made and holds it back until a
// drain reaches its time (engine/MainThreadQueue.h), so runs are reproducible however the threads
// are scheduled.
//
// What the network and the user do is scripted per format: each load takes the next outcome of
// its format's list; a load with nothing left fails with "No fill".
//
// Destroying an ad releases it, but it does not take content off the screen: an ad that is on
// screen (shown, its close or failure to open not reported yet) plays to its end, and the reports
// of that showing (the reward, the close, the failure to open) still come. An ad that is not on
// screen reports nothing more once destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/World.h"

namespace sdk::ads {

// When a report is due (device seconds) and its place in line; hand it to MainThreadQueue::post.
using ReportTime = engine::DueTime;

enum class AdFormat { Interstitial, Rewarded };
const char* formatName(AdFormat format);  // "interstitial", "rewarded"

// What the network and the user do with one load.
struct AdOutcome {
    enum class Kind {
        Closes,       // loads; once shown, the user closes it after `seconds`
        Rewards,      // loads; once shown, the user earns the reward after `seconds` and closes
                      // `closeAfter` later (an interstitial just closes after `seconds`)
        FailsToLoad,  // the load fails with `code` and `error`
        CannotShow,   // loads, but can never be shown
        FailsToOpen,  // loads; showing it fails with `code` and `error`
    };
    Kind kind = Kind::Closes;
    double latency = 0.5;  // seconds from the request to the completion
    double seconds = 5;
    double closeAfter = 1;
    int code = 0;
    std::string error;
};
// The kinds by the names scene scripts use ("closes", "rewards", "failsToLoad", "cannotShow",
// "failsToOpen").
std::span<const std::pair<const char*, AdOutcome::Kind>> outcomeKinds();
// In words, for traces and reports: "closes after 3 s", "fails to load (code 2: Timeout)".
std::string describe(const AdOutcome& outcome);

struct InitializationStatus {
    bool complete = true;
};
// A request with no options.
struct AdRequest {};
struct LoadError {
    int code = 0;
    std::string message;
};
struct AdError {
    int code = 0;
    std::string message;
};
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
};
struct Reward {
    std::string type;
    double amount = 0;
};

// Text forms for log lines; an absent object gives the empty text.
std::string toString(const LoadError* error);
std::string toString(const AdError* error);
std::string toString(const ResponseInfo* info);

inline constexpr int kNoFillCode = 3;
inline constexpr const char* kNoFillMessage = "No fill";

namespace detail {
struct Network;
}

// A loaded ad of either format. Handlers and state are shared with the SDK's thread, so every
// member is safe to call on the main thread while reports are in flight.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    // "interstitial 2": the format and the number of the load that brought it.
    std::string label() const;

    // Loaded, not destroyed, not shown yet and showable.
    bool canShowAd() const;
    // Releases the ad. Off screen it drops its handlers and every report it still owes; on screen
    // the showing goes on and its reports still come.
    void destroy();
    bool destroyed() const;
    // Shown, and its close (or failure to open) not yet reported.
    bool onScreen() const;
    const ResponseInfo& responseInfo() const { return response_; }

    // Subscribes a handler to a full-screen event (handlers add up). Reported on the SDK's thread.
    void onContentClosed(std::function<void(ReportTime)> handler);
    void onContentFailedToOpen(std::function<void(const AdError&, ReportTime)> handler);

protected:
    FullScreenAd(std::shared_ptr<detail::Network> net, AdFormat format, int number, AdOutcome outcome);
    void present(std::function<void(const Reward&, ReportTime)> onReward);

private:
    friend struct detail::Network;
    std::shared_ptr<detail::Network> net_;
    const AdFormat format_;
    const int number_;
    const AdOutcome outcome_;
    const ResponseInfo response_;
    // Guarded by the network's mutex.
    bool shown_ = false;
    bool onScreen_ = false;
    bool destroyed_ = false;
    std::vector<std::function<void(ReportTime)>> closed_;
    std::vector<std::function<void(const AdError&, ReportTime)>> failedToOpen_;
};

class InterstitialAd final : public FullScreenAd {
public:
    InterstitialAd(std::shared_ptr<detail::Network> net, int number, AdOutcome outcome);
    void show();
};

class RewardedAd final : public FullScreenAd {
public:
    RewardedAd(std::shared_ptr<detail::Network> net, int number, AdOutcome outcome);
    // `onReward` is reported on the SDK's thread when the user earns the reward.
    void show(std::function<void(const Reward&, ReportTime)> onReward);
};

// The SDK of one world (a per-world service: world.service<AdsSdk>() or ads(world)). Its thread
// starts with the first call and ends with the world.
class AdsSdk : public engine::WorldService {
public:
    explicit AdsSdk(engine::World& world);
    ~AdsSdk() override;

    template <class Ad>
    using LoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<LoadError>, ReportTime)>;

    void initialize(std::function<void(const InitializationStatus&, ReportTime)> done);
    bool initialized() const;

    // Completion is reported once, on the SDK's thread: an ad, or no ad and an error.
    void loadInterstitial(const std::string& unitId, const AdRequest& request, LoadCompletion<InterstitialAd> done);
    void loadRewarded(const std::string& unitId, const AdRequest& request, LoadCompletion<RewardedAd> done);

    // The option to pause the app while it is in the background on iOS.
    void setPauseOnBackground(bool pause);
    bool pauseOnBackground() const;

    // What the next loads of a format do, in order, after the outcomes scripted before.
    void script(AdFormat format, std::vector<AdOutcome> outcomes);

    // Reports announced and not yet in the main thread's queue (one being handed over counts).
    std::size_t reportsInFlight() const;

private:
    engine::World& world_;
    std::shared_ptr<detail::Network> net_;
    int reporter_ = 0;
};

inline AdsSdk& ads(engine::World& world) { return world.service<AdsSdk>(); }

}  // namespace sdk::ads
