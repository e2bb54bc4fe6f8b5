#pragma once
// The engine's clocks. The frame driver advances them; nothing reads the system clock.
#include <cstdint>

namespace engine {

// Timed waits (routine waits, delayed events, the wait action) complete when the clock is within
// this of their due time, so that 60 frames of 1/60 s make one second despite float frame times.
inline constexpr double kTimeTieMargin = 1e-6;

class Time {
public:
    // Scaled frame time; inside a fixed step it is the fixed step's length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Exponentially smoothed scaled frame time.
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    // Scaled seconds since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Real seconds since the app started, not affected by the time scale.
    double realtimeSinceStartup() const { return realtime_; }
    // The frame being run, or, between frames, the number of the next one.
    long frameCount() const { return frameCount_; }
    // The frame whose time the clocks show: the frame being run once its clocks have advanced, the
    // last frame run between frames (-1 before the first). A wait started now counts from time()
    // and is first tested in the frame after this one, so work done between frames (script steps,
    // the main-thread queue) waits no longer than work done inside a frame.
    long clockFrame() const { return clocksAdvanced_ ? frameCount_ : frameCount_ - 1; }
    bool inFixedStep() const { return inFixedStep_; }

    // The device's local date-time in 100-nanosecond ticks since 0001-01-01 00:00.
    std::int64_t deviceNowTicks() const { return deviceStartTicks_ + static_cast<std::int64_t>(realtime_ * 1e7); }
    void setDeviceStartTicks(std::int64_t ticks) { deviceStartTicks_ = ticks; }

    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s; }

    // The most scaled time that fixed steps catch up with in one frame; what a frame holds beyond
    // it is dropped, so a tiny fixed step or a huge time scale cannot stall a frame.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    // Scaled seconds that fixed steps skipped because of that cap, since start.
    double droppedFixedTime() const { return droppedFixedTime_; }

private:
    friend class World;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float smoothDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    double fixedTime_ = 0;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double droppedFixedTime_ = 0;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
    bool clocksAdvanced_ = false;  // between the clock advance of a frame and its end
    // 2026-01-01 00:00:00 by default.
    std::int64_t deviceStartTicks_ = 639028224000000000LL;
};

}  // namespace engine
