/*
 * Carries work from other threads to the thread that calls drain. Plain work runs at the next
 * drain; timed work is announced with expect, posted with its due time and then settled. A drain
 * waits a bounded time for announced work that is due, then runs plain work first and due work in
 * order.
 */
#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <iterator>

namespace engine {

void MainThreadQueue::post(Work fn) {
    std::lock_guard lock(mutex_);
    plain_.push_back(std::move(fn));
}

DueTime MainThreadQueue::expect(double time) {
    std::lock_guard lock(mutex_);
    // Remembers the drain count, so work announced after drain 7 began is not reached before drain
    // 8, even if its time has passed.
    const DueTime due{time, nextOrder_++, drains_};
    unsettled_.insert(due);
    return due;
}

bool MainThreadQueue::reached(const DueTime& due) const {
    std::lock_guard lock(mutex_);
    return drains_ > due.afterDrain && horizon_ >= due.time;
}

void MainThreadQueue::post(const DueTime& due, Work fn) {
    std::lock_guard lock(mutex_);
    due_.emplace_back(due, std::move(fn));
}

// Call it after posting: once settled, a drain no longer waits for this work.
void MainThreadQueue::settle(const DueTime& due) {
    {
        std::lock_guard lock(mutex_);
        unsettled_.erase(due);
    }
    settled_.notify_all();
}

int MainThreadQueue::addDrainListener(std::function<void()> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void MainThreadQueue::removeDrainListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return plain_.size() + due_.size();
}

MainThreadQueue::DrainResult MainThreadQueue::drain(double now) {
    DrainResult result;
    {
        std::lock_guard lock(mutex_);
        ++drains_;
        horizon_ = now;
    }
    // Outside the lock: a listener takes its thread's own lock, which that thread holds while it
    // asks `reached`.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second();
    {
        std::unique_lock lock(mutex_);
        // The set is ordered by time, so looking at its first element is enough.
        auto allIn = [&] { return unsettled_.empty() || unsettled_.begin()->time > now; };
        // On a timeout the overdue items are counted as late; what they post afterwards runs in a
        // later drain.
        if (!settled_.wait_for(lock, waitBound_, allIn)) {
            for (const DueTime& d : unsettled_) {
                if (d.time > now) break;
                ++result.late;
            }
        }
        runPlain_.swap(plain_);
        // Work due later stays; what is due moves to the scratch list in any order, sorted below.
        auto later = std::partition(due_.begin(), due_.end(), [now](const auto& w) { return w.first.time > now; });
        std::move(later, due_.end(), std::back_inserter(runDue_));
        due_.erase(later, due_.end());
    }
    if (!runDue_.empty())
        std::stable_sort(runDue_.begin(), runDue_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    // Work posted while this runs waits for the next drain.
    for (Work& fn : runPlain_) {
        // Runs without the lock, so work may itself post.
        fn();
        ++result.ran;
    }
    for (auto& [due, fn] : runDue_) {
        fn();
        ++result.ran;
    }
    runPlain_.clear();
    runDue_.clear();
    return result;
}

}  // namespace engine
