/*
 * Simulates the Android vibrator by keeping a list of requests with start times instead of driving
 * hardware. The vibrate overloads check their arguments and pass them to start, which cuts off the
 * request still going and appends the new one. Whether it vibrates at a given time, and the list
 * of pulses, are then computed from those requests through eachPulse, with nothing ticking in
 * between. Patterns are in milliseconds, request times in seconds of realtimeSinceStartup.
 */
#include "engine/Vibrator.h"

#include <algorithm>

#include "engine/Observe.h"

namespace engine {

namespace {
constexpr const char* kEffectSource = "vibrator";

std::string joined(const std::vector<std::int64_t>& values) {
    std::string s;
    for (std::int64_t v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Milliseconds of one pass from `from` to the end of the pattern.
std::int64_t total(const std::vector<std::int64_t>& pattern, std::size_t from) {
    std::int64_t sum = 0;
    for (std::size_t i = from; i < pattern.size(); ++i) sum += pattern[i];
    return sum;
}

// Walks the pulses of a request from its start on, calling fn(fromMs, toMs) for each until fn
// returns false. A repeating cycle that lasts no time plays once (it could not go on).
bool repeats(const Vibrator::Request& r) {
    // The index must lie inside the pattern and the part from it on must take time: with {0, 100,
    // 0} and repeat 2 the rest is 0 ms, so it plays once.
    return r.repeat >= 0 && static_cast<std::size_t>(r.repeat) < r.pattern.size() &&
           total(r.pattern, static_cast<std::size_t>(r.repeat)) > 0;
}

template <class Fn>
void eachPulse(const Vibrator::Request& r, Fn&& fn) {
    // A repeating request has no end of its own, so fn has to return false at some point.
    const bool again = repeats(r);
    std::int64_t at = 0;
    std::size_t i = 0;
    for (;;) {
        if (i >= r.pattern.size()) {
            if (!again) return;
            // The clock keeps going while the index jumps back: {0, 100, 50} with repeat 0 pulses
            // at 0-100, 150-250 and 300-400 ms.
            i = static_cast<std::size_t>(r.repeat);
        }
        const std::int64_t length = r.pattern[i];
        // Entries alternate wait, pulse, wait, ...
        if (i % 2 == 1 && length > 0 && !fn(at, at + length)) return;
        at += length;
        ++i;
    }
}
// When the request stops by itself (infinity for a pattern that repeats).
double naturalEnd(const Vibrator::Request& r) {
    if (repeats(r)) return std::numeric_limits<double>::infinity();
    // A wait after the last pulse does not count: {0, 100, 50, 200, 300} sums to 650 ms but ends
    // at 350 ms.
    std::int64_t at = 0, lastPulseEnd = 0;
    for (std::size_t i = 0; i < r.pattern.size(); ++i) {
        at += r.pattern[i];
        if (i % 2 == 1 && r.pattern[i] > 0) lastPulseEnd = at;
    }
    return r.start + static_cast<double>(lastPulseEnd) / 1000.0;
}
}  // namespace

VibrationEffect::VibrationEffect(JavaBridge& bridge, std::int64_t ms, std::int32_t amp)
    : JavaObject(bridge, "android.os.VibrationEffect"), milliseconds(ms), amplitude(amp) {}

std::string VibrationEffect::text() const {
    return "OneShot(" + std::to_string(milliseconds) + " ms, amplitude " + std::to_string(amplitude) + ")";
}

std::string Vibrator::Request::text() const {
    if (oneShot)
        return "vibrate " + std::to_string(pattern.size() > 1 ? pattern[1] : 0) + " ms" +
               (amplitude == VibrationEffect::kDefaultAmplitude ? "" : " amplitude " + std::to_string(amplitude));
    return "vibrate pattern " + joined(pattern) + " repeat " + std::to_string(repeat);
}

Vibrator::Vibrator(JavaBridge& b) : JavaObject(b, "android.os.Vibrator") {
    defineMethod("vibrate", {JavaType::Long}, [this](std::span<const JavaValue> a) -> JavaValue {
        const auto ms = std::get<std::int64_t>(a[0]);
        // A valid time becomes {0, ms}: the empty wait puts the pulse at index 1, an odd place as
        // eachPulse expects.
        if (ms <= 0) refuse("java.lang.IllegalArgumentException: timing must be positive (" + std::to_string(ms) + ")");
        else start({0, ms}, -1, true, VibrationEffect::kDefaultAmplitude);
        return {};
    });
    defineMethod("vibrate", {JavaType::LongArray, JavaType::Int}, [this](std::span<const JavaValue> a) -> JavaValue {
        // JavaObject::call lets null through for a long[] parameter, and std::get would throw on
        // it.
        if (javaType(a[0]) == JavaType::Null) {
            refuse("java.lang.NullPointerException: pattern is null");
            return {};
        }
        const auto& pattern = std::get<std::vector<std::int64_t>>(a[0]);
        const auto repeat = std::get<std::int32_t>(a[1]);
        // -1 means no repeat. With an empty pattern a repeat of 0 is already caught here, while -1
        // gets to the empty check below.
        if (repeat < -1 || repeat >= static_cast<std::int32_t>(pattern.size()))
            refuse("java.lang.ArrayIndexOutOfBoundsException: repeat index " + std::to_string(repeat) +
                   " outside the pattern of " + std::to_string(pattern.size()));
        else if (pattern.empty()) refuse("java.lang.IllegalArgumentException: the pattern is empty");
        else if (std::any_of(pattern.begin(), pattern.end(), [](std::int64_t v) { return v < 0; }))
            refuse("java.lang.IllegalArgumentException: pattern timings must not be negative (" + joined(pattern) +
                   ")");
        else if (total(pattern, 0) == 0)
            refuse("java.lang.IllegalArgumentException: at least one pattern timing must be positive");
        else start(pattern, repeat, false, VibrationEffect::kDefaultAmplitude);
        return {};
    });
    defineMethod("vibrate", {JavaType::Object}, [this](std::span<const JavaValue> a) -> JavaValue {
        // Gives null for an object of another class, such as a Context, which is then refused.
        auto* effect = dynamic_cast<VibrationEffect*>(std::get<JavaObject*>(a[0]));
        if (!effect) refuse("java.lang.IllegalArgumentException: not a VibrationEffect");
        else start({0, effect->milliseconds}, -1, true, effect->amplitude);
        return {};
    });
    defineMethod("cancel", {}, [this](std::span<const JavaValue>) -> JavaValue {
        cancel();
        return {};
    });
    // JavaType has no boolean, so the answer is the int 1.
    defineMethod("hasVibrator", {}, [](std::span<const JavaValue>) -> JavaValue { return std::int32_t{1}; });
}

double Vibrator::now() const { return bridge().world().time().realtimeSinceStartup(); }

bool Vibrator::refuse(const std::string& exception) {
    // Only logs. The handlers do not reach start after a refusal, so a vibration already going
    // carries on.
    bridge().javaError(exception);
    return false;
}

void Vibrator::start(std::vector<std::int64_t> pattern, std::int32_t repeat, bool oneShot, std::int32_t amplitude) {
    const double t = now();
    // A new request replaces the one still going.
    if (!requests_.empty() && requests_.back().end > t && naturalEnd(requests_.back()) > t) requests_.back().end = t;
    Request r;
    r.start = t;
    r.pattern = std::move(pattern);
    r.repeat = repeat;
    r.oneShot = oneShot;
    r.amplitude = amplitude;
    requests_.push_back(std::move(r));
    const Effects& fx = bridge().world().effects();
    if (fx.listened()) fx.note(kEffectSource, requests_.back().text());
}

void Vibrator::cancel() {
    const double t = now();
    if (!requests_.empty() && requests_.back().end > t && naturalEnd(requests_.back()) > t) {
        requests_.back().end = t;
        requests_.back().cancelled = true;
    }
    // The note is sent even when there was nothing to cancel.
    const Effects& fx = bridge().world().effects();
    if (fx.listened()) fx.note(kEffectSource, "vibration cancelled");
}

bool Vibrator::vibratingAt(double time) const {
    for (auto r = requests_.rbegin(); r != requests_.rend(); ++r) {
        // Searches from the newest back; the latest request begun by that time decides alone,
        // since it replaced those before it.
        if (r->start > time) continue;
        if (time >= r->end) return false;
        bool on = false;
        eachPulse(*r, [&](std::int64_t from, std::int64_t to) {
            const double a = r->start + static_cast<double>(from) / 1000.0;
            const double b = r->start + static_cast<double>(to) / 1000.0;
            // A pulse includes its start but not its end: 100 ms begun at 5.0 is on at 5.05 and
            // off from 5.1.
            if (time < a) return false;  // before this pulse: in a wait
            if (time < b) {
                on = true;
                return false;
            }
            return true;
        });
        return on;
    }
    return false;
}

std::vector<std::pair<double, double>> Vibrator::pulses(double until, std::size_t max) const {
    std::vector<std::pair<double, double>> out;
    for (const Request& r : requests_) {
        // Pulses are clipped to the cut or to until, whichever comes first: 2.0-2.5 with until 2.2
        // becomes 2.0-2.2. The max is shared by all requests.
        const double limit = std::min(r.end, until);
        eachPulse(r, [&](std::int64_t from, std::int64_t to) {
            const double a = r.start + static_cast<double>(from) / 1000.0;
            if (a >= limit || out.size() >= max) return false;
            out.emplace_back(a, std::min(limit, r.start + static_cast<double>(to) / 1000.0));
            return true;
        });
        if (out.size() >= max) break;
    }
    return out;
}

void Vibrator::report(StateWriter& out) const {
    constexpr std::size_t kMaxPulses = 500;
    const double t = now();
    out.value("vibrating", vibratingAt(t));
    out.beginList("requests");
    for (const Request& r : requests_) {
        out.beginObject("");
        out.value("at", r.start);
        out.value("what", r.text());
        // Infinity means the request was not cut short, so neither field is written.
        if (r.end != std::numeric_limits<double>::infinity())
            out.value(r.cancelled ? "cancelledAt" : "replacedAt", r.end);
        out.end();
    }
    out.end();
    // Asks for one more than is shown, so an overflow can be noticed: 501 pulses mean 500 written
    // and pulsesOmitted set.
    const auto list = pulses(t, kMaxPulses + 1);
    out.beginList("pulses");
    for (std::size_t i = 0; i < list.size() && i < kMaxPulses; ++i) {
        out.beginObject("");
        out.value("from", list[i].first);
        out.value("to", list[i].second);
        out.end();
    }
    out.end();
    if (list.size() > kMaxPulses) out.value("pulsesOmitted", true);
    out.beginList("calls");
    for (const JavaCall& c : bridge().calls())
        if (c.target == simpleName()) {
            out.beginObject("");
            out.value("at", c.time);
            out.value("call", c.text());
            out.end();
        }
    out.end();
}

}  // namespace engine
