#pragma once
// A world with an AdManager and a running machine that hears its broadcasts, frames of 0.1 s, and
// the log and events as plain texts.
//
//   AdWorld w;
//   w.script(AdFormat::Interstitial, {closes(0.2, 1.0)});
//   w.ads->LoadInterstitialAd();
//   w.frames(20);
//   EXPECT_EQ(w.events.received, ...);
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/scripts/AdManager.h"
#include "sdk/Ads.h"
#include "support/AdOutcomes.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

namespace ad_tests {

using sdk::ads::AdFormat;
using sdk::ads::AdOutcome;
using namespace testing_support::ad_outcomes;

struct AdWorld {
    testing_support::MachineFixture f;
    game::AdManager* ads = nullptr;
    testing_support::EventRecorder events{f.world};

    AdWorld() {
        f.dt = 0.1f;
        ads = f.object("Ads")->addComponent<game::AdManager>();
        f.begin();
        f.frame();  // the manager starts and initialises the SDK
    }
    sdk::ads::AdsSdk& sdk() { return sdk::ads::ads(f.world); }
    void script(AdFormat format, std::vector<AdOutcome> outcomes) { sdk().script(format, std::move(outcomes)); }
    void frames(int n) { f.frame(n); }
    // "info: text" / "error: text" in order, from entry `from` on.
    std::vector<std::string> log(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto& entries = f.world.log().entries();
        for (std::size_t i = from; i < entries.size(); ++i)
            out.push_back(std::string(engine::logLevelName(entries[i].level)) + ": " + entries[i].text);
        return out;
    }
    bool pause() { return sdk().pauseOnBackground(); }
};

}  // namespace ad_tests
