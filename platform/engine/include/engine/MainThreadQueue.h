#pragma once
// Work handed to the main thread by other threads.
//
// Plain work (post) runs at the next drain, in the order it was posted.
//
// Reports that another thread owes for a known device time (a load that completes after its
// latency, a user who closes an ad after some seconds) make a run depend on how the threads are
// scheduled unless the frame loop knows they are coming. So the cause announces each one on the
// main thread (expect), which gives it its due time and its place in line. The reporting thread
// holds the report back until a drain has reached that time (reached), hands its work over with
// the announced due time (post) and settles the announcement. A drain first waits, bounded, until
// every announced report due by its time is settled, then runs the work due by then in (due time,
// announcement) order: the same run gives the same result however the threads are scheduled.
//
// Device times are seconds since the app started (Time::realtimeSinceStartup).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace engine {

// When announced work is due, and its place among work due at the same time.
struct DueTime {
    double time = 0;
    std::uint64_t order = 0;       // announcement order; 0 for work that was never announced
    std::uint64_t afterDrain = 0;  // drains begun when it was announced
    friend bool operator<(const DueTime& a, const DueTime& b) {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    }
};

class MainThreadQueue {
public:
    using Work = std::function<void()>;

    // Any thread: runs at the next drain.
    void post(Work fn);

    // Main thread: announces work another thread will hand over for device time `time`.
    DueTime expect(double time);
    // Any thread: true once a drain that began after the announcement has reached its due time,
    // so that holding a report back until then keeps it out of the frame that caused it.
    bool reached(const DueTime& due) const;
    // Any thread: hands over announced work; it runs at the first drain whose time reaches it.
    void post(const DueTime& due, Work fn);
    // Any thread: the announcement is done with (its work posted, or none will come).
    void settle(const DueTime& due);

    // Called by the main thread at each drain, after the drain's time is set and before it waits,
    // so a reporting thread that waits for `reached` can look again. Must not block on the drain.
    int addDrainListener(std::function<void()> fn);
    void removeDrainListener(int id);

    struct DrainResult {
        int ran = 0;   // work items run
        int late = 0;  // announced reports due by now still not settled when the wait gave up
    };
    // Main thread: runs plain work, then announced work due by device time `now`, after waiting
    // up to the bound for every announcement due by then to be settled.
    DrainResult drain(double now);
    // The longest a drain waits for announced reports (a safety net against a stuck thread).
    void setWaitBound(std::chrono::milliseconds bound) { waitBound_ = bound; }

    // Work posted and not yet run, plain and announced.
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::vector<Work> plain_;
    std::vector<std::pair<DueTime, Work>> due_;  // any order; sorted when taken
    std::set<DueTime> unsettled_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;  // main thread only
    std::uint64_t nextOrder_ = 1;
    std::uint64_t drains_ = 0;  // drains begun
    double horizon_ = -1;       // time of the latest drain
    std::chrono::milliseconds waitBound_{5000};
    int nextListener_ = 1;
    // Scratch lists reused by drain, so a quiet frame allocates nothing.
    std::vector<Work> runPlain_;
    std::vector<std::pair<DueTime, Work>> runDue_;
};

}  // namespace engine
