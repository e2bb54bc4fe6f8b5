// Cost per action of the motion actions that run every frame, stepped by the world's frame driver:
// N objects, each with a machine whose state moves, spins, measures and turns the object towards a
// shared target.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <string>

#include "engine/World.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"
#include "game/actions/Transform/GetTransformVelocity.h"
#include "game/actions/Transform/RotateAdvanced.h"
#include "game/actions/Transform/SmoothLookAt2.h"
#include "game/actions/Transform/TranslateAdvanced.h"
#include "game/actions/Vector2/Vector2SmoothDamp.h"

namespace {

// Must equal the number of actions added to the "Run" state below, since ns_per_action divides by
// it.
constexpr int kActionsPerMachine = 5;

void BM_MotionActionsPerFrame(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    engine::World world;
    world.beginLoad();
    engine::SceneObject* target = world.createObject("Target");
    target->transform().setPosition(engine::Vec3(0, 0, 50));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = world.createObject("Mover" + std::to_string(i));
        // Places the movers in rows of 100, one unit apart: number 250 stands at (50, 0, 2). The
        // last of 1000 is at z = 9, so all start well short of the target at z = 50.
        o->transform().setPosition(engine::Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
        auto* host = o->addComponent<fsm::StatecraftFSM>(world, "Motion");
        fsm::StateMachine& m = host->machine();
        // The actions below refer to these variables by name, so the spelling must match in both
        // places.
        m.variables().add("speed", fsm::VarKind::Float);
        m.variables().add("smooth", fsm::VarKind::Vector2);
        m.variables().add("target", fsm::VarKind::Object)->set(fsm::ObjectRef(target));
        fsm::State& s = m.addState("Run");
        // Each action is reset first and then given its settings, so that reset() cannot undo
        // them.
        auto& move = s.add<game::TranslateAdvanced>();
        move.reset();
        move.everyFrame = true;
        move.vector = engine::Vec3(0.1f, 0, 0.2f);
        auto& spin = s.add<game::RotateAdvanced>();
        spin.reset();
        spin.yAngle = 30.0f;
        auto& measure = s.add<game::GetTransformVelocity>();
        measure.reset();
        measure.storeMagnitude = fsm::FloatVar::named("speed");
        auto& look = s.add<game::SmoothLookAt2>();
        look.reset();
        look.targetObject = fsm::ObjectVar::named("target");
        auto& damp = s.add<game::Vector2SmoothDamp>();
        damp.reset();
        damp.current = fsm::Vector2Var::named("smooth");
    }
    world.endLoad();
    // Machines are started only after the load has ended and all their states and actions are in
    // place.
    for (engine::Component* c : world.components())
        if (auto* h = dynamic_cast<fsm::StatecraftFSM*>(c)) h->machine().start();
    // One iteration is one frame for all movers. The setup above is outside the timed loop.
    for (auto _ : st) world.step(1.0f / 60.0f);
    // Elapsed time divided by all actions run. With 1000 movers a frame runs 5000 actions, so a
    // frame of 1 ms gives 200 ns. The whole step is timed, so the figure also carries each
    // action's share of the world's and the machines' own work.
    st.counters["ns_per_action"] = benchmark::Counter(static_cast<double>(st.iterations()) * count * kActionsPerMachine,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_MotionActionsPerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN()
