// Time per query of the nearest-object search and the sphere overlap over 10,000 objects.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <random>

#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "fsm/StatecraftFSM.h"
#include "game/actions/GameObject/FindClosest2.h"
#include "game/actions/Physics/GetOverlapSphere.h"

namespace {

// Times spatial searches by calling each once per iteration, so no world frame or machine update
// is counted. Every benchmark builds its own scene, adds an action if it needs one, calls start()
// and only then enters the timed loop. Two go through an action's own method and look at the
// machine variable named as its result; the third calls the engine's overlap directly.
constexpr int kObjects = 10000;

// 10,000 objects scattered in a 200 x 20 x 200 box on layer 1, every other one tagged "Enemy",
// each with a sphere collider; the searcher at the centre carries one machine with the action.
struct Scene {
    engine::World world;
    engine::SceneObject* searcher = nullptr;
    fsm::StatecraftFSM* host = nullptr;
    fsm::Variable* found = nullptr;
    fsm::Variable* hits = nullptr;

    // Leaves the load begun here open, so that add() can still put actions in the state; start()
    // closes it.
    explicit Scene(bool withColliders) {
        world.beginLoad();
        // The fixed seed gives every benchmark in a run the same layout, so their figures compare.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xz(-100.0f, 100.0f), y(-10.0f, 10.0f);
        for (int i = 0; i < kObjects; ++i) {
            auto* o = world.createObject("Obj" + std::to_string(i));
            o->setLayer(1);
            if (i % 2 == 0) o->setTag("Enemy");
            o->transform().setPosition({xz(rng), y(rng), xz(rng)});
            if (withColliders) o->addComponent<engine::SphereCollider>();
        }
        searcher = world.createObject("Searcher");
        host = searcher->addComponent<fsm::StatecraftFSM>(world, "FSM");
        found = host->machine().variables().add("found", fsm::VarKind::Object);
        hits = host->machine().variables().add("hits", fsm::VarKind::Array);
        hits->elementKind = fsm::VarKind::Object;
        host->machine().addState("Search");
    }
    template <class A>
    A& add() {
        A& a = host->machine().states().front()->add<A>();
        a.reset();
        return a;
    }
    void start() {
        world.endLoad();
        host->machine().start();
    }
};

void BM_FindClosest2(benchmark::State& st, const char* tag) {
    Scene s(false);
    auto& a = s.add<game::FindClosest2>();
    a.withTag = fsm::StringVar(std::string(tag));
    a.storeObject = fsm::ObjectVar::named("found");
    a.everyFrame = true;
    s.start();
    for (auto _ : st) {
        // Called directly rather than through world.step(), which keeps the frame's cost out of
        // the figure.
        a.DoFindClosest();
        benchmark::DoNotOptimize(s.found->storage<fsm::ObjectRef>());
    }
    st.SetLabel(std::string("per query over ") + std::to_string(kObjects) + " objects");
}
BENCHMARK_CAPTURE(BM_FindClosest2, all, "Untagged");
BENCHMARK_CAPTURE(BM_FindClosest2, tagged, "Enemy");

void BM_OverlapSphereQuery(benchmark::State& st) {
    Scene s(true);
    s.start();
    // Declared outside the loop, so one vector serves every query and its size afterwards is the
    // hit count.
    std::vector<engine::Collider*> out;
    const float radius = static_cast<float>(st.range(0));
    for (auto _ : st) {
        engine::overlapSphere(s.world, {0, 0, 0}, radius, -1, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["hits"] = static_cast<double>(out.size());
    st.SetLabel(std::string("per query over ") + std::to_string(kObjects) + " colliders");
}
// With 10,000 objects in 800,000 cubic units, radius 5 (about 524) covers some 6 or 7 centres;
// radius 50, cut off by the box's height of 20, covers about 1,900.
BENCHMARK(BM_OverlapSphereQuery)->Arg(5)->Arg(50);

void BM_GetOverlapSphere(benchmark::State& st) {
    Scene s(true);
    auto& a = s.add<game::GetOverlapSphere>();
    a.array = fsm::ArrayVar::named("hits");
    a.radius = 20.0f;
    a.layerMask = 0;
    a.owner = fsm::OwnerTarget{};
    s.start();
    // Layer 1, which holds the scattered objects, gets its name before the mask changes from 0 to
    // 1.
    engine::layers(s.world).setLayerName(1, "Targets");
    a.layerMask = 1;
    for (auto _ : st) {
        a.GetOverlappedGameObject();
        benchmark::DoNotOptimize(s.hits->elements().data());
    }
    st.counters["hits"] = static_cast<double>(s.hits->elements().size());
    st.SetLabel(std::string("per search over ") + std::to_string(kObjects) + " colliders");
}
BENCHMARK(BM_GetOverlapSphere);

}  // namespace

BENCH_MAIN()
