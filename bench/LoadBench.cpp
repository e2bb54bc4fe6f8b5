// Loads a generated scene of 10,000 objects (100 roots with 99 children each) and 1,000 machines
// (every tenth object carries one, with variables, states, transitions and a script step); and
// flat scenes of 10k, 100k and 1M objects, whose fitted growth (the _BigO and _RMS lines) and time
// per object show that loading stays linear in the length of an array.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <string>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {

std::string generateScene(int roots, int childrenPerRoot, int machineEvery) {
    std::string s = R"({ "name": "bench", "assets": [ { "name": "Coin", "type": "Sprite" } ], "objects": [)";
    int index = 0;
    auto object = [&](const std::string& name, bool withMachine) {
        std::string o =
            R"({ "name": ")" + name + R"(", "position": [1, 2, 3], "rotation": [0, 45, 0], "tag": "Untagged")";
        if (withMachine) {
            o += R"(, "machines": [ { "name": "M", "variables": [ { "name": "speed", "type": "float", "value": 2 },
                { "name": "move", "type": "vector3", "value": [0, 0, 0] }, { "name": "icon", "type": "asset", "value": "Coin" },
                { "name": "list", "type": "array", "elementType": "int", "value": [1, 2, 3] } ],
              "events": [ "go", "stop" ], "startState": "Idle",
              "states": [ { "name": "Idle", "transitions": { "go": "Run" } }, { "name": "Run", "transitions": { "stop": "Idle" } } ] } ])";
        }
        return o;
    };
    for (int r = 0; r < roots; ++r) {
        if (r) s += ',';
        const std::string root = "Root" + std::to_string(r);
        s += object(root, index++ % machineEvery == 0);
        s += R"(, "children": [)";
        for (int c = 0; c < childrenPerRoot; ++c) {
            if (c) s += ',';
            s += object("Child" + std::to_string(c), index++ % machineEvery == 0) + "}";
        }
        s += "] }";
    }
    s += R"(], "script": [ { "frame": 1, "event": { "machine": "Root0/M", "name": "go" } },
                       { "frame": 2, "event": { "machine": "Root0/M", "name": "stop" } } ] })";
    return s;
}

void LoadGeneratedScene(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const std::string text = generateScene(100, 99, 10);
    std::size_t objects = 0, machines = 0;
    for (auto _ : state) {
        engine::World world;
        scene::LoadResult r = scene::loadSceneText(text, "bench.json", registry, world);
        if (!r.ok) {
            state.SkipWithError(r.diagnostics.empty() ? "load failed" : r.diagnostics.front().format().c_str());
            break;
        }
        objects = world.objects().size();
        machines = 0;
        for (engine::SceneObject* o : world.objects()) machines += o->components().size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["machines"] = static_cast<double>(machines);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(LoadGeneratedScene)->Unit(benchmark::kMillisecond)->Iterations(5);

void CheckGeneratedScene(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const std::string text = generateScene(100, 99, 10);
    for (auto _ : state) benchmark::DoNotOptimize(scene::checkSceneText(text, "bench.json", registry));
}
BENCHMARK(CheckGeneratedScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// `n` root objects with short distinct names (base 36): a million fit under the size limit.
std::string flatScene(long n) {
    std::string s = R"({ "objects": [)";
    s.reserve(static_cast<std::size_t>(n) * 16 + 32);
    for (long i = 0; i < n; ++i) {
        std::string name;
        for (long v = i; name.empty() || v > 0; v /= 36)
            name.insert(name.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
        if (i) s += ',';
        s += R"({"name":")" + name + "\"}";
    }
    return s + "] }";
}

void LoadFlatScene(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const long n = state.range(0);
    const std::string text = flatScene(n);
    for (auto _ : state) {
        engine::World world;
        scene::LoadResult r = scene::loadSceneText(text, "flat.json", registry, world);
        if (!r.ok || static_cast<long>(world.objects().size()) != n) {
            state.SkipWithError("the flat scene did not load");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(n);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["perObject"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LoadFlatScene)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

}  // namespace

BENCH_MAIN()
