// Uses each installed library: the engine's world, the runtime's registry and machines, an SDK
// package, the game's types and the scene loader, and says what it saw; exits 1 when something
// is not as expected.
#include <cstdio>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"  // useRegistry
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "sdk/SaveData.h"

int main() {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    engine::World world;
    fsm::useRegistry(world, &registry);
    const char* scene = R"({ "objects": [ { "name": "Door", "machines": [ { "name": "Lock", "startState": "Locked",
        "events": ["unlock"], "states": [ { "name": "Locked", "transitions": { "unlock": "Open" } },
                                          { "name": "Open" } ] } ] } ],
      "script": [ { "frame": 1, "event": { "machine": "Door/Lock", "name": "unlock" } } ] })";
    scene::LoadResult r = scene::loadSceneText(scene, "consumer.json", registry, world);
    if (!r.ok) {
        for (const scene::Diagnostic& d : r.diagnostics) std::fprintf(stderr, "%s\n", d.format().c_str());
        return 1;
    }
    struct Host : scene::ScriptHost {
        void loadScene(const std::string&) override {}
        void quit() override {}
    } host;
    for (long frame = 0; frame < 3; ++frame) {
        r.script.runDue(world, frame, world.time().time(), host);
        world.step(1.0f / 60);
    }
    sdk::SaveData::of(world);  // the save-data package's service
    const std::string state = (*fsm::runtime(world).machines().begin())->activeStateName();
    std::printf("consumer: %zu registered types, Door (Lock) is %s\n", registry.types().size(), state.c_str());
    return state == "Open" && !registry.types().empty() ? 0 : 1;
}
