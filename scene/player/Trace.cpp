/*
 * Writes a run's trace in two forms, JSON records and text lines, either of which may be switched
 * off by a null stream. Callbacks from the fsm runtime, the log and the effects each write their
 * JSON record at once, then their text. Unhandled events are the exception: their text is held so
 * that several machines ignoring one event share a line. Any other text therefore has to call
 * flush() first, or the lines would come out of order.
 */
#include "scene/player/Trace.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "fsm/State.h"
#include "fsm/StateMachine.h"

namespace player {

namespace {

// `value` right-aligned in `width` columns, as printf pads it; false when it does not fit.
template <typename... Format>
bool appendPadded(char*& out, char* end, int width, Format... format) {
    // The digits are written at the left and then shifted; the ranges can overlap, hence memmove.
    // 42 in 5 columns is written as "42", moved by 3 and filled with spaces in front. A number
    // wider than its column keeps all its digits, and on failure `out` does not move.
    const auto r = std::to_chars(out, end, format...);
    if (r.ec != std::errc{}) return false;
    const long n = r.ptr - out;
    if (n < width) {
        if (end - out < width) return false;
        std::memmove(out + (width - n), out, static_cast<std::size_t>(n));
        std::memset(out, ' ', static_cast<std::size_t>(width - n));
        out += width;
    } else {
        out = r.ptr;
    }
    return true;
}

}  // namespace

// As "%5ld %8.3f  " formats them, without printf's cost, which each frame of a recorded run pays.
std::string tracePrefix(long frame, double time) {
    char buf[48];
    char* const end = buf + sizeof buf;
    char* p = buf;
    // The ends passed in leave room for the spaces still to come: three here, two after the time.
    // Frame 42 at 1.5 s gives 5 + 1 + 8 + 2 = 16 characters.
    bool fits = appendPadded(p, end - 3, 5, frame);
    if (fits) {
        *p++ = ' ';
        fits = appendPadded(p, end - 2, 8, time, std::chars_format::fixed, 3);
    }
    if (!fits) {
        // A time too long for the columns: printf's own text, cut where it cuts it.
        std::snprintf(buf, sizeof buf, "%5ld %8.3f  ", frame, time);
        return buf;
    }
    *p++ = ' ';
    *p++ = ' ';
    return std::string(buf, static_cast<std::size_t>(p - buf));
}

TraceRecorder::TraceRecorder(engine::World& world) : world_(world) {
    fsm::runtime(world_).addObserver(this);
    sink_ = world_.log().addSink([this](const engine::LogEntry& e) { onLog(e); });
    effectSink_ = world_.effects().addSink([this](const engine::Effect& e) { onEffect(e); });
}

// The held line goes out first, so the text stream must still be usable here. The sinks capture
// `this` and must not outlive it.
TraceRecorder::~TraceRecorder() {
    flush();
    world_.log().removeSink(sink_);
    world_.effects().removeSink(effectSink_);
    fsm::runtime(world_).removeObserver(this);
}

void TraceRecorder::beginFrame() {
    stampFrame_ = world_.time().frameCount();
    stampTime_ = world_.time().time();
}

// The clock is read once per frame count, so everything traced in a frame carries the same time
// even if the clock moves within it.
double TraceRecorder::frameTime() {
    if (stampFrame_ != world_.time().frameCount()) beginFrame();
    return stampTime_;
}

Json TraceRecorder::header(const char* kind) {
    const double time = frameTime();
    return Json{{"frame", world_.time().frameCount()}, {"time", number(time)}, {"kind", kind}};
}

Json TraceRecorder::machineJson(Json j, const fsm::StateMachine& m) const {
    j["machine"] = m.label();
    j["object"] = objectPath(m.owner());
    j["name"] = m.name();
    return j;
}

// Lines of the same frame reuse the formatted text. The reference is to the cached string, which
// the next call with another stamp overwrites.
const std::string& TraceRecorder::prefix(long frame, double time) {
    if (frame != prefixFrame_ || time != prefixTime_) {
        prefix_ = tracePrefix(frame, time);
        prefixFrame_ = frame;
        prefixTime_ = time;
    }
    return prefix_;
}

void TraceRecorder::line(const std::string& text) {
    if (!text_) return;
    const double time = frameTime();
    write(prefix(world_.time().frameCount(), time), text);
}

void TraceRecorder::write(const std::string& stamp, std::string_view text) {
    lineBuffer_.assign(stamp);
    appendPrintable(lineBuffer_, text);
    lineBuffer_ += '\n';
    text_->write(lineBuffer_.data(), static_cast<std::streamsize>(lineBuffer_.size()));
}

void TraceRecorder::json(const Json& j) {
    if (json_) *json_ << dump(j, -1) << '\n';
}

// Uses the stamp saved with the event, as the frame may have moved on. The held data is cleared
// even when there is no text stream.
void TraceRecorder::flush() {
    if (heldCount_ > 0 && text_) {
        write(prefix(heldFrame_, heldTime_), "event " + heldEvent_ + ": no transition in " + heldWhere_);
    }
    heldCount_ = 0;
    heldWhere_.clear();
    heldEvent_.clear();
}

// The JSON record and the counts come before any filtering, so they include events the text leaves
// out.
void TraceRecorder::eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                                  bool pending) {
    ++counts_.events;
    const std::string& state = m.activeStateName();
    Json j = machineJson(header("event"), m);
    j["event"] = e.name();
    j["state"] = state;
    j["target"] = target ? Json(target->name()) : Json(nullptr);
    j["handled"] = target != nullptr;
    j["pending"] = pending;
    json(j);

    if (target) {
        // A handled event gets no text line of its own; stateEntered puts its name in brackets
        // after the transition.
        leadingEvent_[&m] = e.name();
        return;
    }
    ++counts_.unhandledEvents;
    const bool finished = e.name() == fsm::EventTable::kFinished;
    if (finished && !showUnhandledFinished) return;
    if (pending) {
        flush();
        line(m.label() + ": event " + e.name() + " ignored in " + state + ": a change of state is already pending");
        return;
    }
    const std::string where = m.label() + " [" + state + "]";
    const long frame = world_.time().frameCount();
    // Only neighbours with the same event name and frame are joined: A, B, A in one frame gives
    // three lines. After this flush the count is 0, so the code below opens a new group.
    if (heldCount_ > 0 && (heldEvent_ != e.name() || heldFrame_ != frame)) flush();
    if (heldCount_ == 0) {
        heldEvent_ = e.name();
        heldFrame_ = frame;
        heldTime_ = frameTime();
        heldWhere_ = where;
    } else {
        heldWhere_ += ", " + where;
    }
    ++heldCount_;
}

void TraceRecorder::stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) {
    ++counts_.statesEntered;
    if (from) ++counts_.stateChanges;
    std::string event;
    // Erased on a start too, though not shown there, so an old event can't be credited with a
    // later transition.
    if (auto it = leadingEvent_.find(&m); it != leadingEvent_.end()) {
        if (from) event = it->second;
        leadingEvent_.erase(it);
    }
    Json j = machineJson(header("state"), m);
    j["from"] = from ? Json(from->name()) : Json(nullptr);
    j["to"] = to.name();
    j["event"] = event.empty() ? Json(nullptr) : Json(event);
    json(j);
    flush();
    if (!from) line(m.label() + ": starts in " + to.name());
    else line(m.label() + ": " + from->name() + " -> " + to.name() + (event.empty() ? "" : " (" + event + ")"));
}

void TraceRecorder::delayedEventScheduled(const fsm::StateMachine& m, const fsm::FsmEvent& e, float delay) {
    ++counts_.delayedEvents;
    Json j = machineJson(header("delayed"), m);
    j["event"] = e.name();
    j["delay"] = number(delay);
    json(j);
    flush();
    char buf[32];
    // %g drops trailing zeros and its output fits well within the buffer.
    std::snprintf(buf, sizeof buf, "%g", roundSignificant(delay));
    line(m.label() + ": schedules " + e.name() + " in " + buf + " s");
}

void TraceRecorder::onLog(const engine::LogEntry& e) {
    Json j = header("log");
    j["level"] = engine::logLevelName(e.level);
    j["text"] = e.text;
    json(j);
    flush();
    line(std::string("[") + engine::logLevelName(e.level) + "] " + e.text);
}

void TraceRecorder::onEffect(const engine::Effect& e) {
    ++counts_.effects;
    Json j = header("effect");
    j["source"] = std::string(e.source);
    j["text"] = std::string(e.text);
    json(j);
    flush();
    line(e.source.empty() ? std::string(e.text) : std::string(e.source) + ": " + std::string(e.text));
}

void TraceRecorder::note(const std::string& kind, const std::string& text, Json extra) {
    Json j = header(kind.c_str());
    // A key in `extra` that the header also has replaces the header's value.
    for (auto& [k, v] : extra.items()) j[k] = v;
    json(j);
    flush();
    line(text);
}

}  // namespace player
