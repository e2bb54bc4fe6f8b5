#pragma once
// Interstitial and rewarded full-screen ads through the advertising SDK. The scene calls the five
// operations by name; how an ad ended reaches every running machine as a broadcast event ("Done
// Ad", "Reward Granted", "Reward Failed"). A successful load is shown at once.
//
// The SDK reports on a thread of its own. Its callbacks here do nothing but hand the report to the
// main-thread queue with the report's due time; the handling runs there, and a report that
// arrives after this component is gone is dropped there.
//
// A load destroys the ad of its format held when it starts; its completion stores its ad and shows
// it. When loads overlap, a completion replaces the ad an earlier completion stored: that ad is no
// longer held and is destroyed at once when it is off screen, else once its close (or failure to
// open) has been handled, so it is never cut off and none is left undestroyed. An ad destroyed on
// screen still reports its showing (sdk/Ads.h): every close raises "Done Ad" or "Reward Failed".
// docs/services.md has the decisions.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "fsm/Event.h"
#include "fsm/Registry.h"
#include "sdk/Ads.h"

namespace game {

class AdManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "AdManager";
    const char* typeName() const override { return kTypeName; }

    // The events the machines receive, by name.
    static constexpr const char* kDoneAd = "Done Ad";
    static constexpr const char* kRewardGranted = "Reward Granted";
    static constexpr const char* kRewardFailed = "Reward Failed";
    static constexpr std::array<const char*, 3> kBroadcastEvents{kDoneAd, kRewardGranted, kRewardFailed};

    AdManager();

    // The operations keep the names scenes call them by.
    // NOLINTBEGIN(readability-identifier-naming)
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void DestroyRewardedAd();
    // NOLINTEND(readability-identifier-naming)

    static void operations(fsm::Operations<AdManager>& ops);
    // The unit identifiers come from the build, not from scenes.
    static std::vector<fsm::BuildSetting> buildSettings();

    void awake() override;
    // Initialises the SDK, once, before the first frame.
    void start() override;
    void reportState(engine::StateWriter& out) const override;

    const std::string& interstitialUnit() const { return _adunit_idInterstitial; }
    const std::string& rewardedUnit() const { return _adunit_rewarded; }
    const std::shared_ptr<sdk::ads::InterstitialAd>& interstitialAd() const { return _interstitialad; }
    const std::shared_ptr<sdk::ads::RewardedAd>& rewardedAd() const { return _rewardedad; }

private:
    using ReportTime = sdk::ads::ReportTime;

    void interstitialLoaded(const std::shared_ptr<sdk::ads::InterstitialAd>& ad,
                            const std::optional<sdk::ads::LoadError>& error);
    void rewardedLoaded(const std::shared_ptr<sdk::ads::RewardedAd>& ad,
                        const std::optional<sdk::ads::LoadError>& error);
    void subscribeInterstitial(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
    void subscribeRewarded(const std::shared_ptr<sdk::ads::RewardedAd>& ad);
    void broadcast(fsm::FsmEvent*& event, const char* name);
    template <class Ad>
    void replace(std::shared_ptr<Ad>& held, const std::shared_ptr<Ad>& ad);
    bool isOnScreen(const sdk::ads::FullScreenAd& ad) const;
    // The close (or failure to open) of `ad` has been handled; released when no longer held.
    void offScreen(const std::shared_ptr<sdk::ads::FullScreenAd>& ad);
    sdk::ads::AdsSdk& sdk() const;

    // The fields keep the names the report and play --list show.
    // NOLINTBEGIN(readability-identifier-naming)
    std::string _adunit_idInterstitial;
    std::string _adunit_rewarded;
    std::shared_ptr<sdk::ads::InterstitialAd> _interstitialad;
    std::shared_ptr<sdk::ads::RewardedAd> _rewardedad;
    // NOLINTEND(readability-identifier-naming)

    // Looked up once, so a report's broadcast looks no name up.
    fsm::FsmEvent* doneAd_ = nullptr;
    fsm::FsmEvent* rewardGranted_ = nullptr;
    fsm::FsmEvent* rewardFailed_ = nullptr;
    // Ads this component showed whose close (or failure to open) has not been handled yet.
    std::vector<std::shared_ptr<sdk::ads::FullScreenAd>> onScreen_;
};

}  // namespace game
