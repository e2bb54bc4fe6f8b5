/*
 * Loads interstitial and rewarded ads, tries to show each as soon as its load succeeds, and turns
 * the SDK's reports into broadcast events. A load gives the SDK a callback; handOver posts the
 * outcome to the main-thread queue, where interstitialLoaded or rewardedLoaded stores the ad,
 * subscribes to its end and shows it. The held pointers and onScreen_ together decide when an ad
 * is released: replace spares one that is still showing, and offScreen destroys it after its end
 * if it is no longer held.
 */
#include "game/scripts/AdManager.h"

#include <algorithm>

#include "engine/Observe.h"
#include "engine/World.h"
#include "fsm/Runtime.h"

// Set by the build (CMake cache variables AD_UNIT_INTERSTITIAL and AD_UNIT_REWARDED).
#if !defined(AD_UNIT_INTERSTITIAL) || !defined(AD_UNIT_REWARDED)
#error "AD_UNIT_INTERSTITIAL and AD_UNIT_REWARDED come from the build"
#endif

namespace game {

using sdk::ads::AdError;
using sdk::ads::InterstitialAd;
using sdk::ads::LoadError;
using sdk::ads::RewardedAd;

namespace {

// On the SDK's thread: hands a report over to the main thread, to be handled when it is due by
// `work` with the component, or by `dropped` when the component is gone by then.
template <class Work, class Dropped>
void handOver(engine::MainThreadQueue* queue, engine::Ref<AdManager> self, const sdk::ads::ReportTime& due, Work work,
              Dropped dropped) {
    // The Ref is resolved when the queue runs the task, not when the report arrives, so a
    // component destroyed in between leads to `dropped` instead of a dangling access.
    queue->post(due, [self, work = std::move(work), dropped = std::move(dropped)]() mutable {
        if (AdManager* m = self.get()) work(*m);
        else dropped();
    });
}

// For reports that leave nothing to release when the component is gone.
template <class Work>
void handOver(engine::MainThreadQueue* queue, engine::Ref<AdManager> self, const sdk::ads::ReportTime& due, Work work) {
    handOver(queue, self, due, std::move(work), [] {});
}

}  // namespace

AdManager::AdManager() : _adunit_idInterstitial(AD_UNIT_INTERSTITIAL), _adunit_rewarded(AD_UNIT_REWARDED) {
    setFramePhases(0);  // works on calls and reports only
}

// The strings are the names scenes call, so renaming a method must leave its string as it is.
void AdManager::operations(fsm::Operations<AdManager>& ops) {
    ops.add("LoadInterstitialAd", &AdManager::LoadInterstitialAd)
        .add("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
        .add("LoadRewardedAd", &AdManager::LoadRewardedAd)
        .add("ShowRewardedAd", &AdManager::ShowRewardedAd)
        .add("DestroyRewardedAd", &AdManager::DestroyRewardedAd);
}

std::vector<fsm::BuildSetting> AdManager::buildSettings() {
    return {{"_adunit_idInterstitial", "AD_UNIT_INTERSTITIAL", AD_UNIT_INTERSTITIAL},
            {"_adunit_rewarded", "AD_UNIT_REWARDED", AD_UNIT_REWARDED}};
}

sdk::ads::AdsSdk& AdManager::sdk() const { return sdk::ads::ads(world()); }

// Fills the pointers broadcast uses; a pointer still null at its first broadcast is looked up
// there instead.
void AdManager::awake() {
    fsm::EventTable& events = fsm::events(world());
    doneAd_ = events.getOrCreate(kDoneAd);
    rewardGranted_ = events.getOrCreate(kRewardGranted);
    rewardFailed_ = events.getOrCreate(kRewardFailed);
}

void AdManager::start() {
    // The status is of no interest: loads are not held back until initialisation completes.
    sdk().initialize([](const sdk::ads::InitializationStatus&, ReportTime) {});
}

// `event` refers to the member itself, so a lookup made here is kept for later broadcasts.
void AdManager::broadcast(fsm::FsmEvent*& event, const char* name) {
    if (!event) event = fsm::events(world()).getOrCreate(name);  // an operation called before awake
    fsm::runtime(world()).broadcast(event);
}

// The held ad is given up before the request goes out, so until the load completes
// ShowInterstitialAd finds none and logs an error.
void AdManager::LoadInterstitialAd() {
    if (_interstitialad) {
        _interstitialad->destroy();
        _interstitialad = nullptr;
    }
    world().log().info("Loading the interstitial ad.");
    // The queue pointer and the Ref are taken now, so the callback need not touch this component
    // from the SDK's thread.
    sdk().loadInterstitial(_adunit_idInterstitial, sdk::ads::AdRequest{},
                           [queue = &world().mainThread(), self = engine::Ref<AdManager>(this)](
                               std::shared_ptr<InterstitialAd> ad, std::optional<LoadError> error, ReportTime due) {
                               handOver(
                                   queue, self, due, [ad, error](AdManager& m) { m.interstitialLoaded(ad, error); },
                                   [ad] {
                                       if (ad) ad->destroy();  // nobody will ever show it
                                   });
                           });
}

// A failed load leaves _interstitialad as it is. On success the order matters: ShowInterstitialAd
// shows whatever is held, so the ad is stored first, and its handlers are in place before it
// opens.
void AdManager::interstitialLoaded(const std::shared_ptr<InterstitialAd>& ad, const std::optional<LoadError>& error) {
    if (!ad || error) {
        world().log().error("Interstitial ad failed to load an ad with error : " +
                            sdk::ads::toString(error ? &*error : nullptr));
        return;
    }
    world().log().info("Interstitial ad loaded with response : " + sdk::ads::toString(&ad->responseInfo()));
    replace(_interstitialad, ad);
    subscribeInterstitial(ad);
    ShowInterstitialAd();
}

// Closing and failing to open both raise "Done Ad", so a machine waiting for that event goes on
// either way. The weak pointer can still be locked when the report is handled, because onScreen_
// owns the ad until offScreen removes it.
void AdManager::subscribeInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
    auto* queue = &world().mainThread();
    const engine::Ref<AdManager> self(this);
    const std::weak_ptr<InterstitialAd> weak = ad;  // the ad holds these handlers: no cycle
    ad->onContentClosed([queue, self, weak](ReportTime due) {
        handOver(queue, self, due, [weak](AdManager& m) {
            m.world().log().info("Interstitial ad full screen content closed.");
            m.broadcast(m.doneAd_, kDoneAd);
            m.sdk().setPauseOnBackground(false);
            m.offScreen(weak.lock());
        });
    });
    ad->onContentFailedToOpen([queue, self, weak](const AdError& error, ReportTime due) {
        handOver(queue, self, due, [weak, error](AdManager& m) {
            m.world().log().error("Interstitial ad failed to open full screen content with error : " +
                                  sdk::ads::toString(&error));
            m.broadcast(m.doneAd_, kDoneAd);
            m.sdk().setPauseOnBackground(false);
            m.offScreen(weak.lock());
        });
    });
}

void AdManager::ShowInterstitialAd() {
    if (_interstitialad && _interstitialad->canShowAd()) {
        world().log().info("Showing interstitial ad.");
        // Listed before show, so that a completion replacing this ad finds it on screen and does
        // not destroy it.
        onScreen_.push_back(_interstitialad);
        _interstitialad->show();
        // Stays on until the close or failure handler turns it off again.
        sdk().setPauseOnBackground(true);
    } else {
        world().log().error("Interstitial ad is not ready yet.");
    }
}

void AdManager::LoadRewardedAd() {
    if (_rewardedad) {
        _rewardedad->destroy();
        _rewardedad = nullptr;
    }
    world().log().info("loading the rewarded ad.");
    sdk().loadRewarded(_adunit_rewarded, sdk::ads::AdRequest{},
                       [queue = &world().mainThread(), self = engine::Ref<AdManager>(this)](
                           std::shared_ptr<RewardedAd> ad, std::optional<LoadError> error, ReportTime due) {
                           handOver(
                               queue, self, due, [ad, error](AdManager& m) { m.rewardedLoaded(ad, error); },
                               [ad] {
                                   // The component is gone, so no one else would release the
                                   // loaded ad.
                                   if (ad) ad->destroy();
                               });
                       });
}

void AdManager::rewardedLoaded(const std::shared_ptr<RewardedAd>& ad, const std::optional<LoadError>& error) {
    if (!ad || error) {
        world().log().error("Rewarded ad failed to load an ad with error : " +
                            sdk::ads::toString(error ? &*error : nullptr));
        return;
    }
    world().log().info("Rewarded ad loaded with response : " + sdk::ads::toString(&ad->responseInfo()));
    replace(_rewardedad, ad);
    // Shown before the handlers are subscribed; the SDK reports no earlier than the next frame.
    ShowRewardedAd();
    subscribeRewarded(ad);
}

void AdManager::subscribeRewarded(const std::shared_ptr<RewardedAd>& ad) {
    auto* queue = &world().mainThread();
    const engine::Ref<AdManager> self(this);
    const std::weak_ptr<RewardedAd> weak = ad;
    // Both endings share this handler, and a close raises "Reward Failed" whether or not "Reward
    // Granted" was raised for the same showing.
    auto ended = [weak](AdManager& m) {
        m.broadcast(m.rewardFailed_, kRewardFailed);
        m.sdk().setPauseOnBackground(false);
        m.offScreen(weak.lock());
    };
    ad->onContentClosed([queue, self, ended](ReportTime due) { handOver(queue, self, due, ended); });
    ad->onContentFailedToOpen(
        [queue, self, ended](const AdError&, ReportTime due) { handOver(queue, self, due, ended); });
}

// Does nothing, and logs nothing, when no ad is held or the held one cannot be shown.
void AdManager::ShowRewardedAd() {
    if (!_rewardedad || !_rewardedad->canShowAd()) return;
    sdk().setPauseOnBackground(true);
    onScreen_.push_back(_rewardedad);
    // The reward report just broadcasts; the pause setting and onScreen_ wait for the close or
    // failure handler.
    _rewardedad->show(
        [queue = &world().mainThread(), self = engine::Ref<AdManager>(this)](const sdk::ads::Reward&, ReportTime due) {
            handOver(queue, self, due, [](AdManager& m) {
                m.world().log().info("rewarded ad ready to take");
                m.broadcast(m.rewardGranted_, kRewardGranted);
            });
        });
}

template <class Ad>
void AdManager::replace(std::shared_ptr<Ad>& held, const std::shared_ptr<Ad>& ad) {
    // A completion that overtakes a later load: the ad it replaces is no longer held, and is
    // released now when it is off screen, else once its close (or failure to open) has come.
    if (held && held != ad && !isOnScreen(*held)) held->destroy();
    // Example: A is showing when B's load completes. A is left alone and B becomes the held ad;
    // when A's close is handled, offScreen finds that A is not held and destroys it.
    held = ad;
}

// Compares addresses, so it asks about this very ad object and not about its format.
bool AdManager::isOnScreen(const sdk::ads::FullScreenAd& ad) const {
    return std::any_of(onScreen_.begin(), onScreen_.end(), [&](const auto& a) { return a.get() == &ad; });
}

void AdManager::offScreen(const std::shared_ptr<sdk::ads::FullScreenAd>& ad) {
    // Null when the weak pointer in the handler has expired: there is nothing left to release.
    if (!ad) return;
    // Removes every entry for the ad, so one listed twice leaves none behind.
    std::erase_if(onScreen_, [&](const auto& a) { return a == ad; });
    // An ad that is still held is kept here; the next load of its format destroys it.
    if (ad != _interstitialad && ad != _rewardedad) ad->destroy();  // replaced meanwhile: released
}

// An ad destroyed while showing stays in onScreen_ until its close or failure is handled.
void AdManager::DestroyRewardedAd() {
    if (!_rewardedad) return;
    _rewardedad->destroy();
    _rewardedad = nullptr;
}

// An empty slot is written as "none", so both values are present in each report.
void AdManager::reportState(engine::StateWriter& out) const {
    out.value("_interstitialad", _interstitialad ? _interstitialad->label() : std::string("none"));
    out.value("_rewardedad", _rewardedad ? _rewardedad->label() : std::string("none"));
}

}  // namespace game
