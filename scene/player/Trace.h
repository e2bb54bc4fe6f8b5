#pragma once
// The player's trace: what the machines did, frame by frame. The readable form goes to a text
// stream (one line per happening, unhandled deliveries of one event in one frame on one line); the
// same happenings go, one JSON object per line, to a JSON-lines stream.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/World.h"
#include "fsm/Runtime.h"
#include "scene/load/JsonCursor.h"
#include "scene/player/JsonValues.h"

namespace player {

struct TraceCounts {
    std::size_t events = 0;           // deliveries of events to machines
    std::size_t unhandledEvents = 0;  // deliveries that took no transition
    std::size_t stateChanges = 0;     // transitions from one state to another (start states not counted)
    std::size_t statesEntered = 0;    // every entry, start states included
    std::size_t delayedEvents = 0;    // delayed events scheduled
    std::size_t effects = 0;          // outward effects noted by components and services
};

class TraceRecorder : public fsm::FsmObserver {
public:
    // Observes the world's machines and log until destroyed; the world must outlive the recorder.
    explicit TraceRecorder(engine::World& world);
    ~TraceRecorder() override;
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void setText(std::ostream* out) { text_ = out; }
    void setJson(std::ostream* out) { json_ = out; }
    // Deliveries of FINISHED that take no transition are everyday; shown only when asked.
    bool showUnhandledFinished = false;

    // Notes from the player itself (a scene was loaded, the run quit).
    void note(const std::string& kind, const std::string& text, Json extra = Json::object());
    // Writes out what is held back (merged unhandled deliveries).
    void flush();
    // A frame begins: every line until the next frame shows the scaled time as it is now, so one
    // frame has one time even though the clock advances at the start of the world's step.
    void beginFrame();

    const TraceCounts& counts() const { return counts_; }

    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                       bool pending) override;
    void stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) override;
    void delayedEventScheduled(const fsm::StateMachine& m, const fsm::FsmEvent& e, float delay) override;

private:
    void onLog(const engine::LogEntry& e);
    void onEffect(const engine::Effect& e);
    Json header(const char* kind);
    // The frame and its time, for the line being written.
    double frameTime();
    Json machineJson(Json j, const fsm::StateMachine& m) const;
    void line(const std::string& text);
    // One line, formatted in a buffer kept from line to line and written in one piece.
    void write(const std::string& stamp, std::string_view text);
    // tracePrefix, formatted again only when the frame or the time changes (every line of a frame
    // has the same one).
    const std::string& prefix(long frame, double time);
    void json(const Json& j);

    engine::World& world_;
    long stampFrame_ = -1;
    double stampTime_ = 0;
    int sink_ = 0;
    int effectSink_ = 0;
    std::ostream* text_ = nullptr;
    std::ostream* json_ = nullptr;
    TraceCounts counts_;
    // The event whose transition a machine is about to take, for the state line.
    std::unordered_map<const fsm::StateMachine*, std::string> leadingEvent_;
    // Held-back unhandled deliveries: same event, same frame.
    std::string heldEvent_;
    long heldFrame_ = -1;
    double heldTime_ = 0;
    std::string heldWhere_;
    int heldCount_ = 0;
    long prefixFrame_ = -1;
    double prefixTime_ = -1;
    std::string prefix_;
    std::string lineBuffer_;
};

// "  12  0.200  " as every text line of the trace begins.
std::string tracePrefix(long frame, double time);
// Text as a terminal may safely show it on one line (scene/load/JsonCursor.h).
using scene::appendPrintable;
using scene::printable;

}  // namespace player
