#include "scene/player/Player.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/Debug.h"
#include "engine/EditorDebug.h"
#include "engine/Http.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/player/Expect.h"
#include "scene/player/Report.h"
#include "scene/player/SaveFolder.h"
#include "scene/player/Svg.h"
#include "scene/player/Trace.h"
#include "scene/player/TypeList.h"

namespace player {

// ---- running ----

namespace {

void printDiagnostics(const std::vector<scene::Diagnostic>& diags, std::ostream& os) {
    for (const scene::Diagnostic& d : diags) os << d.format() << '\n';
}

class Session : public scene::ScriptHost {
public:
    Session(const Options& o, Streams s) : opts(o), io(s) {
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

    int run();

private:
    bool load(const std::string& path);
    std::string resolve(const std::string& requested) const;
    bool openOutputs();
    int finish();

    const Options& opts;
    Streams io;
    fsm::TypeRegistry registry;
    engine::World world;  // before the recorder, which observes it
    SaveFolder saveFolder;  // --save-dir, or a temporary folder removed with the session
    std::unique_ptr<TraceRecorder> trace;
    std::ofstream traceFile;
    PathRecorder paths;
    scene::Script script;
    std::string currentFile;
    std::string sceneName;
    long sceneStartFrame = 0;
    double sceneStartTime = 0;
    long framesRun = 0;
    std::string pendingLoad;
    bool quitAsked = false;
};

std::string Session::resolve(const std::string& requested) const {
    namespace fs = std::filesystem;
    const fs::path p(requested);
    if (p.is_absolute()) return requested;
    const fs::path joined = fs::path(currentFile).parent_path() / p;
    std::error_code ec;
    if (!fs::exists(joined, ec) && fs::exists(p, ec)) return requested;
    return joined.string();
}

bool Session::load(const std::string& path) {
    scene::LoadResult result = scene::loadSceneFile(path, registry, world);
    printDiagnostics(result.diagnostics, io.err);
    if (!result.ok) {
        io.err << "play: " << path << ": " << scene::errorCount(result.diagnostics) << " error(s); nothing runs\n";
        return false;
    }
    currentFile = path;
    sceneName = result.name.empty() ? std::filesystem::path(path).stem().string() : result.name;
    script = std::move(result.script);
    sceneStartFrame = world.time().frameCount();
    sceneStartTime = world.time().time();
    world.time().setFixedDeltaTime(static_cast<float>(opts.fixedDt.value_or(result.settings.fixedDeltaTime)));
    world.time().setTimeScale(result.settings.timeScale);
    fsm::runtime(world).seed(opts.seed.value_or(result.settings.seed));
    const std::string text = "scene " + sceneName + " (" + path + "): " + std::to_string(world.objects().size()) +
                             " objects, " + std::to_string(fsm::runtime(world).machines().size()) + " machines, " +
                             std::to_string(script.size()) + " script steps";
    trace->note("scene", text, Json{{"file", path}, {"name", sceneName}});
    return true;
}

bool Session::openOutputs() {
    if (!opts.tracePath.empty()) {
        traceFile.open(opts.tracePath, std::ios::binary);
        if (!traceFile) {
            io.err << "play: cannot write " << opts.tracePath << '\n';
            return false;
        }
    }
    trace = std::make_unique<TraceRecorder>(world);
    trace->setText(opts.quiet ? nullptr : &io.out);
    trace->setJson(opts.tracePath.empty() ? nullptr : &traceFile);
    return true;
}

int Session::run() {
    if (opts.logCapacity) world.log().setCapacity(static_cast<std::size_t>(*opts.logCapacity));
    if (!openOutputs()) return kBadUsage;
    // After the trace is listening, so what opening the folder found shows in it.
    if (const std::string err = saveFolder.open(world, opts.saveDir); !err.empty()) {
        io.err << "play: " << err << '\n';
        return kBadUsage;
    }
    scene::chooseDevice(world, opts.device);
    if (!load(opts.scene)) return kBadScene;
    const bool svg = !opts.svgPath.empty();
    if (svg) paths.sample(world);
    const float dt = static_cast<float>(opts.dt);
    // With a real server the frames keep real time, so answers arrive after as many frames as they
    // would on a device; without one nothing waits.
    const bool paced = !opts.timeService.empty();
    auto frameDue = std::chrono::steady_clock::now();
    for (long frame = 0; frame < opts.frames; ++frame) {
        if (paced) {
            std::this_thread::sleep_until(frameDue);
            frameDue += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(opts.dt));
        }
        if (io.progress && frame % 60 == 0) io.err << "\rframe " << frame << "/" << opts.frames << std::flush;
        world.log().setFrame(world.time().frameCount());
        script.runDue(world, world.time().frameCount() - sceneStartFrame, world.time().time() - sceneStartTime, *this);
        // A scene loaded by the script replaces the script too; its own steps due now run at once.
        for (int loads = 0; !pendingLoad.empty(); ++loads) {
            if (loads == 16) {
                io.err << "play: scenes keep loading one another within one frame; stopped\n";
                return kBadScene;
            }
            const std::string next = resolve(pendingLoad);
            pendingLoad.clear();
            if (!load(next)) return kBadScene;
            script.runDue(world, 0, 0.0, *this);
        }
        if (quitAsked) {
            if (!world.quitRequested()) world.sendApplicationQuit();
            trace->note("quit", "quit: the run ends");
            break;
        }
        world.step(dt);
        trace->flush();
        ++framesRun;
        if (svg) paths.sample(world);
        if (world.quitRequested()) {
            trace->note("quit", "quit: the run ends");
            break;
        }
    }
    if (io.progress) io.err << "\r                              \r" << std::flush;
    return finish();
}

int Session::finish() {
    const TraceCounts& c = trace->counts();
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "end: %ld frames, %zu state changes, %zu event deliveries (%zu unhandled), %d warnings, %d errors",
                  framesRun, c.stateChanges, c.events, c.unhandledEvents, world.log().count(engine::LogLevel::Warning),
                  world.log().count(engine::LogLevel::Error));
    trace->note("end", summary, Json{{"frames", framesRun}});
    trace->flush();
    if (traceFile.is_open()) traceFile.flush();
    int status = kRan;
    if (!opts.svgPath.empty()) {
        engine::drawEditorDebug(world);  // the components' editor shapes, as the scene ends
        std::ofstream f(opts.svgPath, std::ios::binary);
        const ScreenInset inset = screenInset(world);
        f << renderSvg(paths.tracks(), engine::debugDraw(world).shapes(),
                       sceneName + ", " + std::to_string(framesRun) + " frames", &inset);
        if (!f) {
            io.err << "play: cannot write " << opts.svgPath << '\n';
            status = kBadUsage;
        }
    }
    if (opts.reportPath.empty() && opts.expectPath.empty()) return status;
    // The stored report is read before anything is written, in case both name the same file.
    Json expected;
    if (!opts.expectPath.empty()) {
        std::ifstream f(opts.expectPath, std::ios::binary);
        if (!f) {
            io.err << "play: cannot read " << opts.expectPath << '\n';
            return kBadUsage;
        }
        expected = Json::parse(f, nullptr, false, true);
        if (expected.is_discarded()) {
            io.err << "play: " << opts.expectPath << " is not valid JSON\n";
            return kBadUsage;
        }
    }
    const Json report = buildReport(world, &registry, RunFacts{sceneName, framesRun, trace->counts()});
    if (!opts.reportPath.empty()) {
        std::ofstream f(opts.reportPath, std::ios::binary);
        f << dumpReadable(report) << '\n';
        if (!f) {
            io.err << "play: cannot write " << opts.reportPath << '\n';
            status = kBadUsage;
        }
    }
    if (!opts.expectPath.empty()) {
        const std::vector<Difference> diffs = compareReports(expected, report);
        if (!diffs.empty()) {
            io.err << "play: the report differs from " << opts.expectPath << " in " << diffs.size() << " place"
                   << (diffs.size() == 1 ? "" : "s") << ":\n"
                   << formatDifferences(diffs);
            return kExpectFailed;
        }
        if (!opts.quiet) io.err << "play: the report matches " << opts.expectPath << '\n';
    }
    return status;
}

}  // namespace

int runPlayer(const Options& options, Streams streams) {
    switch (options.mode) {
        case Options::Mode::Help: streams.out << helpText(); return kRan;
        case Options::Mode::List: {
            fsm::TypeRegistry registry;
            game::registerGameTypes(registry);
            streams.out << listTypes(registry);
            return kRan;
        }
        case Options::Mode::Check: {
            fsm::TypeRegistry registry;
            game::registerGameTypes(registry);
            const std::vector<scene::Diagnostic> diags = scene::checkSceneFile(options.scene, registry);
            printDiagnostics(diags, streams.out);
            const std::size_t errors = scene::errorCount(diags);
            streams.out << options.scene << ": " << errors << " error(s), " << diags.size() - errors
                        << " warning(s)\n";
            return errors ? kBadScene : kRan;
        }
        case Options::Mode::Run: break;
    }
    Session s(options, streams);
    return s.run();
}

}  // namespace player
