// The runtime's overhead, each figure next to a hand-written baseline measured in the same run.
//
//   (a) 1,000 machines whose state runs 5 actions that each read one holder and write one, against
//       1,000 agents, each a component with one virtual update doing the same arithmetic on plain
//       members. Both are stepped by the world's frame driver.
//   (b) an action that does nothing, against one virtual call.
//   (c) an event that switches between two one-action states (exit, lookup, enter), against
//       hand-written action updates.
//   (d) (a) at 1 and at 10,000 machines: the cost per action must not grow with the count.
//
// Counters: ns_per_action (or ns_per_event), baseline_ns and ratio. A summary with the targets
// follows the benchmark table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kActionsPerMachine = 5;
constexpr float kDt = 1.0f / 60.0f;

// Per-unit costs of the last completed run of each benchmark, in nanoseconds.
std::map<std::string, double> gNs;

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

// The hand-written counterpart of one machine of (a).
class Agent : public engine::Component {
public:
    const char* typeName() const override { return "Agent"; }
    float in[kActionsPerMachine] = {1, 2, 3, 4, 5};
    float out[kActionsPerMachine] = {};
    void update() override {
        for (int i = 0; i < kActionsPerMachine; ++i) out[i] = in[i] * 0.5f + 1.0f;
    }
};


void buildMachines(engine::World& world, int count) {
    world.time().setFixedDeltaTime(0);  // no fixed steps: both sides pay the same frame overhead
    world.beginLoad();
    for (int m = 0; m < count; ++m) {
        engine::SceneObject* o = world.createObject("Machine" + std::to_string(m));
        auto* host = o->addComponent<fsm::StatecraftFSM>(world, "FSM");
        fsm::StateMachine& machine = host->machine();
        fsm::State& s = machine.addState("Run");
        for (int i = 0; i < kActionsPerMachine; ++i) {
            const std::string in = "in" + std::to_string(i), out = "out" + std::to_string(i);
            machine.variables().add(in, fsm::VarKind::Float)->value = static_cast<float>(i + 1);
            machine.variables().add(out, fsm::VarKind::Float);
            auto& a = static_cast<ReadWriteAction&>(s.addAction(std::make_unique<ReadWriteAction>()));
            a.in = fsm::FloatVar::named(in);
            a.out = fsm::FloatVar::named(out);
        }
    }
    world.endLoad();
}

void buildAgents(engine::World& world, int count) {
    world.time().setFixedDeltaTime(0);
    world.beginLoad();
    for (int m = 0; m < count; ++m) world.createObject("Agent" + std::to_string(m))->addComponent<Agent>();
    world.endLoad();
}

// Frames per timed iteration, so that even one machine gives a measurable iteration.
int framesPerIteration(int count) { return count >= 10000 ? 1 : 10000 / count; }

// Steps the world and records the cost per action under `key`.
void stepWorld(benchmark::State& state, engine::World& world, int count, const std::string& key) {
    world.step(kDt);  // components start
    const int frames = framesPerIteration(count);
    double totalNs = 0;
    long actions = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int f = 0; f < frames; ++f) world.step(kDt);
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        actions += static_cast<long>(frames) * count * kActionsPerMachine;
    }
    const double perAction = totalNs / static_cast<double>(actions);
    gNs[key] = perAction;
    state.counters["ns_per_action"] = perAction;
}

void setRatio(benchmark::State& state, double value, const std::string& baselineKey, const char* counter = "ratio") {
    const auto it = gNs.find(baselineKey);
    if (it == gNs.end() || it->second <= 0) return;
    state.counters["baseline_ns"] = it->second;
    state.counters[counter] = value / it->second;
}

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
    if (n == 10000 && gNs.count("machines/1")) state.counters["growth_vs_1"] = gNs[key] / gNs["machines/1"];
}

BENCHMARK(BM_HandWrittenAgents)->Arg(1)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_Machines)->Arg(1)->Arg(1000)->Arg(10000)->UseManualTime();

// ---- (b) ----

constexpr int kCalls = 1000;

void BM_VirtualCall(benchmark::State& state) {
    std::vector<std::unique_ptr<Callee>> callees;
    for (int i = 0; i < kCalls; ++i) callees.push_back(makeCallee());
    double totalNs = 0;
    long calls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& c : callees) {
            Callee* p = c.get();
            benchmark::DoNotOptimize(p);
            p->update();
        }
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        calls += kCalls;
    }
    gNs["virtual"] = totalNs / static_cast<double>(calls);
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
    double totalNs = 0;
    long calls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        machine.update();
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        calls += kCalls;
    }
    const double perAction = totalNs / static_cast<double>(calls);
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
    double totalNs = 0;
    long events = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kEvents; ++i) machine.sendEvent(toggle);
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        events += kEvents;
    }
    const double perEvent = totalNs / static_cast<double>(events);
    gNs["event"] = perEvent;
    state.counters["ns_per_event"] = perEvent;
    setRatio(state, perEvent, "hand/1000", "in_hand_action_updates");
}

BENCHMARK(BM_EventSwitchesState)->UseManualTime();

void line(const char* what, double value, double target, const char* unit) {
    std::printf("  %-62s %8.2f %-3s (target <= %.1f) %s\n", what, value, unit, target,
                value <= target ? "met" : "MISSED");
}

void summary() {
    auto ns = [](const char* k) { return gNs.count(k) ? gNs[k] : 0.0; };
    if (!ns("hand/1000") || !ns("machines/1000")) return;
    std::printf("\nRuntime overhead (per action, hand-written baseline from the same run)\n");
    std::printf("  hand-written per action: %.3f ns at 1, %.3f ns at 1000, %.3f ns at 10000\n", ns("hand/1"),
                ns("hand/1000"), ns("hand/10000"));
    std::printf("  machines per action:     %.3f ns at 1, %.3f ns at 1000, %.3f ns at 10000\n", ns("machines/1"),
                ns("machines/1000"), ns("machines/10000"));
    line("(a) 1000 machines x 5 actions vs hand-written, per action", ns("machines/1000") / ns("hand/1000"), 3.0, "x");
    if (ns("virtual") > 0)
        line("(b) empty action vs one virtual call", ns("empty") / ns("virtual"), 3.0, "x");
    if (ns("event") > 0) {
        line("(c) state switch by event, in hand-written action updates", ns("event") / ns("hand/1000"), 10.0, "");
        std::printf("      (%.1f ns per event; %.2f hand-written agent updates of 5 actions each)\n", ns("event"),
                    ns("event") / (ns("hand/1000") * kActionsPerMachine));
    }
    if (ns("machines/1") > 0 && ns("machines/10000") > 0)
        line("(d) per-action cost at 10000 machines vs at 1", ns("machines/10000") / ns("machines/1"), 1.3, "x");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
