#include "scene/player/Player.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "engine/Debug.h"
#include "engine/EditorDebug.h"
#include "engine/Http.h"
#include "fsm/Ids.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/load/JsonDocument.h"
#include "scene/load/Schema.h"
#include "scene/player/Coverage.h"
#include "scene/player/CoverageSvg.h"
#include "scene/player/Expect.h"
#include "scene/player/Interrupt.h"
#include "scene/player/Output.h"
#include "scene/player/Page.h"
#include "scene/player/Reload.h"
#include "scene/player/Replay.h"
#include "scene/player/Report.h"
#include "scene/player/SaveFolder.h"
#include "scene/player/Svg.h"
#include "scene/player/Trace.h"
#include "scene/player/TypeList.h"
#include "scene/player/Window.h"

namespace player {

// ---- running ----

namespace {

// Each on one line that a terminal shows safely: file names come from scenes too (loadScene).
void printDiagnostics(const std::vector<scene::Diagnostic>& diags, std::ostream& os) {
    for (const scene::Diagnostic& d : diags) os << printable(d.format()) << '\n';
}

// A scene a script step names: relative to the folder of the scene that names it, never to the
// folder the player was started in.
std::string resolveScene(const std::string& from, const std::string& requested) {
    namespace fs = std::filesystem;
    // From "scenes/a.json", "b.json" becomes "scenes/b.json" and "../c.json" becomes
    // "scenes/../c.json"; the result is not normalized.
    const fs::path p(requested);
    if (p.is_absolute()) return requested;
    return (fs::path(from).parent_path() / p).string();
}

// A scene that a script loads is a regular file: a pipe there would hold the run until something
// writes to it (only the scene given on the command line may be a pipe). "" when it may be read.
std::string unusableLoadedScene(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        return "is a pipe; a scene that a script loads must be a regular file";
    return {};
}

// Bounds scenes that load each other in their first steps, which would otherwise keep
// loadPending() looping forever.
constexpr int kMaxLoadsPerFrame = 16;

class Session : public scene::ScriptHost, public scene::StepSink {
public:
    Session(const Options& o, Streams s, const WindowHooks* h, const Replay* from)
        : opts_(o),
          io_(s),
          hooks_(h),
          replay_(from),
          capturing_(from || !o.recordPath.empty()),
          gate_(from, o.recordPath.empty() ? nullptr : &recorded_) {
        game::registerGameTypes(registry_);
        fsm::useRegistry(world_, &registry_);
        fsm::runtime(world_).seed(o.seed.value_or(1));
        // Only --time-service reaches a network; otherwise requests get the script's answers. A
        // replay reaches nothing: its answers are the recorded ones.
        std::shared_ptr<engine::HttpTransport> live = std::make_shared<engine::CannedHttpTransport>();
        const std::string service = from ? from->timeService : o.timeService;
        if (!service.empty()) live = engine::redirectTransport(service, from ? live : engine::makeNetworkTransport());
        world_.service<engine::Http>().setTransport(gate_.transport(std::move(live)));
    }

    void loadScene(const std::string& path) override { pendingLoad_ = path; }
    void quit() override { quitAsked_ = true; }
    // The live window's input, as steps of the frame they are made in, through the script's door.
    void run(const scene::Step& step) override {
        if (replay_) return;  // a replay's input is the recorded one
        if (gate_.recording()) {
            scene::Step kept = step;
            kept.frame = framesRun_;
            recorded_.input.push_back(std::move(kept));
        }
        take(step);
    }

    int run();

private:
    void take(const scene::Step& step) {
        if (const std::string note = windowNote(step); !note.empty()) world_.effects().note("window", note);
        scene::runStep(step, world_, *this);
    }
    void feedInput(long frame);
    void watchScene(long frame);
    void reload(const std::string& text);
    void cutFrame(float dt, bool last);
    bool readExpected();
    bool load(const std::string& path);
    bool loadPending();
    bool openOutputs();
    void runFrames();
    bool stopsOnSignal();
    int finish();
    int writeOutputs();

    const Options& opts_;
    Streams io_;
    const WindowHooks* hooks_;
    const Replay* replay_;  // --replay
    Replay recorded_;       // --record
    bool capturing_;        // the trace's lines are kept frame by frame
    InputGate gate_;        // before the world, whose transport goes through it
    TraceLines lines_;
    std::ostream linesOut_{&lines_};
    std::size_t inputAt_ = 0;   // the replay's next input step
    std::size_t reloadAt_ = 0;  // the replay's next edit of the scene
    SceneWatch watch_;          // --watch
    std::string sceneText_;     // the running scene's file, as it was last read into the world
    std::size_t chunks_ = 0;    // frames cut from the trace so far
    long diverged_ = -1;        // the first frame that parted from the replay
    std::size_t scenesSeen_ = 0;
    OutputFile recordFile_;
    std::unique_ptr<Window> window_;  // --window
    fsm::TypeRegistry registry_;
    engine::World world_;    // before the recorder, which observes it
    SaveFolder saveFolder_;  // --save-dir, or a temporary folder removed with the session
    std::unique_ptr<TraceRecorder> trace_;
    std::unique_ptr<TimelineRecorder> timeline_;  // for the picture
    std::unique_ptr<CoverageRecorder> coverage_;  // --coverage
    std::unique_ptr<PageRecorder> page_;          // --html
    std::ostringstream traceBeforeOpen_;          // what the trace wrote before its file was opened
    OutputFile traceFile_, reportFile_, svgFile_, coverageFile_, htmlFile_;
    Json expected_;
    PathRecorder paths_;
    scene::Script script_;
    std::string currentFile_;
    std::string sceneName_;
    long sceneStartFrame_ = 0;
    double sceneStartTime_ = 0;
    long framesRun_ = 0;
    std::string pendingLoad_;
    bool quitAsked_ = false;
    std::string failure_;  // why the run stopped early
    int interrupted_ = 0;  // the signal that stopped it
};

bool Session::readExpected() {
    if (opts_.expectPath.empty()) return true;
    std::vector<scene::Diagnostic> diags;
    if (readExpectedReport(opts_.expectPath, expected_, diags)) return true;
    printDiagnostics(diags, io_.err);
    io_.err << "play: " << opts_.expectPath << ": the expected report cannot be read; nothing runs\n";
    return false;
}

// The replay's steps of this frame, through the door the window's go through.
void Session::feedInput(long frame) {
    while (inputAt_ < replay_->input.size() && replay_->input[inputAt_].frame <= frame)
        take(replay_->input[inputAt_++]);
}

// At a frame boundary: an edit of the running scene's file (--watch), or the recording's edits
// of this frame. Every edit read is kept by a recording, the broken ones too.
void Session::watchScene(long frame) {
    if (hooks_ && hooks_->betweenFrames) hooks_->betweenFrames(frame);
    if (replay_) {
        while (reloadAt_ < replay_->reloads.size() && replay_->reloads[reloadAt_].frame <= frame)
            reload(replay_->reloads[reloadAt_++].text);
        return;
    }
    std::string text;
    if (!opts_.watch || !watch_.changed(text)) return;
    if (gate_.recording()) recorded_.reloads.push_back({frame, text});
    reload(text);
}

// Reads the edited file into the running world; an edit that does not load keeps the running
// scene, its errors on stderr and over the window.
void Session::reload(const std::string& text) {
    scene::ReloadResult r = scene::reloadSceneText(sceneText_, text, currentFile_, registry_, world_);
    printDiagnostics(r.diagnostics, io_.err);
    const std::string file = printable(currentFile_);
    std::vector<std::string> errorLines;
    for (const scene::Diagnostic& d : r.diagnostics)
        if (d.severity == scene::Diagnostic::Severity::Error) errorLines.push_back(printable(d.format()));
    if (window_) window_->showErrors(errorLines);
    const std::size_t errors = r.errorCount();
    if (!r.applied) {
        trace_->note("reload",
                     "reload: " + file + ": " + std::to_string(errors) + " error(s); the running scene is kept",
                     Json{{"file", currentFile_}, {"errors", errors}});
        return;
    }
    // Checked, then read in: what reading it in still found (a reference the running objects
    // cannot satisfy) is said, and the edit stands as far as it was read.
    if (!r.ok)
        trace_->note("reload", "reload: " + file + ": " + std::to_string(errors) + " error(s) as it was read in",
                     Json{{"file", currentFile_}, {"errors", errors}});
    sceneText_ = text;
    if (r.changes.empty())
        trace_->note("reload", "reload: " + file + ": nothing changed", Json{{"file", currentFile_}});
    for (const std::string& change : r.changes)
        trace_->note("reload", "reload: " + printable(change), Json{{"file", currentFile_}, {"change", change}});
    std::vector<HostSwap> swaps;
    for (const scene::ReloadResult::Swap& s : r.machines) {
        fsm::StatecraftFSM& host = replaceMachine(*s.running, *s.edited, registry_);
        swaps.emplace_back(&host == s.running ? s.edited : s.running, &host);
    }
    redirectToNewHosts(world_, registry_, swaps);
    r.script.carryProgress(script_, world_.time().frameCount() - sceneStartFrame_,
                           world_.time().time() - sceneStartTime_);
    script_ = std::move(r.script);
    if (coverage_) coverage_->noteWorld(registry_);
}

// The frame's trace lines: kept for the recording, or compared with the replay's.
void Session::cutFrame(float dt, bool last) {
    if (!capturing_) return;
    const std::string_view text = lines_.next();
    // Its place is known once it is all written out: lines may still be held in the buffer before.
    const std::size_t end = lines_.size(), begin = end - text.size();
    std::string digest = digestOf(text);
    const std::size_t at = chunks_++;
    if (gate_.recording()) {
        recorded_.frames.push_back({last ? 0.0f : dt, std::move(digest), begin, end});
        return;
    }
    if (!replay_) return;
    const bool same = [&] {
        if (diverged_ >= 0) return true;
        // Stopped early by --frames: what the recording wrote after its last frame is not reached.
        if (last && framesRun_ < replay_->framesRun()) return true;
        return at < replay_->frames.size() && replay_->frames[at].digest == digest;
    }();
    if (same) {
        lines_.clear();
        return;
    }
    const RecordedFrame* was = at < replay_->frames.size() ? &replay_->frames[at] : nullptr;
    diverged_ = static_cast<long>(at);
    const std::vector<std::string> now = splitLines(text);
    const std::vector<std::string> none;
    const std::vector<std::string> before = was ? splitLines(replay_->text(*was)) : none;
    std::size_t i = 0;
    while (i < now.size() && i < before.size() && now[i] == before[i]) ++i;
    auto shown = [](const std::vector<std::string>& l, std::size_t i) {
        return i < l.size() ? printable(l[i]) : std::string("(no line)");
    };
    io_.err << "play: the run parts from the replay at frame " << at << ":\n  recorded: " << shown(before, i)
            << "\n  now:      " << shown(now, i) << '\n';
    lines_.clear();
}

bool Session::load(const std::string& path) {
    // A replay of a watched run starts each scene from the text it had then: the file was edited.
    const RecordedScene* kept =
        replay_ && scenesSeen_ < replay_->scenes.size() ? &replay_->scenes[scenesSeen_] : nullptr;
    const std::string* recordedText = kept && kept->file == path && kept->text ? &*kept->text : nullptr;
    if (capturing_) {
        std::string text;
        std::vector<scene::Diagnostic> ignored;
        if (recordedText) text = *recordedText;
        else if (unusableLoadedScene(path).empty())
            scene::readSceneFile(path, text, scene::LoadLimits{}.maxBytes, ignored);
        RecordedScene now{path, digestOf(text), std::nullopt};
        const std::size_t n = gate_.recording() ? recorded_.scenes.size() : scenesSeen_;
        if (gate_.recording() && opts_.watch) now.text = text;
        if (gate_.recording()) recorded_.scenes.push_back(now);
        if (replay_) {
            const RecordedScene* was = n < replay_->scenes.size() ? &replay_->scenes[n] : nullptr;
            if (!was || was->file != now.file || was->digest != now.digest)
                io_.err << "play: " << printable(path)
                        << (was ? " differs from the recorded scene " + printable(was->file)
                                : std::string(" was not loaded in the recording"))
                        << "; the replay runs on and names where the run parts from it\n";
        }
        ++scenesSeen_;
    }
    std::string text;
    scene::LoadResult result;
    if (recordedText) text = *recordedText;
    if (recordedText || scene::readSceneFile(path, text, scene::LoadLimits{}.maxBytes, result.diagnostics))
        result = scene::loadSceneText(text, path, registry_, world_);
    printDiagnostics(result.diagnostics, io_.err);
    if (!result.ok) {
        const std::string errors = std::to_string(scene::errorCount(result.diagnostics)) + " error(s)";
        if (currentFile_.empty()) io_.err << "play: " << printable(path) << ": " << errors << "; nothing runs\n";
        else failure_ = "the scene " + path + " cannot be loaded (" + errors + ")";
        return false;
    }
    currentFile_ = path;
    watch_.follow(path, text);
    sceneText_ = std::move(text);
    if (timeline_) timeline_->sceneLoaded();
    if (coverage_) coverage_->noteWorld(registry_);
    if (page_) page_->sceneLoaded();
    sceneName_ = result.name.empty() ? std::filesystem::path(path).stem().string() : result.name;
    script_ = std::move(result.script);
    if (window_) window_->use(result.settings.window);
    sceneStartFrame_ = world_.time().frameCount();
    sceneStartTime_ = world_.time().time();
    const std::string line = "scene " + sceneName_ + " (" + path + "): " + std::to_string(world_.objects().size()) +
                             " objects, " + std::to_string(fsm::runtime(world_).machines().size()) + " machines, " +
                             std::to_string(script_.size()) + " script steps";
    trace_->note("scene", line, Json{{"file", path}, {"name", sceneName_}});
    return true;
}

// Scenes the script asked for; a scene loaded this way replaces the script too, and its own steps
// due now run at once.
bool Session::loadPending() {
    for (int loads = 0; !pendingLoad_.empty(); ++loads) {
        if (loads == kMaxLoadsPerFrame) {
            failure_ =
                "scenes keep loading one another within one frame (" + std::to_string(kMaxLoadsPerFrame) + " loads)";
            return false;
        }
        const std::string requested = std::move(pendingLoad_);
        pendingLoad_.clear();
        const std::string next = resolveScene(currentFile_, requested);
        if (const std::string why = unusableLoadedScene(next); !why.empty()) {
            io_.err << printable(next) << ": error: " << why << '\n';
            failure_ = "the scene " + next + " cannot be loaded (1 error(s))";
            return false;
        }
        if (!load(next)) return false;
        script_.runDue(world_, 0, 0.0, *this);
    }
    return true;
}

// Every output is opened before the first frame, so a wrong path fails at once.
bool Session::openOutputs() {
    bool ok = true;
    auto open = [&](OutputFile& f, const std::string& path) {
        if (path.empty() || f.open(path)) return;
        io_.err << "play: cannot write " << path << ": " << f.error() << '\n';
        ok = false;
    };
    open(traceFile_, opts_.tracePath);
    open(reportFile_, opts_.reportPath);
    open(svgFile_, opts_.svgPath);
    open(recordFile_, opts_.recordPath);
    open(coverageFile_, opts_.coveragePath);
    open(htmlFile_, opts_.htmlPath);
    if (ok && traceFile_.isOpen()) {
        traceFile_ << traceBeforeOpen_.str();
        trace_->setJson(&traceFile_);
    }
    return ok;
}

// Sleeps until `due`, waking for a signal that asks the run to stop.
void waitUntil(std::chrono::steady_clock::time_point due) {
    constexpr auto kSlice = std::chrono::milliseconds(50);
    while (!interruption() && std::chrono::steady_clock::now() < due)
        std::this_thread::sleep_until(std::min(due, std::chrono::steady_clock::now() + kSlice));
}

// Between frames: a signal asked the run to stop, so it ends here with every output written.
bool Session::stopsOnSignal() {
    interrupted_ = interruption();
    if (!interrupted_) return false;
    trace_->beginFrame();
    trace_->note("interrupted", std::string("interrupted: ") + signalName(interrupted_) + "; the run stops",
                 Json{{"signal", signalName(interrupted_)}});
    return true;
}

void Session::runFrames() {
    // The window and the page draw the paths too.
    const bool svg = !opts_.svgPath.empty() || window_ || page_;
    if (svg) paths_.sample(world_);
    const float dt = static_cast<float>(opts_.dt);
    // A window runs until it is closed, unless the number of frames was given.
    const long frames = window_ && !opts_.framesGiven ? LONG_MAX : opts_.frames;
    // With a real server the frames keep real time, so answers arrive after as many frames as they
    // would on a device; without one nothing waits. A window keeps real time itself.
    // A headless --watch keeps real time too, so that an edit lands while the run goes on, unless a
    // test drives the frames (and writes the file) itself.
    const bool drivenByTest = hooks_ && hooks_->betweenFrames;
    const bool paced = (!opts_.timeService.empty() || (opts_.watch && !drivenByTest)) && !window_;
    auto frameDue = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        if (paced) {
            waitUntil(frameDue);
            frameDue += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(opts_.dt));
        }
        if (stopsOnSignal()) return;
        if (io_.progress && frame % 60 == 0) io_.err << "\rframe " << frame << "/" << opts_.frames << std::flush;
        world_.log().setFrame(world_.time().frameCount());
        trace_->beginFrame();
        watchScene(frame);
        script_.runDue(world_, world_.time().frameCount() - sceneStartFrame_, world_.time().time() - sceneStartTime_,
                       *this);
        if (!loadPending()) {
            trace_->note("error", "error: " + failure_ + "; the run stops", Json{{"text", failure_}});
            return;
        }
        // The window's keys and sticks set their axes after the script, so they win.
        if (replay_) feedInput(frame);
        else if (window_ && !window_->takeInput(world_, paths_, *this)) {
            if (stopsOnSignal()) return;
            quitAsked_ = true;
        }
        if (quitAsked_) {
            if (!world_.quitRequested()) world_.sendApplicationQuit();
            trace_->note("quit", "quit: the run ends");
            return;
        }
        const float frameDt =
            replay_ && frame < replay_->framesRun() ? replay_->frames[static_cast<std::size_t>(frame)].dt : dt;
        gate_.deliver(frame);
        if (page_) page_->frameStarts();
        world_.step(frameDt);
        if (page_) page_->frameEnded();
        trace_->flush();
        ++framesRun_;
        cutFrame(frameDt, false);
        if (io_.out.fail()) {  // a closed stdout ends the trace there, not the run
            lines_.setTarget(nullptr);
            if (!capturing_) trace_->setText(nullptr);
        }
        if (svg) paths_.sample(world_);
        if (window_) window_->show(world_, paths_);
        if (world_.quitRequested()) {
            trace_->beginFrame();
            trace_->note("quit", "quit: the run ends");
            return;
        }
    }
    trace_->beginFrame();
}

int Session::run() {
    if (!readExpected()) return kBadUsage;
    if (opts_.logCapacity) world_.log().setCapacity(static_cast<std::size_t>(*opts_.logCapacity));
    trace_ = std::make_unique<TraceRecorder>(world_);
    trace_->setText(opts_.quiet ? nullptr : &io_.out);
    if (capturing_) {
        lines_.setTarget(opts_.quiet ? nullptr : &io_.out);
        trace_->setText(&linesOut_);
    }
    if (gate_.recording()) recorded_.frames.reserve(static_cast<std::size_t>(std::min(opts_.frames, 1L << 16)) + 1);
    if (!opts_.tracePath.empty()) trace_->setJson(&traceBeforeOpen_);
    if (!opts_.svgPath.empty()) timeline_ = std::make_unique<TimelineRecorder>(world_);
    if (!opts_.coveragePath.empty() || !opts_.coverageSvgDir.empty())
        coverage_ = std::make_unique<CoverageRecorder>(world_);
    if (!opts_.htmlPath.empty()) page_ = std::make_unique<PageRecorder>(world_);
    trace_->beginFrame();
    // After the trace is listening, so what opening the folder found shows in it.
    if (const std::string err =
            saveFolder_.open(world_, opts_.saveDir, gate_.recording() ? &recorded_.saveFiles : nullptr,
                             replay_ ? &replay_->saveFiles : nullptr);
        !err.empty()) {
        io_.err << "play: " << err << '\n';
        return kBadUsage;
    }
    scene::ChosenSettings chosen{std::nullopt, opts_.seed, opts_.device};
    if (opts_.fixedDt) chosen.fixedDeltaTime = static_cast<float>(*opts_.fixedDt);
    scene::chooseSettings(world_, chosen);
    if (opts_.window) {
        window_ = std::make_unique<Window>();
        if (const std::string err = window_->open(opts_.scene, opts_.dt, hooks_); !err.empty()) {
            io_.err << "play: --window: " << err << '\n';
            return kBadUsage;
        }
    }
    if (!load(opts_.scene)) return kBadScene;
    if (!openOutputs()) return kBadUsage;
    runFrames();
    if (io_.progress) io_.err << "\r                              \r" << std::flush;
    return finish();
}

int Session::finish() {
    const TraceCounts& c = trace_->counts();
    char summary[240];
    std::snprintf(summary, sizeof summary,
                  "end: %ld frames, %zu state changes, %zu event deliveries (%zu unhandled), %d warnings, %d errors",
                  framesRun_, c.stateChanges, c.events, c.unhandledEvents,
                  world_.log().count(engine::LogLevel::Warning), world_.log().count(engine::LogLevel::Error));
    std::string text = summary;
    if (const double dropped = world_.time().droppedFixedTime(); dropped > 0) {
        char more[80];
        std::snprintf(more, sizeof more, ", %.3f s of fixed steps dropped", dropped);
        text += more;
    }
    Json end{{"frames", framesRun_}};
    if (coverage_) {
        coverage_->noteWorld(registry_);
        text += ", coverage: " + coverage_->totals().text();
        end["coverage"] = coverage_->totals().text();
    }
    if (interrupted_) {
        text += std::string(", interrupted by ") + signalName(interrupted_);
        end["interrupted"] = signalName(interrupted_);
    }
    trace_->note("end", text, end);
    trace_->flush();
    cutFrame(0, true);
    int status = writeOutputs();
    if (!failure_.empty()) {
        io_.err << "play: " << printable(failure_) << "; the run stopped after " << framesRun_ << " frames\n";
        return status == kRan ? kLoadFailed : status;
    }
    if (interrupted_) {
        io_.err << "play: interrupted by " << signalName(interrupted_) << "; the run stopped after " << framesRun_
                << " frames, its outputs written\n";
        return status == kRan ? kInterrupted + interrupted_ : status;
    }
    if (diverged_ >= 0 && status == kRan) return kDiverged;
    if (status != kRan || opts_.expectPath.empty()) return status;
    const Json report = buildReport(world_, &registry_, RunFacts{sceneName_, framesRun_, trace_->counts()});
    const std::vector<Difference> diffs = compareReports(expected_, report);
    if (!diffs.empty()) {
        io_.err << "play: the report differs from " << opts_.expectPath << " in " << diffs.size() << " place"
                << (diffs.size() == 1 ? "" : "s") << ":\n"
                << formatDifferences(diffs);
        return kExpectFailed;
    }
    if (!opts_.quiet) io_.err << "play: the report matches " << opts_.expectPath << '\n';
    return kRan;
}

// The picture and the report, then every file closed; each failed write is said with its reason.
int Session::writeOutputs() {
    const std::string stopped = interrupted_ ? std::string("interrupted by ") + signalName(interrupted_) : "";
    std::string title = sceneName_ + ", " + std::to_string(framesRun_) + " frames";
    if (interrupted_) title += " (" + stopped + ")";
    if (paths_.sampledEvery() > 1)
        title += ", the longest paths drawn with a point every " + std::to_string(paths_.sampledEvery()) + " frames";
    // The components' editor shapes, as the scene ends.
    if (svgFile_.isOpen() || htmlFile_.isOpen()) engine::drawEditorDebug(world_);
    if (htmlFile_.isOpen())
        htmlFile_ << renderPage(page_->data(sceneName_, paths_.tracks(), engine::debugDraw(world_).shapes(), title));
    if (svgFile_.isOpen()) {
        const ScreenInset inset = screenInset(world_);
        svgFile_ << renderSvg(paths_.tracks(), engine::debugDraw(world_).shapes(), title, &inset,
                              &timeline_->timeline(), world_.time().frameCount());
    }
    if (reportFile_.isOpen())
        reportFile_ << dumpReadable(
                           buildReport(world_, &registry_, RunFacts{sceneName_, framesRun_, trace_->counts(), stopped}))
                    << '\n';
    if (coverageFile_.isOpen()) coverageFile_ << dumpReadable(coverage_->toJson(opts_.scene)) << '\n';
    trace_->setJson(nullptr);
    if (recordFile_.isOpen()) {
        recorded_.trace = lines_.release();
        recorded_.options = opts_;
        // One more than were stepped when the run ended before its last frame (a quit), so the
        // replay reaches what ended it.
        const long limit = window_ && !opts_.framesGiven ? LONG_MAX : opts_.frames;
        recorded_.options.frames = std::min(limit, framesRun_ + 1);
        recorded_.timeService = opts_.timeService;
        writeReplay(recorded_, recordFile_);
    }
    int status = kRan;
    if (!opts_.coverageSvgDir.empty())
        if (const std::string why = writeCoverageSvgs(coverage_->toJson(opts_.scene), opts_.coverageSvgDir);
            !why.empty()) {
            io_.err << "play: --coverage-svg: " << why << '\n';
            status = kWriteFailed;
        }
    for (OutputFile* f : {&traceFile_, &reportFile_, &svgFile_, &coverageFile_, &recordFile_, &htmlFile_}) {
        if (!f->isOpen() || f->close()) continue;
        io_.err << "play: cannot write " << f->name() << ": " << f->error() << '\n';
        status = kWriteFailed;
    }
    return status;
}

// --check: the scene, and every scene its script can load, each once.
int checkScenes(const Options& options, Streams streams) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    std::vector<std::string> pending{options.scene};
    std::set<std::string> seen{std::filesystem::path(options.scene).lexically_normal().string()};
    std::size_t totalErrors = 0;
    while (!pending.empty()) {
        const std::string file = pending.front();
        pending.erase(pending.begin());
        std::vector<std::string> loads;
        const std::string refused = file == options.scene ? "" : unusableLoadedScene(file);
        std::vector<scene::Diagnostic> diags;
        if (refused.empty()) diags = scene::checkSceneFile(file, registry, {}, &loads);
        else diags.push_back({scene::Diagnostic::Severity::Error, file, 0, 0, "", refused});
        printDiagnostics(diags, streams.out);
        std::size_t errors = scene::errorCount(diags);
        const std::size_t warnings = diags.size() - errors;
        for (const std::string& l : loads) {
            const std::string next = resolveScene(file, l);
            if (seen.insert(std::filesystem::path(next).lexically_normal().string()).second) pending.push_back(next);
        }
        streams.out << printable(file) << ": " << errors << " error(s), " << warnings << " warning(s)\n";
        totalErrors += errors;
        if (const int signal = interruption()) {
            streams.err << "play: interrupted by " << signalName(signal) << "; the check stopped\n";
            return kInterrupted + signal;
        }
    }
    return totalErrors ? kBadScene : kRan;
}

// --ids: the scene's machines by definition, each definition's ids once, with the machines built
// from it (every use, every copy of a stored template).
int listSceneIds(const Options& options, Streams streams) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    engine::World world;
    fsm::useRegistry(world, &registry);
    const scene::LoadResult r = scene::loadSceneFile(options.scene, registry, world);
    if (!r.ok) {
        printDiagnostics(r.diagnostics, streams.out);
        streams.out << options.scene << ": " << scene::errorCount(r.diagnostics) << " error(s)\n";
        return kBadScene;
    }
    std::vector<std::string> order;
    std::map<std::string, std::pair<const fsm::StateMachine*, std::vector<std::string>>> byDefinition;
    auto add = [&](engine::SceneObject* o) {
        for (const auto& c : o->components())
            if (const auto* host = dynamic_cast<const fsm::StatecraftFSM*>(c.get())) {
                const fsm::StateMachine& m = host->machine();
                auto [it, fresh] = byDefinition.try_emplace(m.definitionId(), &m, std::vector<std::string>{});
                if (fresh) order.push_back(m.definitionId());
                it->second.second.push_back(o->path() + "/" + m.name());
            }
    };
    for (engine::SceneObject* o : world.storedObjects()) add(o);
    for (engine::SceneObject* o : world.objects()) add(o);
    for (const std::string& id : order) {
        const auto& [machine, users] = byDefinition[id];
        streams.out << "machine " << id << " (";
        for (std::size_t i = 0; i < users.size(); ++i) streams.out << (i ? ", " : "") << users[i];
        streams.out << ")\n";
        std::istringstream lines(fsm::listIds(*machine));
        for (std::string line; std::getline(lines, line);) streams.out << "  " << line << '\n';
    }
    return kRan;
}

}  // namespace

int runPlayer(const Options& options, Streams streams, const WindowHooks* hooks) {
    switch (options.mode) {
        case Options::Mode::Help:
            streams.out << helpText();
            return kRan;
        case Options::Mode::List: {
            fsm::TypeRegistry registry;
            game::registerGameTypes(registry);
            streams.out << listTypes(registry);
            return kRan;
        }
        case Options::Mode::Schema: {
            fsm::TypeRegistry registry;
            game::registerGameTypes(registry);
            streams.out << scene::sceneSchemaText(registry);
            return kRan;
        }
        case Options::Mode::Check:
            return checkScenes(options, streams);
        case Options::Mode::Ids:
            return listSceneIds(options, streams);
        case Options::Mode::CoverageTable: {
            fsm::TypeRegistry registry;
            game::registerGameTypes(registry);
            return printCoverageTable(options.coverageFiles, registry, streams.out, streams.err) ? kRan : kBadUsage;
        }
        case Options::Mode::Run:
            break;
    }
    if (options.replayPath.empty()) {
        Session s(options, streams, hooks, nullptr);
        return s.run();
    }
    Replay replay;
    std::vector<scene::Diagnostic> diags;
    if (!readReplay(options.replayPath, replay, diags)) {
        printDiagnostics(diags, streams.err);
        streams.err << "play: " << printable(options.replayPath) << ": the replay cannot be read; nothing runs\n";
        return kBadUsage;
    }
    // The replay's own options; where the outputs go, the save folder, the window and how far it
    // runs are this command line's.
    Options run = replay.options;
    run.scene = replay.scenes.front().file;
    run.frames = options.framesGiven ? std::min(options.frames, replay.options.frames) : replay.options.frames;
    run.framesGiven = true;
    run.quiet = options.quiet;
    run.window = options.window;
    run.tracePath = options.tracePath;
    run.reportPath = options.reportPath;
    run.svgPath = options.svgPath;
    run.htmlPath = options.htmlPath;
    run.expectPath = options.expectPath;
    run.saveDir = options.saveDir;
    run.replayPath = options.replayPath;
    Session s(run, streams, hooks, &replay);
    return s.run();
}

}  // namespace player
