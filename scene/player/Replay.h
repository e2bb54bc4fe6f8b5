#pragma once
// A run kept as a file (`play --record`) and run again from it (`play --replay`). The replay holds
// what the scene file does not: the options that change a run, each frame's time, the live
// window's input as script steps (ScriptWriter.h writes them, ScriptReader.h reads them), every
// HTTP answer with the frame that delivered it and the save folder's files at start; and, to
// find where a run parts from it, each frame's trace lines with their digest. The ad network's
// outcomes are all the scene's own ("ads" steps), so a replay has none to keep.
//
// InputGate is the one place those inputs pass through while a scene runs: recording captures
// what passes, a replay feeds what was captured.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Http.h"
#include "scene/load/Diagnostics.h"
#include "scene/load/Script.h"
#include "scene/player/Options.h"

namespace player {

struct RecordedScene {
    std::string file;    // as the run named it
    std::string digest;  // of its content (digestOf)
    // With --watch, the text it started from: the file is edited as the run goes.
    std::optional<std::string> text;
};

struct RecordedAnswer {
    long request = 0;  // the run's requests in the order they were sent, from 0
    long frame = 0;    // the frame whose start delivered it
    std::string url;
    engine::HttpAnswer answer;
};

struct SavedFile {
    std::string name;  // a plain file name in the save folder
    std::string content;
};

// The running scene's file as a watch (--watch) read it at a frame boundary: an edit, applied
// when it loads, shown as errors when it does not.
struct RecordedReload {
    long frame = 0;  // the frame at whose start it was read
    std::string text;
};

struct RecordedFrame {
    float dt = 0;  // the frame's unscaled time (none after the last frame)
    std::string digest;
    std::size_t begin = 0, end = 0;  // its readable trace lines in Replay::trace, each ended by '\n'
};

struct Replay {
    std::vector<RecordedScene> scenes;  // the scene the run started with, then each one loaded
    Options options;                    // what changes a run: frames, dt, fixed step, seed, device, log
    std::string transport;              // the HTTP transport's kind, as the report names it
    std::string timeService;            // where requests went ("" for none)
    std::vector<SavedFile> saveFiles;
    std::vector<scene::Step> input;       // the window's steps, each at the run's frame (from 0)
    std::vector<RecordedAnswer> http;     // in the order they were delivered
    std::vector<RecordedReload> reloads;  // in the order they were read
    std::vector<RecordedFrame> frames;    // each frame stepped, then what the run wrote after the last
    std::string trace;                    // the frames' trace lines one after another
    std::string_view text(const RecordedFrame& f) const {
        return std::string_view(trace).substr(f.begin, f.end - f.begin);
    }
    long framesRun() const { return frames.empty() ? 0 : static_cast<long>(frames.size()) - 1; }
};

// A 64-bit hash of the text as 16 hexadecimal digits.
std::string digestOf(std::string_view text);

// The replay as its file holds it.
void writeReplay(const Replay& replay, std::ostream& out);
// Reads a replay file; false after adding located errors to `diags`, and then `out` is not to be used.
bool readReplay(const std::string& path, Replay& out, std::vector<scene::Diagnostic>& diags);

// Checks that `name` is a plain file name a save folder may hold; the reason it is not, or "".
std::string unusableSaveName(const std::string& name);

// What the run reads from outside its scene. Live, it passes through and is kept in `record` when
// that is given; replaying, it comes from `from` and nothing outside is asked.
class InputGate {
public:
    InputGate(const Replay* from, Replay* record) : from_(from), record_(record) {}

    // The transport requests go through: `live` carries them (and they are recorded when asked),
    // or, replaying, the recorded answers.
    std::shared_ptr<engine::HttpTransport> transport(std::shared_ptr<engine::HttpTransport> live);
    // At the start of frame `frame`: hands over the answers that arrived (live) or that were
    // delivered at this frame (replaying); they reach their requests in this frame's step.
    void deliver(long frame);

    const Replay* replaying() const { return from_; }
    Replay* recording() const { return record_; }

    struct Slot;  // one request's way back

private:
    class Transport;
    const Replay* from_;
    Replay* record_;
    std::vector<std::shared_ptr<Slot>> waiting_;
    long sent_ = 0;
};

// The readable trace as it is written, kept frame by frame for the replay; each frame's text goes
// on to the stream the trace is shown on as the frame is taken (what is left, as the buffer goes).
class TraceLines : public std::streambuf {
public:
    TraceLines() { setp(buffer_, buffer_ + sizeof buffer_); }
    ~TraceLines() override { next(); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    void setTarget(std::ostream* out) { target_ = out; }
    // The text since the last call, written on to the target; valid until more is written or it is
    // cleared.
    std::string_view next();
    std::size_t size() const { return text_.size(); }
    // Forgets what was written (a replay compares each frame and keeps none).
    void clear() {
        text_.clear();
        mark_ = 0;
    }
    // All that was written.
    std::string release() {
        next();
        mark_ = 0;
        return std::exchange(text_, {});
    }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void drain();
    std::ostream* target_ = nullptr;
    std::string text_;
    std::size_t mark_ = 0;
    char buffer_[4096]{};
};

// The lines of `text`, without their line ends.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace player
