// The runtime's overhead, each figure next to a hand-written baseline measured in the same run.
//
//   (a) machines whose state runs 5 actions that each read one holder and write one, against as many
//       agents, each a component with one virtual update doing the same arithmetic on plain members
//       and taking part in the update phase only (as the machines do). Both are stepped by the
//       world's frame driver, and both figures are net of an empty world frame measured in the same
//       run, so the frame's fixed cost counts on neither side.
//   (b) an action that does nothing, against one virtual call.
//   (c) an event that switches between two one-action states (exit, lookup, enter), sent once to
//       each of 1,000 machines (instances of one definition), against 1,000 hand-written machines
//       each switching once (a virtual exit, then a virtual enter); and, for the record, 1,000
//       machines each with a definition of its own, and one hot machine switching 1,000 times in
//       hand-written action updates.
//   (d) (a) at 100, 1,000, 10,000 and 100,000 machines: the machines' cost per action may grow
//       with the count at most 1.25 times as much as the hand-written agent's own over each step.
//   (m) bytes an instance takes on the heap (without its scene object): a copy of a machine, sharing
//       its definition, whose own bytes are printed apart; and, for the record, a machine built on
//       its own (with a definition of its own), per action and per variable.
//   (t) tearing a world down, and destroying every machine's object in one frame, against building.
//
// Counters: ns_per_action (or ns_per_event), baseline_ns and ratio. A summary with every target
// and whether it is met follows the benchmark table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchMain.h"
#include "ManualTime.h"
#include "engine/World.h"
#include "fsm/Copy.h"
#include "fsm/Registry.h"
#include "fsm/Runtime.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

// The hand-written counterpart of (b): one virtual call. Outside the anonymous namespace and not
// inlinable, so the compiler cannot prove the dynamic type and drop the call.
struct Callee {
    virtual ~Callee() = default;
    virtual void update() = 0;
};
struct EmptyCallee : Callee {
    __attribute__((noinline)) void update() override { asm volatile(""); }
};
__attribute__((noinline)) std::unique_ptr<Callee> makeCallee() { return std::make_unique<EmptyCallee>(); }

// The hand-written counterpart of (c): a state as a hand-written machine has one, switched by a
// virtual exit of the old state and a virtual enter of the new one.
struct HandState {
    virtual ~HandState() = default;
    virtual void enter() = 0;
    virtual void exit() = 0;
};
struct EmptyHandState : HandState {
    __attribute__((noinline)) void enter() override { asm volatile(""); }
    __attribute__((noinline)) void exit() override { asm volatile(""); }
};
__attribute__((noinline)) std::unique_ptr<HandState> makeHandState() { return std::make_unique<EmptyHandState>(); }
struct HandMachine {
    std::unique_ptr<HandState> a = makeHandState(), b = makeHandState();
    HandState* current = a.get();
    void toggle() {
        current->exit();
        current = current == a.get() ? b.get() : a.get();
        current->enter();
    }
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kActionsPerMachine = 5;
constexpr int kVariablesPerMachine = 2 * kActionsPerMachine;
constexpr float kDt = 1.0f / 60.0f;

// Per-unit costs of the last completed run of each benchmark, in nanoseconds (or bytes, or ms).
std::map<std::string, double> gNs;

double ns(const std::string& k) {
    const auto it = gNs.find(k);
    return it == gNs.end() ? 0.0 : it->second;
}

class ReadWriteAction : public fsm::StateAction {
public:
    FSM_TYPE(ReadWriteAction)
    fsm::FloatVar in;
    fsm::FloatVar out;
    void update() override { out.setValue(in.value() * 0.5f + 1.0f); }
};

class EmptyAction : public fsm::StateAction {
public:
    FSM_TYPE(EmptyAction)
    void update() override { asm volatile(""); }
};

// The actions' types, so that machines can be copied (copies share their original's definition).
const fsm::TypeRegistry& benchRegistry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry t;
        t.action<ReadWriteAction>("Bench");
        t.action<EmptyAction>("Bench");
        return t;
    }();
    return r;
}

// Makes `to` an instance of `from`'s definition, as a template copy or a use of a scene's machine
// asset does.
void copyInto(const fsm::StateMachine& from, fsm::StateMachine& to) {
    engine::CopyMap none;
    none.sort();
    fsm::copyMachine(from, to, benchRegistry(), none);
}

// The hand-written counterpart of one machine of (a): update phase only, like a machine that asks
// for no late or fixed update.
class Agent : public engine::Component {
public:
    Agent() { setFramePhases(PhaseUpdate); }
    const char* typeName() const override { return "Agent"; }
    float in[kActionsPerMachine] = {1, 2, 3, 4, 5};
    float out[kActionsPerMachine] = {};
    void update() override {
        for (int i = 0; i < kActionsPerMachine; ++i) out[i] = in[i] * 0.5f + 1.0f;
    }
};

// A machine of `actions` read-write actions over `variables` float variables (each action reads
// variable 2i and writes 2i+1, when they exist).
fsm::StateMachine& addMachine(engine::World& world, int index, int actions, int variables) {
    engine::SceneObject* o = world.createObject("Machine" + std::to_string(index));
    auto* host = o->addComponent<fsm::StatecraftFSM>(world, "FSM");
    fsm::StateMachine& machine = host->machine();
    // As the loader does: the values and actions in one block of the arena, the variables side by side.
    const std::vector<fsm::VarKind> kinds(static_cast<std::size_t>(variables), fsm::VarKind::Float);
    machine.reserveArena(kinds, static_cast<std::size_t>(actions) * sizeof(ReadWriteAction));
    machine.variables().reserve(static_cast<std::size_t>(variables));
    for (int v = 0; v < variables; ++v) {
        const std::string name = (v % 2 ? "out" : "in") + std::to_string(v / 2);
        machine.variables().add(name, fsm::VarKind::Float)->set(static_cast<float>(v % 2 ? 0 : v / 2 + 1));
    }
    fsm::State& s = machine.addState("Run");
    s.reserveActions(static_cast<std::size_t>(actions));
    for (int i = 0; i < actions; ++i) {
        auto& a = s.add<ReadWriteAction>();
        if (2 * i + 1 < variables) {
            a.in = fsm::FloatVar::named("in" + std::to_string(i));
            a.out = fsm::FloatVar::named("out" + std::to_string(i));
        }
    }
    return machine;
}

void buildMachines(engine::World& world, int count, int actions = kActionsPerMachine,
                   int variables = kVariablesPerMachine) {
    world.time().setFixedDeltaTime(0);  // no fixed steps: both sides pay the same frame overhead
    world.beginLoad();
    for (int m = 0; m < count; ++m) addMachine(world, m, actions, variables);
    world.endLoad();
}

void buildAgents(engine::World& world, int count) {
    world.time().setFixedDeltaTime(0);
    world.beginLoad();
    for (int m = 0; m < count; ++m) world.createObject("Agent" + std::to_string(m))->addComponent<Agent>();
    world.endLoad();
}

// Frames per timed iteration, so that even a few machines give a measurable iteration.
int framesPerIteration(int count) { return count >= 10000 ? 1 : 10000 / count; }

// Steps the world and records the cost per action under `key`, net of the empty frame.
void stepWorld(benchmark::State& state, engine::World& world, int count, const std::string& key) {
    world.step(kDt);  // components start
    const int frames = framesPerIteration(count);
    const long actionsPerFrame = static_cast<long>(count) * kActionsPerMachine;
    const double gross = nsPerUnit(state, frames * actionsPerFrame, [&] {
        for (int f = 0; f < frames; ++f) world.step(kDt);
    });
    const double perAction = gross - ns("frame") / static_cast<double>(actionsPerFrame);
    gNs[key] = perAction;
    state.counters["ns_per_action"] = perAction;
    state.counters["gross_ns_per_action"] = gross;
}

void setRatio(benchmark::State& state, double value, const std::string& baselineKey, const char* counter = "ratio") {
    const double base = ns(baselineKey);
    if (base <= 0) return;
    state.counters["baseline_ns"] = base;
    state.counters[counter] = value / base;
}

// ---- the empty frame every per-action figure is net of ----

void BM_EmptyWorldFrame(benchmark::State& state) {
    engine::World world;
    world.time().setFixedDeltaTime(0);
    world.step(kDt);
    constexpr int kFrames = 1000;
    gNs["frame"] = nsPerUnit(state, kFrames, [&] {
        for (int f = 0; f < kFrames; ++f) world.step(kDt);
    });
    state.counters["ns_per_frame"] = gNs["frame"];
}

BENCHMARK(BM_EmptyWorldFrame)->UseManualTime();

// ---- (a) and (d) ----

void BM_HandWrittenAgents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    buildAgents(world, n);
    stepWorld(state, world, n, "hand/" + std::to_string(n));
}

void BM_Machines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    buildMachines(world, n);
    const std::string key = "machines/" + std::to_string(n);
    stepWorld(state, world, n, key);
    setRatio(state, gNs[key], "hand/" + std::to_string(n));
}

BENCHMARK(BM_HandWrittenAgents)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();
BENCHMARK(BM_Machines)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

// ---- (b) ----

constexpr int kCalls = 1000;

void BM_VirtualCall(benchmark::State& state) {
    std::vector<std::unique_ptr<Callee>> callees;
    for (int i = 0; i < kCalls; ++i) callees.push_back(makeCallee());
    gNs["virtual"] = nsPerUnit(state, kCalls, [&] {
        for (auto& c : callees) {
            Callee* p = c.get();
            benchmark::DoNotOptimize(p);
            p->update();
        }
    });
    state.counters["ns_per_call"] = gNs["virtual"];
}

void BM_EmptyActions(benchmark::State& state) {
    engine::World world;
    world.beginLoad();
    auto* host = world.createObject("Host")->addComponent<fsm::StatecraftFSM>(world, "FSM");
    fsm::State& s = host->machine().addState("Run");
    for (int i = 0; i < kCalls; ++i) s.addAction(std::make_unique<EmptyAction>());
    world.endLoad();
    host->machine().start();
    fsm::StateMachine& machine = host->machine();
    const double perAction = nsPerUnit(state, kCalls, [&] { machine.update(); });
    gNs["empty"] = perAction;
    state.counters["ns_per_action"] = perAction;
    setRatio(state, perAction, "virtual");
}

BENCHMARK(BM_VirtualCall)->UseManualTime();
BENCHMARK(BM_EmptyActions)->UseManualTime();

// ---- (c) ----

void BM_EventSwitchesState(benchmark::State& state) {
    engine::World world;
    world.beginLoad();
    auto* host = world.createObject("Host")->addComponent<fsm::StatecraftFSM>(world, "FSM");
    fsm::StateMachine& machine = host->machine();
    fsm::State& a = machine.addState("A");
    fsm::State& b = machine.addState("B");
    a.addAction(std::make_unique<EmptyAction>());
    b.addAction(std::make_unique<EmptyAction>());
    fsm::FsmEvent* toggle = machine.declareEvent("toggle");
    a.addTransition(toggle, &b);
    b.addTransition(toggle, &a);
    world.endLoad();
    machine.start();
    constexpr int kEvents = 1000;
    const double perEvent = nsPerUnit(state, kEvents, [&] {
        for (int i = 0; i < kEvents; ++i) machine.sendEvent(toggle);
    });
    gNs["event"] = perEvent;
    state.counters["ns_per_event"] = perEvent;
    setRatio(state, perEvent, "hand/1000", "in_hand_action_updates");
}

BENCHMARK(BM_EventSwitchesState)->UseManualTime();

constexpr int kSwitchingMachines = 1000;

void BM_HandWrittenSwitches(benchmark::State& state) {
    std::vector<HandMachine> machines(kSwitchingMachines);
    gNs["hand-switch"] = nsPerUnit(state, kSwitchingMachines, [&] {
        for (HandMachine& m : machines) {
            HandMachine* p = &m;
            benchmark::DoNotOptimize(p);
            p->toggle();
        }
    });
    state.counters["ns_per_switch"] = gNs["hand-switch"];
}

// 1,000 machines of two one-action states, each sent the event that switches it once: instances
// of the first one's definition (Arg 1), or each built with a definition of its own (Arg 0).
void BM_MachinesSwitchOnceEach(benchmark::State& state) {
    const bool instances = state.range(0) != 0;
    engine::World world;
    world.beginLoad();
    std::vector<fsm::StateMachine*> machines;
    fsm::FsmEvent* toggle = nullptr;
    for (int i = 0; i < kSwitchingMachines; ++i) {
        auto* host = world.createObject("Host" + std::to_string(i))->addComponent<fsm::StatecraftFSM>(world, "FSM");
        fsm::StateMachine& machine = host->machine();
        if (instances && i > 0) {
            copyInto(*machines.front(), machine);
        } else {
            fsm::State& a = machine.addState("A");
            fsm::State& b = machine.addState("B");
            a.add<EmptyAction>();
            b.add<EmptyAction>();
            toggle = machine.declareEvent("toggle");
            a.addTransition(toggle, &b);
            b.addTransition(toggle, &a);
        }
        machines.push_back(&machine);
    }
    world.endLoad();
    for (fsm::StateMachine* m : machines) m->start();
    const double perSwitch = nsPerUnit(state, kSwitchingMachines, [&] {
        for (fsm::StateMachine* m : machines) m->sendEvent(toggle);
    });
    const char* key = instances ? "switch-each" : "switch-each-own";
    gNs[key] = perSwitch;
    state.counters["ns_per_switch"] = perSwitch;
    setRatio(state, perSwitch, "hand-switch");
}

BENCHMARK(BM_HandWrittenSwitches)->UseManualTime();
BENCHMARK(BM_MachinesSwitchOnceEach)->Arg(1)->Arg(0)->UseManualTime();

// ---- (m) ----

// Bytes in use on the heap (small blocks and mapped ones); the benchmark runs on one thread.
double heapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd);
}

enum class Build { Bare, OwnDefinition, Instances };

// Heap bytes per machine of a world of `count` such machines, initialised and stepped once, less a
// world of as many bare objects. Instances are copies of one machine built first, outside the
// count: `definitionBytes` gets what their shared definition takes.
double bytesPerMachine(int count, int actions, int variables, Build build, double* definitionBytes = nullptr) {
    auto world = std::make_unique<engine::World>();
    world->time().setFixedDeltaTime(0);
    world->step(kDt);
    if (build == Build::Instances) {
        world->beginLoad();
        fsm::StateMachine& original = addMachine(*world, -1, actions, variables);
        world->endLoad();
        world->step(kDt);
        const double before = heapInUse();
        world->beginLoad();
        for (int m = 0; m < count; ++m) {
            engine::SceneObject* o = world->createObject("Machine" + std::to_string(m));
            copyInto(original, o->addComponent<fsm::StatecraftFSM>(*world, "FSM")->machine());
        }
        world->endLoad();
        world->step(kDt);
        const double perInstance = (heapInUse() - before) / count;
        if (definitionBytes) *definitionBytes = static_cast<double>(original.definition().heapBytes());
        return perInstance;
    }
    const double before = heapInUse();
    if (build == Build::OwnDefinition) {
        buildMachines(*world, count, actions, variables);
    } else {
        world->beginLoad();
        for (int m = 0; m < count; ++m) world->createObject("Machine" + std::to_string(m));
        world->endLoad();
    }
    world->step(kDt);
    return (heapInUse() - before) / count;
}

void BM_Memory(benchmark::State& state) {
    constexpr int kCount = 2000;
    double bare = 0, empty = 0, full = 0, actionsOnly = 0, variablesOnly = 0, instance = 0, original = 0;
    for (auto _ : state) {
        bare = bytesPerMachine(kCount, 0, 0, Build::Bare);
        empty = bytesPerMachine(kCount, 0, 0, Build::OwnDefinition);
        actionsOnly = bytesPerMachine(kCount, kActionsPerMachine, 0, Build::OwnDefinition);
        variablesOnly = bytesPerMachine(kCount, 0, kVariablesPerMachine, Build::OwnDefinition);
        full = bytesPerMachine(kCount, kActionsPerMachine, kVariablesPerMachine, Build::OwnDefinition);
        instance = bytesPerMachine(kCount, kActionsPerMachine, kVariablesPerMachine, Build::Instances, &original);
        state.SetIterationTime(1e-3);
    }
    gNs["bytes/instance"] = instance - bare;
    gNs["bytes/definition"] = original;
    gNs["bytes/machine"] = full - bare;
    gNs["bytes/empty"] = empty - bare;
    gNs["bytes/action"] = (actionsOnly - empty) / kActionsPerMachine;
    gNs["bytes/variable"] = (variablesOnly - empty) / kVariablesPerMachine;
    state.counters["bytes_per_instance"] = gNs["bytes/instance"];
    state.counters["bytes_definition"] = gNs["bytes/definition"];
    state.counters["bytes_per_machine"] = gNs["bytes/machine"];
    state.counters["bytes_empty_machine"] = gNs["bytes/empty"];
    state.counters["bytes_per_action"] = gNs["bytes/action"];
    state.counters["bytes_per_variable"] = gNs["bytes/variable"];
}

BENCHMARK(BM_Memory)->UseManualTime()->Iterations(1);

// ---- (t) ----

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_Teardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double build = 0, teardown = 0, destroyInFrame = 0;
    for (auto _ : state) {
        {
            auto t0 = Clock::now();
            auto world = std::make_unique<engine::World>();
            buildMachines(*world, n);
            world->step(kDt);
            build = msSince(t0);
            t0 = Clock::now();
            world.reset();
            teardown = msSince(t0);
        }
        {
            engine::World world;
            buildMachines(world, n);
            world.step(kDt);
            std::vector<engine::SceneObject*> objects;
            objects.reserve(static_cast<std::size_t>(n));
            for (const auto& c : fsm::runtime(world).machines()) objects.push_back(c->owner());
            const auto t0 = Clock::now();
            for (engine::SceneObject* o : objects) world.destroy(o);
            world.step(kDt);
            destroyInFrame = msSince(t0);
        }
        state.SetIterationTime((build + teardown + destroyInFrame) * 1e-3);
    }
    const std::string k = std::to_string(n);
    gNs["build/" + k] = build;
    gNs["teardown/" + k] = teardown;
    gNs["destroy/" + k] = destroyInFrame;
    state.counters["build_ms"] = build;
    state.counters["teardown_ms"] = teardown;
    state.counters["destroy_in_frame_ms"] = destroyInFrame;
}

BENCHMARK(BM_Teardown)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void line(const std::string& what, double value, double target, const char* unit) {
    summaryLine(what.c_str(), value, target, unit);
}

// Growth of the cost per action from `from` to `to` machines: the machines' over the agent's.
double growthOverHand(const char* from, const char* to) {
    const std::string f = from, t = to;
    return (ns("machines/" + t) / ns("machines/" + f)) / (ns("hand/" + t) / ns("hand/" + f));
}

void summary() {
    std::printf("\nRuntime overhead (baselines from the same run)\n");
    if (ns("frame") > 0)
        std::printf("  %.0f ns per empty world frame subtracted from every per-action figure\n", ns("frame"));
    else std::printf("  no empty world frame in this run (left out by a filter): per-action figures are gross\n");
    if (ns("virtual") > 0) line("(b) empty action vs one virtual call", ns("empty") / ns("virtual"), 2.0, "x");
    if (ns("hand-switch") > 0 && ns("switch-each") > 0) {
        line("(c) state switch, 1000 machines once each, vs hand-written switch", ns("switch-each") / ns("hand-switch"),
             3.0, "x");
        std::printf("      (%.1f ns per switch, hand-written %.1f ns; instances of one definition", ns("switch-each"),
                    ns("hand-switch"));
        if (ns("switch-each-own") > 0)
            std::printf(", each with its own %.1f ns, %.2fx", ns("switch-each-own"),
                        ns("switch-each-own") / ns("hand-switch"));
        std::printf(")\n");
    }
    if (ns("event") > 0 && ns("hand/1000") > 0)
        std::printf("  %-64s %8.2f    (%.1f ns per event; for the record)\n",
                    "one hot machine switching 1000 times, in hand-written action updates",
                    ns("event") / ns("hand/1000"), ns("event"));
    if (!ns("hand/1000") || !ns("machines/1000")) return;
    std::printf("  %-24s", "machines:");
    for (const char* n : {"100", "1000", "10000", "100000"}) std::printf(" %10s", n);
    std::printf("\n  %-24s", "hand-written ns/action:");
    for (const char* n : {"100", "1000", "10000", "100000"}) std::printf(" %10.3f", ns(std::string("hand/") + n));
    std::printf("\n  %-24s", "machines ns/action:");
    for (const char* n : {"100", "1000", "10000", "100000"}) std::printf(" %10.3f", ns(std::string("machines/") + n));
    std::printf("\n");
    for (const char* n : {"1000", "10000"})
        if (ns(std::string("hand/") + n) > 0)
            line(std::string("(a) ") + n + " machines x 5 actions vs hand-written, per action",
                 ns(std::string("machines/") + n) / ns(std::string("hand/") + n), 5.0, "x");
    for (const auto& [from, to] : {std::pair{"100", "10000"}, std::pair{"10000", "100000"}})
        if (ns(std::string("machines/") + from) > 0 && ns(std::string("machines/") + to) > 0 &&
            ns(std::string("hand/") + from) > 0 && ns(std::string("hand/") + to) > 0) {
            line(std::string("(d) growth per action ") + from + " -> " + to + " machines, over the agent's",
                 growthOverHand(from, to), 1.25, "x");
            std::printf("      (machines %.2fx, hand-written %.2fx)\n",
                        ns(std::string("machines/") + to) / ns(std::string("machines/") + from),
                        ns(std::string("hand/") + to) / ns(std::string("hand/") + from));
        }
    if (ns("bytes/instance") > 0) {
        line("(m) heap bytes per instance of 5 actions, 10 variables", ns("bytes/instance"), 1024, "B");
        std::printf(
            "      (the shared definition %.0f B apart, counted from its objects and lists; a machine built with\n"
            "       a definition of its own %.0f B: empty %.0f B, per action %.0f B, per variable %.0f B)\n",
            ns("bytes/definition"), ns("bytes/machine"), ns("bytes/empty"), ns("bytes/action"), ns("bytes/variable"));
    }
    for (const char* n : {"10000", "100000"}) {
        const std::string k = n;
        if (ns("build/" + k) <= 0) continue;
        line("(t) " + k + " machines: world teardown vs building them", ns("teardown/" + k) / ns("build/" + k), 2.0,
             "x");
        line("(t) " + k + " machines: destroyed in one frame vs building them", ns("destroy/" + k) / ns("build/" + k),
             2.0, "x");
        std::printf("      (build %.1f ms, teardown %.1f ms, destroy in one frame %.1f ms)\n", ns("build/" + k),
                    ns("teardown/" + k), ns("destroy/" + k));
    }
    // Linear, not quadratic: ten times the machines cost ten times as much per machine when the
    // teardown searches a list; what remains above 1 is the larger world leaving the caches (10,000
    // machines fit in a last-level cache, 100,000 do not), so the bound sits between the two.
    if (ns("destroy/10000") > 0 && ns("destroy/100000") > 0)
        line("(t) destroy in one frame, per machine, 100000 vs 10000",
             (ns("destroy/100000") / 100000) / (ns("destroy/10000") / 10000), 4.0, "x");
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
