// libFuzzer entry: arbitrary bytes as a scene file, loaded into a fresh world with every game type
// registered. The loader must refuse or build without crashing, leaking or tripping a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {
const fsm::TypeRegistry& registry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        game::registerGameTypes(reg);
        return reg;
    }();
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    scene::LoadLimits limits;
    limits.maxBytes = 1u << 20;
    scene::LoadResult r = scene::loadSceneText(text, "fuzz.json", registry(), world, limits);
    if (r.ok) {
        // Run what was built for a few frames, with its script.
        struct Host : scene::ScriptHost {
            void loadScene(const std::string&) override {}
            void quit() override {}
        } host;
        for (long f = 0; f < 3; ++f) {
            r.script.runDue(world, f, world.time().time(), host);
            world.step(1.0f / 60.0f);
        }
    }
    return 0;
}
