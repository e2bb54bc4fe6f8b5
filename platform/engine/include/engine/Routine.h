#pragma once
// Routines: C++20 coroutines that wait across frames.
//
//   engine::Routine Door::open() {
//       co_await engine::nextFrame();
//       co_await engine::waitSeconds(0.5f);   // scaled time
//       co_await engine::waitRealSeconds(1);  // unscaled
//       co_await engine::waitUntil([this] { return ready; });
//   }
//
// Starting a routine runs its first step inside the call; each later step runs once per frame in
// the routine phase, when its wait has completed. A wait counts from the clock reading at which it
// began and is first tested in the frame after the one the clocks show (Time::clockFrame), so a
// routine started between frames (a script step, work from the main-thread queue) is tested in
// the frame about to run, and one started inside a frame in the next one. Stopping destroys the coroutine frame, also
// when a routine stops itself (or its component's routines) from inside its own step: the frame is then destroyed once
// the step has suspended.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

struct RoutineWait {
    enum class Kind { None, Frame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double seconds = 0;   // the length asked for
    double deadline = 0;  // the clock reading at which it completes, set when the wait begins
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0, 0, {}}}; }
inline RoutineAwaiter waitSeconds(double s) { return {{RoutineWait::Kind::ScaledSeconds, s, 0, {}}}; }
inline RoutineAwaiter waitRealSeconds(double s) { return {{RoutineWait::Kind::RealSeconds, s, 0, {}}}; }
inline RoutineAwaiter waitUntil(std::function<bool()> pred) {
    return {{RoutineWait::Kind::Until, 0, 0, std::move(pred)}};
}

// Identifies a running routine; 0 is none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the first step now. Returns none when the routine ended in its first step.
    // `keepAlive` is the object whose destruction (or, when `whileActive` says so, deactivation)
    // stops the routine.
    RoutineId start(Routine routine, Object* owner, std::function<bool()> ownerActive, const Time& time);
    void stop(RoutineId id);
    void stopAllOf(const Object* owner);
    // Ends every routine (the world's end: what their frames hold, such as requests, goes first).
    void stopAll();
    // Stops every routine whose owner is gone or being destroyed, in one pass.
    void stopAllOfDestroyed();
    bool running(RoutineId id) const;
    int count() const;

    // The routine phase of a frame.
    void step(const Time& time);

private:
    struct Entry {
        std::uint64_t id;
        Routine::Handle handle;
        Ref<Object> owner;
        const Object* ownerKey;
        std::function<bool()> ownerActive;
        long frameSuspended;  // the clock frame of the last suspension
        bool stopped = false;
        bool running = false;
    };
    // Resumes one step; returns false when the routine has ended.
    bool resume(std::size_t index, const Time& time);
    void destroyEntry(Entry& e);
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
