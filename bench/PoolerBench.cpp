// A pooled spawn and return through the pool actions, against a hand-written free-list pool doing
// the same work on the same kind of objects, at pool sizes 10, 1,000 and 10,000 with 90% of the
// objects in use.
//
// One operation is a return (the object in use the longest is deactivated) followed by a spawn
// (the pool's free object is placed at a spawn point and activated). The pool side runs the
// actions' own enter (PoolerDestroyStored, then PoolerSpawn, bound to a machine as in a scene),
// without the state switches a designer's machine would add around them; the hand-written side
// keeps a stack of free indices and calls the engine directly.
//
// Counters: ns_per_op, baseline_ns and ratio. A summary with the target follows the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "ManualTime.h"
#include "engine/World.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "game/actions/Pooler/PoolerDestroyStored.h"
#include "game/actions/Pooler/PoolerPool.h"
#include "game/actions/Pooler/PoolerSpawn.h"
#include "game/scripts/PoolerPoolManager.h"

namespace {

constexpr int kOpsPerIteration = 1000;
constexpr int kSizes[] = {10, 1000, 10000};
constexpr double kTarget = 3.0;

std::map<std::string, double> gNs;

int inUseCount(int size) { return size * 9 / 10; }

// Objects in use, oldest first; the next return takes the oldest.
template <class T>
class InUseRing {
public:
    explicit InUseRing(int capacity) : items_(static_cast<std::size_t>(capacity)) {}
    void push(T v) {
        items_[(head_ + count_) % items_.size()] = v;
        ++count_;
    }
    T pop() {
        T v = items_[head_];
        head_ = (head_ + 1) % items_.size();
        --count_;
        return v;
    }

private:
    std::vector<T> items_;
    std::size_t head_ = 0, count_ = 0;
};

// ---- hand-written ----

class FreeListPool {
public:
    FreeListPool(engine::World& world, int size) {
        for (int i = 0; i < size; ++i) {
            engine::SceneObject* o = world.createObject("Shell");
            o->setActive(false);
            objects_.push_back(o);
            free_.push_back(static_cast<std::uint32_t>(size - 1 - i));  // lowest index on top
        }
    }
    std::int32_t spawn(const engine::Vec3& pos, const engine::Vec3& euler) {
        if (free_.empty()) return -1;
        const std::uint32_t i = free_.back();
        free_.pop_back();
        engine::SceneObject* o = objects_[i];
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        o->setActive(true);
        return static_cast<std::int32_t>(i);
    }
    void giveBack(std::int32_t i) {
        objects_[static_cast<std::size_t>(i)]->setActive(false);
        free_.push_back(static_cast<std::uint32_t>(i));
    }

private:
    std::vector<engine::SceneObject*> objects_;
    std::vector<std::uint32_t> free_;
};

void BM_HandWrittenFreeList(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    engine::World world;
    engine::SceneObject* muzzle = world.createObject("Muzzle");
    muzzle->transform().setPosition({1, 2, 3});
    FreeListPool pool(world, size);
    InUseRing<std::int32_t> inUse(size);
    for (int i = 0; i < inUseCount(size); ++i)
        inUse.push(pool.spawn(muzzle->transform().position(), muzzle->transform().eulerAngles()));
    const double perOp = nsPerUnit(state, kOpsPerIteration, [&] {
        for (int k = 0; k < kOpsPerIteration; ++k) {
            pool.giveBack(inUse.pop());
            inUse.push(pool.spawn(muzzle->transform().position(), muzzle->transform().eulerAngles()));
        }
    });
    gNs["hand/" + std::to_string(size)] = perOp;
    state.counters["ns_per_op"] = perOp;
}

// ---- through the pool actions ----

const fsm::TypeRegistry& registry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        game::registerGameTypes(reg);
        return reg;
    }();
    return r;
}

void BM_PoolActions(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    engine::World world;
    fsm::useRegistry(world, &registry());
    world.beginLoad();
    engine::SceneObject* muzzle = world.createObject("Muzzle");
    muzzle->transform().setPosition({1, 2, 3});
    engine::SceneObject* shell = world.createStoredObject("Shell");
    engine::SceneObject* owner = world.createObject("Turret");
    auto* host = owner->addComponent<fsm::StatecraftFSM>(world, "Fire");
    fsm::StateMachine& m = host->machine();
    for (const char* v : {"prefab", "point", "shot", "back"}) m.variables().add(v, fsm::VarKind::Object);
    *m.variables().find("prefab")->storage<fsm::ObjectRef>() = shell;
    *m.variables().find("point")->storage<fsm::ObjectRef>() = muzzle;
    fsm::State& s = m.addState("Fire");
    auto& make = s.add<game::PoolerPool>();
    make.reset();
    make.PrefabToPool = fsm::ObjectVar::named("prefab");
    make.NameOfThePool = fsm::StringVar("Shells");
    make.InitiallyPooledObjects = fsm::IntVar(size);
    auto& spawn = s.add<game::PoolerSpawn>();
    spawn.reset();
    spawn.NameOfThePool = fsm::StringVar("Shells");
    spawn.spawnPoint = fsm::ObjectVar::named("point");
    spawn.storeObject = fsm::ObjectVar::named("shot");
    auto& giveBack = s.add<game::PoolerDestroyStored>();
    giveBack.reset();
    giveBack.gameObject = fsm::ObjectVar::named("back");
    world.endLoad();  // the machine initialises: holders bound, actions bound to it
    fsm::ObjectRef& shot = *m.variables().find("shot")->storage<fsm::ObjectRef>();
    fsm::ObjectRef& back = *m.variables().find("back")->storage<fsm::ObjectRef>();

    make.enter();
    InUseRing<engine::SceneObject*> inUse(size);
    for (int i = 0; i < inUseCount(size); ++i) {
        spawn.enter();
        inUse.push(shot.get());
    }
    const double perOp = nsPerUnit(state, kOpsPerIteration, [&] {
        for (int k = 0; k < kOpsPerIteration; ++k) {
            back = inUse.pop();
            giveBack.enter();
            spawn.enter();
            inUse.push(shot.get());
        }
    });
    gNs["pool/" + std::to_string(size)] = perOp;
    state.counters["ns_per_op"] = perOp;
    if (auto it = gNs.find("hand/" + std::to_string(size)); it != gNs.end() && it->second > 0) {
        state.counters["baseline_ns"] = it->second;
        state.counters["ratio"] = perOp / it->second;
    }
    if (!shot) state.SkipWithError("the pool ran dry");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
}

BENCHMARK(BM_HandWrittenFreeList)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_PoolActions)->Apply(sizes)->UseManualTime();

void summary() {
    bool any = false;
    for (int n : kSizes) any |= gNs.count("pool/" + std::to_string(n)) && gNs.count("hand/" + std::to_string(n));
    if (!any) return;
    std::printf("\nPooled spawn and return (90%% of the objects in use), hand-written free list from the same run\n");
    for (int n : kSizes) {
        const std::string k = std::to_string(n);
        if (!gNs.count("pool/" + k) || !gNs.count("hand/" + k)) continue;
        const double ratio = gNs["pool/" + k] / gNs["hand/" + k];
        std::printf("  pool of %-6d %7.1f ns per spawn and return, free list %7.1f ns: %5.2f x (target <= %.1f) %s\n",
                    n, gNs["pool/" + k], gNs["hand/" + k], ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
