// Event fan-out: one SendEvents pass per frame reaching N machines, against a hand-written loop
// that hands the same event to the same machines. Counter: ns_per_delivery.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"
#include "game/actions/StateMachine/SendEvents.h"

namespace {

// A world with a sender machine and `count` receivers under one root object.
struct World {
    engine::World world;
    fsm::StatecraftFSM* sender = nullptr;

    // The constructor opens the load and leaves it open. Objects, machines, states and actions are
    // added after it, and begin() closes the load.
    World() {
        world.beginLoad();
        sender = world.createObject("Sender")->addComponent<fsm::StatecraftFSM>(world, "FSM");
    }
    engine::SceneObject* object(std::string name, engine::SceneObject* parent = nullptr) {
        return world.createObject(std::move(name), parent);
    }
    fsm::StatecraftFSM* addMachine(engine::SceneObject* on, std::string name) {
        return on->addComponent<fsm::StatecraftFSM>(world, std::move(name));
    }
    // Call it once, when everything has been added. It ends the load the constructor began, then
    // finds the machines among the world's components and starts each one, the sender's included.
    void begin() {
        world.endLoad();
        for (engine::Component* c : world.components())
            if (auto* h = dynamic_cast<fsm::StatecraftFSM*>(c)) h->machine().start();
    }
    void frame() { world.step(1.0f / 60.0f); }
};

struct FanOut {
    World f;
    std::vector<fsm::StatecraftFSM*> receivers;

    // Builds the whole scene and starts it, so a benchmark only has to step frames. The sender
    // stays in one state whose action sends in every frame, and each receiver idles in a state
    // without transitions.
    FanOut(int count, fsm::EventTargetKind kind) {
        f.sender->machine().declareEvent("ping", true);
        engine::SceneObject* root = f.object("Receivers");
        auto& a = f.sender->machine().addState("Send").add<game::SendEvents>();
        // reset() comes before the settings, so that it cannot overwrite them.
        a.reset();
        a.eventTarget = kind;
        a.sendEvent = fsm::EventRef("ping");
        a.everyFrame = true;
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* o = f.object("R" + std::to_string(i), root);
            receivers.push_back(f.addMachine(o, "Rx"));
            receivers.back()->machine().addState("Idle");
            // This kind takes one list entry per receiver, so 1000 receivers make a list of 1000.
            if (kind == fsm::EventTargetKind::SceneObjectMachines) a.gameObjects.push_back(fsm::ObjectRef(o));
        }
        // Here the list holds the root alone, and the receivers are reached as its children. This
        // is why they are all created under it.
        if (kind == fsm::EventTargetKind::SceneObjects) {
            a.gameObjects.push_back(fsm::ObjectRef(root));
            a.sendToChildren = true;
        }
        f.begin();
    }
};

void BM_SendEvents(benchmark::State& state, fsm::EventTargetKind kind) {
    FanOut s(static_cast<int>(state.range(0)), kind);
    for (auto _ : state) s.f.frame();
    // Inverted rate: elapsed time divided by deliveries. For example, 200 iterations with 1000
    // receivers are 200,000 deliveries, and 0.002 s over them gives 10 ns each.
    state.counters["ns_per_delivery"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HandWrittenLoop(benchmark::State& state) {
    // With Self the sender's action still runs in the frame but is not aimed at the receivers, so
    // the loop below makes their deliveries. The frame's own cost stays in the figure, as it does
    // in BM_SendEvents.
    FanOut s(static_cast<int>(state.range(0)), fsm::EventTargetKind::Self);
    // Looked up once before the timed loop, so the search by name is not counted as part of a
    // delivery.
    fsm::FsmEvent* ping = fsm::events(s.f.world).find("ping");
    for (auto _ : state) {
        s.f.frame();
        for (fsm::StatecraftFSM* r : s.receivers) r->machine().sendEvent(ping);
    }
    state.counters["ns_per_delivery"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_SendEvents, SceneObjectsWithChildren, fsm::EventTargetKind::SceneObjects)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_SendEvents, SceneObjectMachines, fsm::EventTargetKind::SceneObjectMachines)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_SendEvents, BroadcastAll, fsm::EventTargetKind::BroadcastAll)->Arg(100)->Arg(1000);
BENCHMARK(BM_HandWrittenLoop)->Arg(100)->Arg(1000);

}  // namespace

BENCH_MAIN()
