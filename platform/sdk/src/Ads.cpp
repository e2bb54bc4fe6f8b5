/*
 * Runs a simulated ad network for one world. Loading, showing and initialising each turn a
 * scripted outcome into a report with a due time, kept in a sorted schedule. A worker thread
 * sleeps until the main-thread queue reaches the earliest due time, delivers that report to the
 * app's callback and then settles it with the queue. Ads share the network object and its single
 * mutex, which also guards their own flags and handlers. Callbacks run with that mutex released,
 * so they may call back into an ad or the SDK. Shutting down joins the worker first and only then
 * settles the leftovers.
 */
#include "sdk/Ads.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/Observe.h"

namespace sdk::ads {

namespace {

constexpr const char* kSource = "ads";

// %g drops trailing zeros, so 3.0 gives "3 s" and 0.5 gives "0.5 s".
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}

std::string errorText(int code, const std::string& message) { return "code " + std::to_string(code) + ": " + message; }

// Position of a format in the network's two-element arrays (scripted, nextScripted, records); a
// third format would need those arrays to grow.
int index(AdFormat f) { return f == AdFormat::Interstitial ? 0 : 1; }

}  // namespace

const char* formatName(AdFormat format) { return format == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

std::span<const std::pair<const char*, AdOutcome::Kind>> outcomeKinds() {
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static const std::array<std::pair<const char*, AdOutcome::Kind>, 5> kinds{{
        {"closes", AdOutcome::Kind::Closes},
        {"rewards", AdOutcome::Kind::Rewards},
        {"failsToLoad", AdOutcome::Kind::FailsToLoad},
        {"cannotShow", AdOutcome::Kind::CannotShow},
        {"failsToOpen", AdOutcome::Kind::FailsToOpen},
    }};
    return kinds;
}

std::string describe(const AdOutcome& o) {
    switch (o.kind) {
        case AdOutcome::Kind::Closes:
            return "closes after " + seconds(o.seconds);
        case AdOutcome::Kind::Rewards:
            return "earns the reward after " + seconds(o.seconds) + ", closes " + seconds(o.closeAfter) + " later";
        case AdOutcome::Kind::FailsToLoad:
            return "fails to load (" + errorText(o.code, o.error) + ")";
        case AdOutcome::Kind::CannotShow:
            return "cannot be shown";
        case AdOutcome::Kind::FailsToOpen:
            return "fails to open (" + errorText(o.code, o.error) + ")";
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return {};
}

std::string toString(const LoadError* e) { return e ? errorText(e->code, e->message) : std::string(); }
std::string toString(const AdError* e) { return e ? errorText(e->code, e->message) : std::string(); }
std::string toString(const ResponseInfo* r) {
    return r ? "response " + r->responseId + " from " + r->adapter : std::string();
}

namespace detail {

// The network thread, its schedule of reports and the state shared with the ads it made. Ads
// keep it alive, so an ad that outlives its SDK (held by work still queued) stays safe to touch.
struct Network {
    // One scheduled report. `ad` is only compared by address in destroy(), and stays null for load
    // and initialise reports, which no ad's destruction may drop.
    struct Item {
        engine::DueTime due;
        const FullScreenAd* ad = nullptr;  // whose report this is: dropped when that ad is destroyed
        std::function<void(engine::DueTime)> deliver;
    };
    // What the state report shows of one load. It is kept apart from the ad, so failed loads and
    // ads already freed are still listed.
    struct Record {
        std::string label;
        std::string outcome;
        bool shown = false;
        bool destroyed = false;
    };

    // Main thread only; null once the SDK is gone.
    engine::World* world = nullptr;
    // Set before the thread starts and cleared after it has ended.
    engine::MainThreadQueue* queue = nullptr;

    // Guards the members below down to `records`, and the flags and handler lists of each ad. It
    // is not recursive: calling an app callback while holding it would deadlock as soon as the
    // callback asked an ad anything.
    mutable std::mutex m;
    std::condition_variable wake;
    std::vector<Item> schedule;  // by due time
    int handingOver = 0;         // taken off the schedule, not yet handed to the queue
    bool stop = false;
    bool initialized = false;
    bool pauseOnBackground = false;
    std::vector<AdOutcome> scripted[2];
    // Next unused entry of `scripted` per format. Used entries stay in the list, so appending more
    // outcomes never disturbs this position.
    std::size_t nextScripted[2] = {0, 0};
    std::vector<Record> records[2];  // per format, by load number

    std::thread worker;
    int listener = 0;

    // Once the SDK is gone there is no clock and this gives 0; add() then discards the report
    // anyway.
    double now() const { return world ? world->time().realtimeSinceStartup() : 0.0; }
    void note(const std::string& text) const {
        if (world) world->effects().note(kSource, text);
    }

    void start() {
        // Makes repeated calls harmless: a running worker is kept, and after shutDown() no new one
        // is started.
        if (worker.joinable() || !queue) return;
        // Each drain may make a report due. What reached() looks at is not guarded by `m`, so the
        // listener takes the lock before notifying; otherwise the wake-up could fall between the
        // worker's check and its sleep and be lost.
        listener = queue->addDrainListener([this] {
            std::lock_guard lock(m);
            wake.notify_all();
        });
        worker = std::thread([this] { run(); });
    }

    void run() {
        std::unique_lock lock(m);
        for (;;) {
            // Only the front needs checking because the schedule is sorted by due time. `stop` is
            // tested first, so reports already due are left for shutDown() to settle.
            wake.wait(lock, [&] { return stop || (!schedule.empty() && queue->reached(schedule.front().due)); });
            if (stop) return;
            Item item = std::move(schedule.front());
            schedule.erase(schedule.begin());
            ++handingOver;
            // Delivery runs app callbacks, and the closures made in present() and initialize()
            // lock `m` themselves, so it must be free here.
            lock.unlock();
            item.deliver(item.due);
            lock.lock();
            --handingOver;  // in the queue now; before the settle, which lets a drain run it
            lock.unlock();
            // Settled only after deliver() has returned, so whatever the callback posted is queued
            // before a drain stops waiting for this report.
            queue->settle(item.due);
            item = Item{};  // the report's hold on its ad ends outside the lock
            lock.lock();
        }
    }

    // Reports not yet in the main thread's queue, the one being handed over included. Under `m`.
    std::size_t inFlight() const { return schedule.size() + static_cast<std::size_t>(handingOver); }

    // Main thread: announces a report due at `time` and queues it for the thread.
    void add(double time, const FullScreenAd* ad, std::function<void(engine::DueTime)> deliver) {
        // After shutDown() an ad may still be shown or destroyed by work that holds it; its
        // reports are silently discarded.
        if (!queue) return;
        std::lock_guard lock(m);
        // A time in the past is raised to now. The report is announced at this point, on the
        // calling thread, which fixes its place in line by the order of calls and not by thread
        // timing.
        Item item{queue->expect(std::max(time, now())), ad, std::move(deliver)};
        // upper_bound puts a new item behind those that compare equal, keeping the order in which
        // they were added.
        auto at = std::upper_bound(schedule.begin(), schedule.end(), item.due,
                                   [](const engine::DueTime& d, const Item& i) { return d < i.due; });
        schedule.insert(at, std::move(item));
        wake.notify_all();
    }

    // Ends the thread; what it still owed is settled, so no drain waits for it.
    void shutDown() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        wake.notify_all();
        // Waits for a delivery in progress to finish. It must come before `queue` is cleared,
        // since run() uses the pointer without the lock.
        if (worker.joinable()) worker.join();
        std::vector<Item> left;
        {
            std::lock_guard lock(m);
            // Pending closures can hold ads, and ads hold this network, so emptying the schedule
            // also breaks that ownership cycle. The closures are freed when `left` goes out of
            // scope, after the lock is released.
            left.swap(schedule);
            if (queue) {
                for (const Item& i : left) queue->settle(i.due);
                if (listener) queue->removeDrainListener(listener);
            }
            queue = nullptr;
            world = nullptr;
        }
    }
};

}  // namespace detail

// ---- ads

FullScreenAd::FullScreenAd(std::shared_ptr<detail::Network> net, AdFormat format, int number, AdOutcome outcome)
    : net_(std::move(net)),
      format_(format),
      number_(number),
      outcome_(std::move(outcome)),
      response_{std::string(formatName(format)) + "-" + std::to_string(number), "the scripted network"} {}

FullScreenAd::~FullScreenAd() = default;

std::string FullScreenAd::label() const { return std::string(formatName(format_)) + " " + std::to_string(number_); }

bool FullScreenAd::canShowAd() const {
    std::lock_guard lock(net_->m);
    // The answer can change only through show() or destroy(); a CannotShow outcome makes it false
    // from the start.
    return !destroyed_ && !shown_ && outcome_.kind != AdOutcome::Kind::CannotShow;
}

bool FullScreenAd::destroyed() const {
    std::lock_guard lock(net_->m);
    return destroyed_;
}

bool FullScreenAd::onScreen() const {
    std::lock_guard lock(net_->m);
    return onScreen_;
}

void FullScreenAd::destroy() {
    // The closures made in present() hold shared pointers to this ad, possibly the last ones.
    // Declared out here, they are released after the final use of the members and outside the
    // lock.
    std::vector<detail::Network::Item> dropped;  // released after the lock
    bool playsOn = false;
    {
        std::lock_guard lock(net_->m);
        if (destroyed_) return;
        destroyed_ = true;
        net_->records[index(format_)][number_ - 1].destroyed = true;
        playsOn = onScreen_;
    }
    // Handlers and scheduled reports are left alone, so the reward and the close still arrive.
    // Later calls stop at the `destroyed_` test.
    if (playsOn) {
        net_->note("destroy " + label() + " (on screen: it plays to its end)");
        return;
    }
    {
        std::lock_guard lock(net_->m);
        closed_.clear();
        failedToOpen_.clear();
        auto& s = net_->schedule;
        for (auto it = s.begin(); it != s.end();) {
            if (it->ad == this) {
                // The queue was told to expect this report; without settling it, a drain reaching
                // that time would wait for something that never comes.
                if (net_->queue) net_->queue->settle(it->due);
                dropped.push_back(std::move(*it));
                it = s.erase(it);
            } else {
                ++it;
            }
        }
    }
    net_->note("destroy " + label());
}

void FullScreenAd::onContentClosed(std::function<void(ReportTime)> handler) {
    std::lock_guard lock(net_->m);
    // A handler added after destroy() is ignored, even while the showing plays on; those added
    // before it are still called.
    if (!destroyed_ && handler) closed_.push_back(std::move(handler));
}

void FullScreenAd::onContentFailedToOpen(std::function<void(const AdError&, ReportTime)> handler) {
    std::lock_guard lock(net_->m);
    if (!destroyed_ && handler) failedToOpen_.push_back(std::move(handler));
}

void FullScreenAd::present(std::function<void(const Reward&, ReportTime)> onReward) {
    detail::Network& net = *net_;
    bool showable = false;
    {
        std::lock_guard lock(net.m);
        if (destroyed_) return;
        // Tested and marked under one lock, so an ad is shown at most once.
        showable = !shown_ && outcome_.kind != AdOutcome::Kind::CannotShow;
        if (showable) {
            shown_ = true;
            onScreen_ = true;
            net.records[index(format_)][number_ - 1].shown = true;
        }
    }
    const double now = net.now();
    // Each close or failure closure holds this pointer, keeping the ad alive until its report is
    // delivered even if the app lets go. The ad must therefore be owned by a shared_ptr, as load()
    // arranges.
    auto self = shared_from_this();
    // Handlers are looked up when the report is delivered, so those subscribed after the show
    // still hear it. The showing ends with the report.
    auto closed = [self](engine::DueTime due) {
        std::vector<std::function<void(ReportTime)>> handlers;
        {
            std::lock_guard lock(self->net_->m);
            self->onScreen_ = false;
            // Copied so the handlers run without the lock and may subscribe others or destroy the
            // ad meanwhile.
            handlers = self->closed_;
        }
        for (auto& h : handlers) h(due);
    };
    auto failed = [self](AdError error) {
        return [self, error](engine::DueTime due) {
            std::vector<std::function<void(const AdError&, ReportTime)>> handlers;
            {
                std::lock_guard lock(self->net_->m);
                self->onScreen_ = false;
                handlers = self->failedToOpen_;
            }
            for (auto& h : handlers) h(error, due);
        };
    };
    if (!showable) {
        net.note("show " + label() + ": not ready");
        net.add(now, this, failed(AdError{1, "The ad is not ready to be shown"}));
        return;
    }
    net.note("show " + label());
    switch (outcome_.kind) {
        case AdOutcome::Kind::FailsToOpen:
            net.add(now, this, failed(AdError{outcome_.code, outcome_.error}));
            break;
        case AdOutcome::Kind::Rewards:
            // With the default 5 and 1 seconds, a show at 10 s reports the reward at 15 s and the
            // close at 16 s. Without a reward callback, as for an interstitial, there is a single
            // close at 15 s.
            if (onReward) {
                // Earned while on screen, destroyed since or not.
                net.add(now + outcome_.seconds, this, [onReward = std::move(onReward)](engine::DueTime due) {
                    onReward(Reward{"reward", 1}, due);
                });
                net.add(now + outcome_.seconds + outcome_.closeAfter, this, closed);
            } else {
                net.add(now + outcome_.seconds, this, closed);
            }
            break;
        // In practice Closes: CannotShow was turned away above, and load() makes no ad for
        // FailsToLoad.
        default:
            net.add(now + outcome_.seconds, this, closed);
            break;
    }
}

InterstitialAd::InterstitialAd(std::shared_ptr<detail::Network> net, int number, AdOutcome outcome)
    : FullScreenAd(std::move(net), AdFormat::Interstitial, number, std::move(outcome)) {}

void InterstitialAd::show() { present(nullptr); }

RewardedAd::RewardedAd(std::shared_ptr<detail::Network> net, int number, AdOutcome outcome)
    : FullScreenAd(std::move(net), AdFormat::Rewarded, number, std::move(outcome)) {}

void RewardedAd::show(std::function<void(const Reward&, ReportTime)> onReward) { present(std::move(onReward)); }

// ---- the SDK

namespace {

// Settles the outcome at the time of the request and schedules only its announcement. With one
// outcome scripted, the first load uses it and the second fails with code 3, "No fill", after the
// default latency of 0.5 s.
template <class Ad>
void load(const std::shared_ptr<detail::Network>& net, AdFormat format, const std::string& unitId,
          AdsSdk::LoadCompletion<Ad> done) {
    net->start();
    AdOutcome outcome;
    bool scripted = false;
    int number = 0;
    {
        std::lock_guard lock(net->m);
        const int f = index(format);
        if (net->nextScripted[f] < net->scripted[f].size()) {
            outcome = net->scripted[f][net->nextScripted[f]++];
            scripted = true;
        } else {
            outcome.kind = AdOutcome::Kind::FailsToLoad;
            outcome.code = kNoFillCode;
            outcome.error = kNoFillMessage;
        }
        // Numbers start at 1 per format and failed loads use one too, so an ad finds its own
        // record at `number_ - 1`. Records must never be removed or reordered.
        number = static_cast<int>(net->records[f].size()) + 1;
        net->records[f].push_back({std::string(formatName(format)) + " " + std::to_string(number),
                                   scripted ? describe(outcome) : "not scripted: no fill"});
    }
    net->note("load " + std::string(formatName(format)) + " " + std::to_string(number) + " for " + unitId + ": " +
              (scripted ? describe(outcome) : "not scripted, no fill"));
    const double due = net->now() + std::max(0.0, outcome.latency);
    if (outcome.kind == AdOutcome::Kind::FailsToLoad) {
        net->add(due, nullptr,
                 [done = std::move(done), error = LoadError{outcome.code, outcome.error}](engine::DueTime t) {
                     if (done) done(nullptr, error, t);
                 });
        return;
    }
    // The ad exists from now on, but only the closure holds it until the completion hands it over.
    auto ad = std::make_shared<Ad>(net, number, outcome);
    net->add(due, nullptr, [done = std::move(done), ad](engine::DueTime t) {
        if (done) done(ad, std::nullopt, t);
    });
}

}  // namespace

AdsSdk::AdsSdk(engine::World& world) : world_(world), net_(std::make_shared<detail::Network>()) {
    net_->world = &world;
    net_->queue = &world.mainThread();
    // The reporter uses a bare pointer to the network, so the destructor removes it before
    // anything is torn down.
    reporter_ = world.stateReporters().add("ads", [net = net_.get()](engine::StateWriter& out) {
        std::lock_guard lock(net->m);
        out.value("initialised", net->initialized);
        out.value("pauseOnBackground", net->pauseOnBackground);
        out.beginList("loads");
        for (const auto& records : net->records)
            for (const auto& r : records) {
                out.beginObject("");
                out.value("load", r.label);
                out.value("outcome", r.outcome);
                out.value("shown", r.shown);
                out.value("destroyed", r.destroyed);
                out.end();
            }
        out.end();
        out.value("reportsInFlight", static_cast<std::int64_t>(net->inFlight()));
    });
}

AdsSdk::~AdsSdk() {
    world_.stateReporters().remove(reporter_);
    net_->shutDown();
}

void AdsSdk::initialize(std::function<void(const InitializationStatus&, ReportTime)> done) {
    net_->start();
    net_->note("initialise");
    // The closure is stored inside the network itself, so it takes a bare pointer; a shared one
    // would make the network own itself while the report is pending. `initialized` turns true on
    // delivery, just before `done` runs, not when this call returns.
    net_->add(net_->now(), nullptr, [net = net_.get(), done = std::move(done)](engine::DueTime due) {
        {
            std::lock_guard lock(net->m);
            net->initialized = true;
        }
        if (done) done(InitializationStatus{}, due);
    });
}

bool AdsSdk::initialized() const {
    std::lock_guard lock(net_->m);
    return net_->initialized;
}

void AdsSdk::loadInterstitial(const std::string& unitId, const AdRequest&, LoadCompletion<InterstitialAd> done) {
    load<InterstitialAd>(net_, AdFormat::Interstitial, unitId, std::move(done));
}

void AdsSdk::loadRewarded(const std::string& unitId, const AdRequest&, LoadCompletion<RewardedAd> done) {
    load<RewardedAd>(net_, AdFormat::Rewarded, unitId, std::move(done));
}

void AdsSdk::setPauseOnBackground(bool pause) {
    {
        std::lock_guard lock(net_->m);
        net_->pauseOnBackground = pause;
    }
    net_->note(std::string("pause on background: ") + (pause ? "on" : "off"));
}

bool AdsSdk::pauseOnBackground() const {
    std::lock_guard lock(net_->m);
    return net_->pauseOnBackground;
}

void AdsSdk::script(AdFormat format, std::vector<AdOutcome> outcomes) {
    std::lock_guard lock(net_->m);
    const int f = index(format);
    auto& list = net_->scripted[f];
    // Appends behind unused outcomes: with two scripted and one used, the next load still takes
    // the second.
    list.insert(list.end(), std::make_move_iterator(outcomes.begin()), std::make_move_iterator(outcomes.end()));
}

std::size_t AdsSdk::reportsInFlight() const {
    std::lock_guard lock(net_->m);
    return net_->inFlight();
}

}  // namespace sdk::ads
