/*
 * Builds scripted ad results in layers: closes fills in the timing, and the other builders start
 * from it or from one another, then overwrite the kind and add their own fields. Fields a builder
 * does not set keep the defaults of AdOutcome.
 */
#pragma once
// Scripted outcomes of ad loads, in a line each: closes(latency, seconds), rewards(...), ...
#include <string>

#include "sdk/Ads.h"

namespace testing_support::ad_outcomes {

using sdk::ads::AdOutcome;

inline AdOutcome closes(double latency, double seconds) {
    AdOutcome o;
    o.kind = AdOutcome::Kind::Closes;
    o.latency = latency;
    o.seconds = seconds;
    return o;
}
inline AdOutcome rewards(double latency, double seconds, double closeAfter) {
    AdOutcome o = closes(latency, seconds);
    o.kind = AdOutcome::Kind::Rewards;
    o.closeAfter = closeAfter;
    return o;
}
inline AdOutcome failsToLoad(double latency, int code, std::string error) {
    AdOutcome o = closes(latency, 0);
    o.kind = AdOutcome::Kind::FailsToLoad;
    o.code = code;
    o.error = std::move(error);
    return o;
}
inline AdOutcome failsToOpen(double latency, int code, std::string error) {
    AdOutcome o = failsToLoad(latency, code, std::move(error));
    // The kind set by failsToLoad has to be replaced afterwards, since just the latency, code and
    // error are wanted from it.
    o.kind = AdOutcome::Kind::FailsToOpen;
    return o;
}
inline AdOutcome cannotShow(double latency) {
    AdOutcome o = closes(latency, 0);
    o.kind = AdOutcome::Kind::CannotShow;
    return o;
}

}  // namespace testing_support::ad_outcomes
