// Loads a generated scene of 10,000 objects (100 roots with 99 children each) and 1,000 machines
// (every tenth object carries one, with variables, states, transitions and a script step); and
// flat scenes of 10k, 100k and 1M objects, whose fitted growth (the _BigO and _RMS lines) and time
// per object show that loading stays linear in the length of an array.
//
// Machine definitions, with targets in the summary:
//   (l) 1,000 objects whose machines use 2 definitions (5 actions, 10 float variables each),
//       against the same 1,000 objects without machines; and 10,000 such objects against 1,000.
//   (k) copying a stored template that carries one such machine, against the same template
//       without it.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {

// Writes the scene as JSON text. Objects are numbered in the order they are written, each root
// before its children, and a machine goes to every number divisible by `machineEvery`, which must
// not be 0. With 100, 99 and 10 the numbers run from 0 to 9999, so 1000 objects get one.
std::string generateScene(int roots, int childrenPerRoot, int machineEvery) {
    std::string s = R"({ "name": "bench", "assets": [ { "name": "Coin", "type": "Sprite" } ], "objects": [)";
    int index = 0;
    // Leaves the object's closing brace off, because a root still gets its "children" array. The
    // caller closes it: a child at once, a root after its last child.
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
        // The index is shared with the children and steps on for every object, with or without a
        // machine. With 99 children, root 1 is number 100 and root 2 is number 200.
        s += object(root, index++ % machineEvery == 0);
        s += R"(, "children": [)";
        for (int c = 0; c < childrenPerRoot; ++c) {
            if (c) s += ',';
            s += object("Child" + std::to_string(c), index++ % machineEvery == 0) + "}";
        }
        s += "] }";
    }
    // The script addresses machine M on Root0, which is there for any `machineEvery` because Root0
    // is number 0.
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
        // A new world for each iteration, so that no load meets objects of the one before. Making
        // and destroying it counts in the iteration's time.
        engine::World world;
        scene::LoadResult r = scene::loadSceneText(text, "bench.json", registry, world);
        if (!r.ok) {
            state.SkipWithError(r.diagnostics.empty() ? "load failed" : r.diagnostics.front().format().c_str());
            // SkipWithError does not leave a range-for loop by itself, hence the break.
            break;
        }
        objects = world.objects().size();
        machines = 0;
        // The generated text asks for no components other than machines, so the component lists
        // give the number of machines.
        for (engine::SceneObject* o : world.objects()) machines += o->components().size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["machines"] = static_cast<double>(machines);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(LoadGeneratedScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// Uses the same text as LoadGeneratedScene but passes no world, so the two times can be set side
// by side.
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
    // An entry takes at most 16 bytes: 9 before the name, up to 4 for the name, 2 after it and a
    // comma. Four base 36 digits reach 1,679,615, enough for a million objects. The other 32 bytes
    // cover the text around the array, so the string does not grow while it is filled.
    s.reserve(static_cast<std::size_t>(n) * 16 + 32);
    for (long i = 0; i < n; ++i) {
        std::string name;
        // Digits come out lowest first, so each goes in at the front: 36 gives "0", then "10". The
        // test for an empty name makes the loop run once for 0, which would otherwise get no name.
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
        // The count is checked too, so a load that reports success with objects left out does not
        // pass as a fast one.
        if (!r.ok || static_cast<long>(world.objects().size()) != n) {
            state.SkipWithError("the flat scene did not load");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    // Gives the fit its N. Without it the Complexity(oN) below has no sizes to set the times
    // against.
    state.SetComplexityN(n);
    state.counters["bytes"] = static_cast<double>(text.size());
    // Elapsed time divided by iterations times `n`: two loads of 1,000,000 objects in 1 s together
    // give 0.5 us per object.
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

// ---- (l) and (k) ----

std::map<std::string, double> gMs;  // per-run figures for the summary

// A definition of 5 Wait actions over 10 float variables, in two states.
std::string definition(const std::string& name) {
    // The variables are t0 to t9 with values 1 to 10. The five waits read t0, t2, t4, t6 and t8,
    // so the wait at a = 2 takes its time from t4, which is 5.
    std::string vars, waits;
    for (int v = 0; v < 10; ++v)
        vars += std::string(v ? ", " : "") + R"({ "name": "t)" + std::to_string(v) +
                R"(", "type": "float", "value": )" + std::to_string(v + 1) + " }";
    for (int a = 0; a < 5; ++a)
        waits += std::string(a ? ", " : "") + R"({ "type": "Wait", "fields": { "time": { "var": "t)" +
                 std::to_string(2 * a) + R"(" } } })";
    // Both states answer "go", so each such event moves the machine to the other one.
    return R"({ "name": ")" + name + R"(", "type": "Machine", "variables": [ )" + vars +
           R"( ], "events": [ "go" ], "states": [ { "name": "Run", "actions": [ )" + waits +
           R"( ], "transitions": { "go": "Rest" } }, { "name": "Rest", "transitions": { "go": "Run" } } ] })";
}

// `n` root objects; with machines, each uses one of two definitions (every other object the second).
std::string definitionsScene(int n, bool machines) {
    // Both definitions are written even when no object uses them. The texts with and without
    // machines then differ only in the "machines" entries, and so does the work compared.
    std::string s =
        R"({ "name": "defs", "assets": [ )" + definition("Guard") + ", " + definition("Scout") + R"( ], "objects": [)";
    for (int i = 0; i < n; ++i) {
        s += std::string(i ? "," : "") + R"({ "name": "O)" + std::to_string(i) + R"(", "position": [1, 2, 3])";
        if (machines) s += std::string(R"(, "machines": [ { "use": ")") + (i % 2 ? "Scout" : "Guard") + R"(" } ])";
        s += " }";
    }
    return s + R"(], "script": [ { "frame": 1, "broadcast": "go" } ] })";
}

void LoadDefinitionUses(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const int n = static_cast<int>(state.range(0));
    const bool machines = state.range(1) != 0;
    const std::string text = definitionsScene(n, machines);
    // Starts above any real time, so the first run replaces it.
    double best = 1e300;
    for (auto _ : state) {
        engine::World world;
        // The clock starts after the world is made and stops before it is destroyed, so `best`
        // covers the load alone. The benchmark's own time column includes both.
        const auto t0 = std::chrono::steady_clock::now();
        scene::LoadResult r = scene::loadSceneText(text, "defs.json", registry, world);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok || static_cast<int>(world.objects().size()) != n) {
            state.SkipWithError(r.diagnostics.empty() ? "load failed" : r.diagnostics.front().format().c_str());
            break;
        }
        best = std::min(best, ms);
        benchmark::DoNotOptimize(r);
    }
    // Gives keys such as "load/1000/machines". summary() looks them up by the same spelling, so a
    // change here needs one there.
    gMs["load/" + std::to_string(n) + (machines ? "/machines" : "/plain")] = best;
    state.counters["best_ms"] = best;
}
// The arguments are the number of objects and whether they have machines. summary() forms its
// ratios across these four runs.
BENCHMARK(LoadDefinitionUses)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// A stored template "T" of one object with a child, with or without a machine using "Guard".
void CopyTemplate(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const bool machine = state.range(0) != 0;
    const std::string text = R"({ "assets": [ )" + definition("Guard") +
                             R"(, { "name": "T", "type": "Template", "children": [ { "name": "Tip" } ])" +
                             (machine ? R"(, "machines": [ { "use": "Guard" } ])" : "") + R"( } ], "objects": [] })";
    engine::World world;
    fsm::useRegistry(world, &registry);
    scene::LoadResult r = scene::loadSceneText(text, "copy.json", registry, world);
    if (!r.ok || world.storedObjects().empty()) {
        state.SkipWithError(r.diagnostics.empty() ? "load failed" : r.diagnostics.front().format().c_str());
        // No figure is stored on this path, so summary() leaves the comparison out.
        return;
    }
    engine::SceneObject* tpl = world.storedObjects().front();
    // One iteration times a batch, so the clock calls weigh little on a single copy. A batch of
    // 3000 us means 3 us per copy.
    constexpr int kCopies = 1000;
    double perCopy = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) benchmark::DoNotOptimize(world.instantiate(tpl));
        perCopy = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kCopies;
        state.PauseTiming();
        // Clears the batch with the timer paused, so that copies do not pile up from one iteration
        // to the next. The loop walks a copy of the list, not the world's own, while it destroys.
        // The step after it completes the destruction.
        for (engine::SceneObject* o : std::vector<engine::SceneObject*>(world.objects())) world.destroy(o);
        world.step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    gMs[machine ? "copy/machine" : "copy/plain"] = perCopy;
    state.counters["us_per_copy"] = perCopy;
}
BENCHMARK(CopyTemplate)->Arg(0)->Arg(1)->Iterations(5);

// Returns 0 for a figure that was not recorded, for instance when a filter left its benchmark out.
// summary() tests for values above 0 before it divides.
double ms(const std::string& k) {
    const auto it = gMs.find(k);
    return it == gMs.end() ? 0.0 : it->second;
}

void summary() {
    std::printf("\nMachine definitions (best of the runs)\n");
    if (ms("load/1000/plain") > 0 && ms("load/1000/machines") > 0) {
        summaryLine("(l) load 1000 objects using 2 definitions vs without machines",
                    ms("load/1000/machines") / ms("load/1000/plain"), 1.5, "x");
        std::printf("      (%.2f ms with machines, %.2f ms without)\n", ms("load/1000/machines"),
                    ms("load/1000/plain"));
    }
    if (ms("load/1000/machines") > 0 && ms("load/10000/machines") > 0) {
        // Ten times the objects may take at most ten times as long, which is linear growth: 3 ms
        // and 30 ms give 10.00 and are met, 3 ms and 33 ms give 11.00 and are missed.
        summaryLine("(l) load 10000 such objects vs 1000", ms("load/10000/machines") / ms("load/1000/machines"), 10.0,
                    "x");
        // The plain runs are not part of the condition above, so their ratio is guarded here
        // against a division by 0.
        std::printf("      (%.2f ms; the same objects without machines %.2f ms, %.2fx their 1000)\n",
                    ms("load/10000/machines"), ms("load/10000/plain"),
                    ms("load/1000/plain") > 0 ? ms("load/10000/plain") / ms("load/1000/plain") : 0.0);
    }
    if (ms("copy/plain") > 0 && ms("copy/machine") > 0) {
        summaryLine("(k) copy a template with one such machine vs without", ms("copy/machine") / ms("copy/plain"), 3.0,
                    "x");
        std::printf("      (%.2f us with the machine, %.2f us without)\n", ms("copy/machine"), ms("copy/plain"));
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
