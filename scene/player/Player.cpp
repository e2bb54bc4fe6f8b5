#include "scene/player/Player.h"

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
#include "scene/player/Expect.h"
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

void printDiagnostics(const std::vector<scene::Diagnostic>& diags, std::ostream& os) {
    for (const scene::Diagnostic& d : diags) os << d.format() << '\n';
}

// A scene a script step names: relative to the folder of the scene that names it, never to the
// folder the player was started in.
std::string resolveScene(const std::string& from, const std::string& requested) {
    namespace fs = std::filesystem;
    const fs::path p(requested);
    if (p.is_absolute()) return requested;
    return (fs::path(from).parent_path() / p).string();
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
        if (currentFile.empty()) io.err << "play: " << path << ": " << errors << "; nothing runs\n";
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
        const std::string next = resolveScene(currentFile, pendingLoad);
        pendingLoad.clear();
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
            std::this_thread::sleep_until(frameDue);
            frameDue +=
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(opts.dt));
        }
        if (io.progress && frame % 60 == 0) io.err << "\rframe " << frame << "/" << opts.frames << std::flush;
        world.log().setFrame(world.time().frameCount());
        trace->beginFrame();
        script.runDue(world, world.time().frameCount() - sceneStartFrame, world.time().time() - sceneStartTime, *this);
        if (!loadPending()) {
            trace->note("error", "error: " + failure + "; the run stops");
            return;
        }
        // The window's keys and sticks set their axes after the script, so they win.
        if (window && !window->takeInput(world, paths, *this)) quitAsked = true;
        if (quitAsked) {
            if (!world.quitRequested()) world.sendApplicationQuit();
            trace->note("quit", "quit: the run ends");
            return;
        }
        world.step(dt);
        trace->flush();
        ++framesRun;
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
    trace->note("end", text, Json{{"frames", framesRun}});
    trace->flush();
    int status = writeOutputs();
    if (!failure.empty()) {
        io.err << "play: " << failure << "; the run stopped after " << framesRun << " frames\n";
        return status == kRan ? kLoadFailed : status;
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
    if (svgFile.isOpen()) {
        engine::drawEditorDebug(world);  // the components' editor shapes, as the scene ends
        const ScreenInset inset = screenInset(world);
        svgFile << renderSvg(paths.tracks(), engine::debugDraw(world).shapes(),
                             sceneName + ", " + std::to_string(framesRun) + " frames", &inset, &timeline->timeline(),
                             world.time().frameCount());
    }
    if (reportFile.isOpen())
        reportFile << dumpReadable(buildReport(world, &registry, RunFacts{sceneName, framesRun, trace->counts()}))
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
        const std::vector<scene::Diagnostic> diags = scene::checkSceneFile(file, registry, {}, &loads);
        printDiagnostics(diags, streams.out);
        const std::size_t errors = scene::errorCount(diags);
        streams.out << file << ": " << errors << " error(s), " << diags.size() - errors << " warning(s)\n";
        totalErrors += errors;
        for (const std::string& l : loads) {
            const std::string next = resolveScene(file, l);
            if (seen.insert(std::filesystem::path(next).lexically_normal().string()).second) pending.push_back(next);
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
        case Options::Mode::Check:
            return checkScenes(options, streams);
        case Options::Mode::Ids:
            return listSceneIds(options, streams);
        case Options::Mode::Run:
            break;
    }
    Session s(options, streams, hooks);
    return s.run();
}

}  // namespace player
