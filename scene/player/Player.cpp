#include "scene/player/Player.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "engine/Debug.h"
#include "engine/EditorDebug.h"
#include "engine/Http.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/load/JsonDocument.h"
#include "scene/player/Expect.h"
#include "scene/player/Interrupt.h"
#include "scene/player/Output.h"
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
    const fs::path p(requested);
    if (p.is_absolute()) return requested;
    return (fs::path(from).parent_path() / p).string();
}

// Why a scene a script names cannot be a file name (a NUL would cut it short), or "".
std::string unusableSceneName(const std::string& path) {
    return path.find('\0') == std::string::npos ? "" : "a file name cannot hold a NUL character";
}

// The error for a loadScene step of `file` that names `load`, at the step when it is found (the
// reader keeps no places for the steps, so the file is looked at again).
scene::Diagnostic loadStepError(const std::string& file, const std::string& load, const std::string& why) {
    scene::Diagnostic d{
        scene::Diagnostic::Severity::Error, file, 0, 0, "", "script loadScene " + scene::quote(load) + ": " + why};
    std::string text;
    std::vector<scene::Diagnostic> ignored;
    scene::Diagnostics diag(file, ignored);
    scene::JsonDocument doc;
    if (!scene::readSceneFile(file, text, scene::LoadLimits{}.maxBytes, ignored) ||
        !scene::parseDocument(text, scene::LoadLimits{}, diag, doc))
        return d;
    const scene::Cursor root = doc.root();
    const scene::Cursor steps = root["script"];
    for (std::size_t i = 0; steps && i < steps.size(); ++i) {
        const scene::Cursor step = steps.at(i);
        const scene::Cursor target = step["loadScene"];
        if (!target || !target->is_string() || target->get<std::string>() != load) continue;
        target.position(d.line, d.column, false);
        d.path = target.path();
        break;
    }
    return d;
}

// A scene that a script loads is a regular file: a pipe there would hold the run until something
// writes to it (only the scene given on the command line may be a pipe). "" when it may be read.
std::string unusableLoadedScene(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        return "is a pipe; a scene that a script loads must be a regular file";
    return {};
}

constexpr int kMaxLoadsPerFrame = 16;

class Session : public scene::ScriptHost, public scene::StepSink {
public:
    Session(const Options& o, Streams s, const WindowHooks* h) : opts(o), io(s), hooks(h) {
        game::registerGameTypes(registry);
        fsm::useRegistry(world, &registry);
        fsm::runtime(world).seed(o.seed.value_or(1));
        // Only --time-service reaches a network; otherwise requests get the script's answers.
        if (!o.timeService.empty())
            world.service<engine::Http>().setTransport(
                engine::redirectTransport(o.timeService, engine::makeNetworkTransport()));
    }

    void loadScene(const std::string& path) override { pendingLoad = path; }
    void quit() override { quitAsked = true; }
    // The live window's input, as steps of the frame they are made in, through the script's door.
    void run(scene::Step step) override {
        step.frame = world.time().frameCount() - sceneStartFrame;
        scene::runStep(step, world, *this);
    }

    int run();

private:
    bool readExpected();
    bool load(const std::string& path);
    bool loadPending();
    bool openOutputs();
    void runFrames();
    bool stopsOnSignal();
    int finish();
    int writeOutputs();

    const Options& opts;
    Streams io;
    const WindowHooks* hooks;
    std::unique_ptr<Window> window;  // --window
    fsm::TypeRegistry registry;
    engine::World world;    // before the recorder, which observes it
    SaveFolder saveFolder;  // --save-dir, or a temporary folder removed with the session
    std::unique_ptr<TraceRecorder> trace;
    std::unique_ptr<TimelineRecorder> timeline;  // for the picture
    std::ostringstream traceBeforeOpen;          // what the trace wrote before its file was opened
    OutputFile traceFile, reportFile, svgFile;
    Json expected;
    PathRecorder paths;
    scene::Script script;
    std::string currentFile;
    std::string sceneName;
    long sceneStartFrame = 0;
    double sceneStartTime = 0;
    long framesRun = 0;
    std::string pendingLoad;
    bool quitAsked = false;
    std::string failure;  // why the run stopped early
    int interrupted = 0;  // the signal that stopped it
};

bool Session::readExpected() {
    if (opts.expectPath.empty()) return true;
    std::vector<scene::Diagnostic> diags;
    if (readExpectedReport(opts.expectPath, expected, diags)) return true;
    printDiagnostics(diags, io.err);
    io.err << "play: " << opts.expectPath << ": the expected report cannot be read; nothing runs\n";
    return false;
}

bool Session::load(const std::string& path) {
    scene::LoadResult result = scene::loadSceneFile(path, registry, world);
    printDiagnostics(result.diagnostics, io.err);
    if (!result.ok) {
        const std::string errors = std::to_string(scene::errorCount(result.diagnostics)) + " error(s)";
        if (currentFile.empty()) io.err << "play: " << printable(path) << ": " << errors << "; nothing runs\n";
        else failure = "the scene " + path + " cannot be loaded (" + errors + ")";
        return false;
    }
    currentFile = path;
    if (timeline) timeline->sceneLoaded();
    sceneName = result.name.empty() ? std::filesystem::path(path).stem().string() : result.name;
    script = std::move(result.script);
    if (window) window->use(result.settings.window);
    sceneStartFrame = world.time().frameCount();
    sceneStartTime = world.time().time();
    const std::string text = "scene " + sceneName + " (" + path + "): " + std::to_string(world.objects().size()) +
                             " objects, " + std::to_string(fsm::runtime(world).machines().size()) + " machines, " +
                             std::to_string(script.size()) + " script steps";
    trace->note("scene", text, Json{{"file", path}, {"name", sceneName}});
    return true;
}

// Scenes the script asked for; a scene loaded this way replaces the script too, and its own steps
// due now run at once.
bool Session::loadPending() {
    for (int loads = 0; !pendingLoad.empty(); ++loads) {
        if (loads == kMaxLoadsPerFrame) {
            failure =
                "scenes keep loading one another within one frame (" + std::to_string(kMaxLoadsPerFrame) + " loads)";
            return false;
        }
        const std::string requested = std::move(pendingLoad);
        pendingLoad.clear();
        const std::string next = resolveScene(currentFile, requested);
        if (const std::string why = unusableSceneName(next); !why.empty()) {
            printDiagnostics({loadStepError(currentFile, requested, why)}, io.err);
            failure = "the scene " + next + " cannot be loaded (1 error(s))";
            return false;
        }
        if (const std::string why = unusableLoadedScene(next); !why.empty()) {
            io.err << printable(next) << ": error: " << why << '\n';
            failure = "the scene " + next + " cannot be loaded (1 error(s))";
            return false;
        }
        if (!load(next)) return false;
        script.runDue(world, 0, 0.0, *this);
    }
    return true;
}

// Every output is opened before the first frame, so a wrong path fails at once.
bool Session::openOutputs() {
    bool ok = true;
    auto open = [&](OutputFile& f, const std::string& path) {
        if (path.empty() || f.open(path)) return;
        io.err << "play: cannot write " << path << ": " << f.error() << '\n';
        ok = false;
    };
    open(traceFile, opts.tracePath);
    open(reportFile, opts.reportPath);
    open(svgFile, opts.svgPath);
    if (ok && traceFile.isOpen()) {
        traceFile << traceBeforeOpen.str();
        trace->setJson(&traceFile);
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
    interrupted = interruption();
    if (!interrupted) return false;
    trace->beginFrame();
    trace->note("interrupted", std::string("interrupted: ") + signalName(interrupted) + "; the run stops",
                Json{{"signal", signalName(interrupted)}});
    return true;
}

void Session::runFrames() {
    const bool svg = !opts.svgPath.empty() || window;  // the window draws the paths too
    if (svg) paths.sample(world);
    const float dt = static_cast<float>(opts.dt);
    // A window runs until it is closed, unless the number of frames was given.
    const long frames = window && !opts.framesGiven ? LONG_MAX : opts.frames;
    // With a real server the frames keep real time, so answers arrive after as many frames as they
    // would on a device; without one nothing waits. A window keeps real time itself.
    const bool paced = !opts.timeService.empty() && !window;
    auto frameDue = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        if (paced) {
            waitUntil(frameDue);
            frameDue +=
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(opts.dt));
        }
        if (stopsOnSignal()) return;
        if (io.progress && frame % 60 == 0) io.err << "\rframe " << frame << "/" << opts.frames << std::flush;
        world.log().setFrame(world.time().frameCount());
        trace->beginFrame();
        script.runDue(world, world.time().frameCount() - sceneStartFrame, world.time().time() - sceneStartTime, *this);
        if (!loadPending()) {
            trace->note("error", "error: " + failure + "; the run stops", Json{{"text", failure}});
            return;
        }
        // The window's keys and sticks set their axes after the script, so they win.
        if (window && !window->takeInput(world, paths, *this)) {
            if (stopsOnSignal()) return;
            quitAsked = true;
        }
        if (quitAsked) {
            if (!world.quitRequested()) world.sendApplicationQuit();
            trace->note("quit", "quit: the run ends");
            return;
        }
        world.step(dt);
        trace->flush();
        ++framesRun;
        if (io.out.fail()) trace->setText(nullptr);  // a closed stdout ends the trace there, not the run
        if (svg) paths.sample(world);
        if (window) window->show(world, paths);
        if (world.quitRequested()) {
            trace->beginFrame();
            trace->note("quit", "quit: the run ends");
            return;
        }
    }
    trace->beginFrame();
}

int Session::run() {
    if (!readExpected()) return kBadUsage;
    if (opts.logCapacity) world.log().setCapacity(static_cast<std::size_t>(*opts.logCapacity));
    trace = std::make_unique<TraceRecorder>(world);
    trace->setText(opts.quiet ? nullptr : &io.out);
    if (!opts.tracePath.empty()) trace->setJson(&traceBeforeOpen);
    if (!opts.svgPath.empty()) timeline = std::make_unique<TimelineRecorder>(world);
    trace->beginFrame();
    // After the trace is listening, so what opening the folder found shows in it.
    if (const std::string err = saveFolder.open(world, opts.saveDir); !err.empty()) {
        io.err << "play: " << err << '\n';
        return kBadUsage;
    }
    scene::ChosenSettings chosen{std::nullopt, opts.seed, opts.device};
    if (opts.fixedDt) chosen.fixedDeltaTime = static_cast<float>(*opts.fixedDt);
    scene::chooseSettings(world, chosen);
    if (opts.window) {
        window = std::make_unique<Window>();
        if (const std::string err = window->open(opts.scene, opts.dt, hooks); !err.empty()) {
            io.err << "play: --window: " << err << '\n';
            return kBadUsage;
        }
    }
    if (!load(opts.scene)) return kBadScene;
    if (!openOutputs()) return kBadUsage;
    runFrames();
    if (io.progress) io.err << "\r                              \r" << std::flush;
    return finish();
}

int Session::finish() {
    const TraceCounts& c = trace->counts();
    char summary[240];
    std::snprintf(summary, sizeof summary,
                  "end: %ld frames, %zu state changes, %zu event deliveries (%zu unhandled), %d warnings, %d errors",
                  framesRun, c.stateChanges, c.events, c.unhandledEvents, world.log().count(engine::LogLevel::Warning),
                  world.log().count(engine::LogLevel::Error));
    std::string text = summary;
    if (const double dropped = world.time().droppedFixedTime(); dropped > 0) {
        char more[80];
        std::snprintf(more, sizeof more, ", %.3f s of fixed steps dropped", dropped);
        text += more;
    }
    Json end{{"frames", framesRun}};
    if (interrupted) {
        text += std::string(", interrupted by ") + signalName(interrupted);
        end["interrupted"] = signalName(interrupted);
    }
    trace->note("end", text, end);
    trace->flush();
    int status = writeOutputs();
    if (!failure.empty()) {
        io.err << "play: " << printable(failure) << "; the run stopped after " << framesRun << " frames\n";
        return status == kRan ? kLoadFailed : status;
    }
    if (interrupted) {
        io.err << "play: interrupted by " << signalName(interrupted) << "; the run stopped after " << framesRun
               << " frames, its outputs written\n";
        return status == kRan ? kInterrupted + interrupted : status;
    }
    if (status != kRan || opts.expectPath.empty()) return status;
    const Json report = buildReport(world, &registry, RunFacts{sceneName, framesRun, trace->counts()});
    const std::vector<Difference> diffs = compareReports(expected, report);
    if (!diffs.empty()) {
        io.err << "play: the report differs from " << opts.expectPath << " in " << diffs.size() << " place"
               << (diffs.size() == 1 ? "" : "s") << ":\n"
               << formatDifferences(diffs);
        return kExpectFailed;
    }
    if (!opts.quiet) io.err << "play: the report matches " << opts.expectPath << '\n';
    return kRan;
}

// The picture and the report, then every file closed; each failed write is said with its reason.
int Session::writeOutputs() {
    const std::string stopped = interrupted ? std::string("interrupted by ") + signalName(interrupted) : "";
    if (svgFile.isOpen()) {
        engine::drawEditorDebug(world);  // the components' editor shapes, as the scene ends
        const ScreenInset inset = screenInset(world);
        std::string title = sceneName + ", " + std::to_string(framesRun) + " frames";
        if (interrupted) title += " (" + stopped + ")";
        if (paths.sampledEvery() > 1)
            title += ", the longest paths drawn with a point every " + std::to_string(paths.sampledEvery()) + " frames";
        svgFile << renderSvg(paths.tracks(), engine::debugDraw(world).shapes(), title, &inset, &timeline->timeline(),
                             world.time().frameCount());
    }
    if (reportFile.isOpen())
        reportFile << dumpReadable(
                          buildReport(world, &registry, RunFacts{sceneName, framesRun, trace->counts(), stopped}))
                   << '\n';
    trace->setJson(nullptr);
    int status = kRan;
    for (OutputFile* f : {&traceFile, &reportFile, &svgFile}) {
        if (!f->isOpen() || f->close()) continue;
        io.err << "play: cannot write " << f->name() << ": " << f->error() << '\n';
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
            if (const std::string why = unusableSceneName(l); !why.empty()) {
                printDiagnostics({loadStepError(file, l, why)}, streams.out);
                ++errors;
                continue;
            }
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
        case Options::Mode::Check:
            return checkScenes(options, streams);
        case Options::Mode::Run:
            break;
    }
    Session s(options, streams, hooks);
    return s.run();
}

}  // namespace player
