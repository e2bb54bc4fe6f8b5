/*
 * Runs coroutines for their owners, one step at a time between waits. start runs the first step at
 * once; later calls of step resume the routines whose waits have been met. Stopping destroys a
 * suspended routine immediately but only marks one that is in the middle of its step, and resume
 * then destroys it. Stopped entries stay in the vector until step clears them, so indices hold
 * while routines run.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) destroyEntry(e);
}

void RoutineScheduler::destroyEntry(Entry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    e.stopped = true;
}

RoutineId RoutineScheduler::start(Routine routine, Object* owner, std::function<bool()> ownerActive, const Time& time) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    const std::uint64_t id = nextId_++;
    // The Ref tells whether the owner still exists; the plain pointer beside it is a key that
    // stopAllOf compares and does not follow.
    entries_.push_back({id, h, Ref<Object>(owner), owner, std::move(ownerActive), time.clockFrame()});
    // A routine that finishes in its first step yields an empty id, as there is nothing left to
    // stop.
    if (!resume(entries_.size() - 1, time)) return {};
    return {id};
}

bool RoutineScheduler::resume(std::size_t index, const Time& time) {
    // The entry vector may grow while the step runs (a routine starting another), so the entry is
    // looked up again by index afterwards.
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    ++depth_;
    h.resume();
    --depth_;
    Entry& e = entries_[index];
    e.running = false;
    e.frameSuspended = time.clockFrame();
    if (e.stopped || h.done()) {
        destroyEntry(e);
        return false;
    }
    // The wait counts from now, whether now is inside a frame or between two.
    RoutineWait& w = h.promise().wait;
    // A 2 second wait reached at time 10 gets the deadline 12.
    if (w.kind == RoutineWait::Kind::ScaledSeconds) w.deadline = time.time() + w.seconds;
    else if (w.kind == RoutineWait::Kind::RealSeconds) w.deadline = time.realtimeSinceStartup() + w.seconds;
    return true;
}

void RoutineScheduler::stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id != id.value || e.stopped) continue;
        if (e.running) e.stopped = true;  // destroyed once its step suspends
        else destroyEntry(e);
    }
}

void RoutineScheduler::stopAllOf(const Object* owner) {
    for (Entry& e : entries_) {
        if (e.ownerKey != owner || e.stopped) continue;
        if (e.running) e.stopped = true;
        else destroyEntry(e);
    }
}

void RoutineScheduler::stopAll() {
    for (Entry& e : entries_) {
        if (e.stopped) continue;
        if (e.running) e.stopped = true;
        else destroyEntry(e);
    }
}

void RoutineScheduler::stopAllOfDestroyed() {
    for (Entry& e : entries_) {
        if (e.stopped) continue;
        const Object* owner = e.owner.get();
        if (owner && !owner->destroyRequested()) continue;
        if (e.running) e.stopped = true;
        else destroyEntry(e);
    }
}

bool RoutineScheduler::running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id.value && !e.stopped; });
}

int RoutineScheduler::count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::step(const Time& time) {
    const long frame = time.clockFrame();
    // Routines started during this pass land beyond n and are left for a later one.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.stopped) continue;
        // An inactive owner ends the routine for good instead of pausing it. The Ref is tested
        // first, so ownerActive is not asked about an owner that no longer exists.
        if (!e.owner || (e.ownerActive && !e.ownerActive())) {
            destroyEntry(e);
            continue;
        }
        if (e.frameSuspended == frame) continue;  // suspended in this frame: first tested in the next
        const RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame:
                ready = true;
                break;
            case RoutineWait::Kind::ScaledSeconds:
                ready = time.time() + kTimeTieMargin >= w.deadline;
                break;
            case RoutineWait::Kind::RealSeconds:
                ready = time.realtimeSinceStartup() + kTimeTieMargin >= w.deadline;
                break;
            case RoutineWait::Kind::Until:
                // An Until wait without a condition counts as met.
                ready = !w.until || w.until();
                break;
        }
        if (ready) resume(i, time);
    }
    // step may be called from inside a running routine; erasing then would shift the indices that
    // the outer resume still uses.
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}

}  // namespace engine
