#pragma once
// A stand-in of Android's vibrator service (android.os.Vibrator) behind the Java bridge. It takes
// "vibrate" with a length, with a pattern and a repeat index, with a vibration effect, and
// "cancel", and keeps the device's vibration timeline: each request with its start, its pattern of
// waits and pulses and when it was cancelled or replaced, so the vibration state at any time (a
// repeating pattern goes on until cancel) can be told afterwards. Each request is noted as an
// effect in a designer's words ("vibrate 85 ms", "vibration cancelled").
//
// Values Android refuses (a length below 1, an empty pattern, a negative entry, a repeat index
// outside the pattern) are refused the same way: a logged Java exception and no vibration.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/JavaBridge.h"

namespace engine {

class StateWriter;

// What android.os.VibrationEffect.createOneShot returns.
class VibrationEffect : public JavaObject {
public:
    VibrationEffect(JavaBridge& bridge, std::int64_t milliseconds, std::int32_t amplitude);
    static constexpr std::int32_t kDefaultAmplitude = -1;
    std::string text() const override;  // "OneShot(85 ms, amplitude -1)"
    std::int64_t milliseconds;
    std::int32_t amplitude;
};

class Vibrator : public JavaObject {
public:
    static constexpr const char* kServiceName = "vibrator";
    explicit Vibrator(JavaBridge& bridge);

    // One request: a pattern of alternating waits and pulses in milliseconds, beginning with a
    // wait, started at `start` (real seconds), repeating from index `repeat` (-1: once).
    struct Request {
        double start = 0;
        std::vector<std::int64_t> pattern;
        std::int32_t repeat = -1;
        // Cut short by a cancel or by the next request; infinity while it runs or once it ran its course.
        double end = std::numeric_limits<double>::infinity();
        bool cancelled = false;  // ended by "cancel" (otherwise by the next request, if ended)
        bool oneShot = false;
        std::int32_t amplitude = VibrationEffect::kDefaultAmplitude;
        // "vibrate 85 ms", "vibrate pattern 0,200,100,200 repeat -1".
        std::string text() const;
    };
    const std::vector<Request>& requests() const { return requests_; }

    // Whether the motor runs at `time` (real seconds since start). Pulses are half-open: a pulse
    // of 85 ms from 1.0 runs at 1.0 and stops at 1.085.
    bool vibratingAt(double time) const;
    // The pulses that ran before `until`, as [from, to) in real seconds, at most `max` of them.
    std::vector<std::pair<double, double>> pulses(double until, std::size_t max) const;

    // The service's section of the player's report.
    void report(StateWriter& out) const;

private:
    void start(std::vector<std::int64_t> pattern, std::int32_t repeat, bool oneShot, std::int32_t amplitude);
    bool refuse(const std::string& exception);
    void cancel();
    double now() const;

    std::vector<Request> requests_;
};

}  // namespace engine
