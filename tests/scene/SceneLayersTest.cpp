// Layer names of a scene's settings reach the engine, so layer masks built from names work.
#include <gtest/gtest.h>

#include "engine/Layers.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {

// Follows the name "Water" from the settings to slot 12: its mask is 1 << 12 = 4096, and the
// object that gives its layer by name ends up on 12. Slot 0 isn't in the settings and must still
// be called "Default".
TEST(SceneLayers, SettingsNameTheEngineLayers) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    engine::World world;
    const char* text = R"({
      "name": "layers",
      "settings": { "layers": { "8": "Targets", "12": "Water" } },
      "objects": [ { "name": "Fish", "layer": "Water" } ]
    })";
    const scene::LoadResult r = scene::loadSceneText(text, "layers.json", registry, world);
    // Stops here on a failed load, because find("Fish") is dereferenced below.
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? std::string() : r.diagnostics[0].format());
    engine::Layers& l = engine::layers(world);
    EXPECT_EQ(l.layerToName(0), "Default");
    EXPECT_EQ(l.layerToName(8), "Targets");
    EXPECT_EQ(l.getMask("Water"), 1 << 12);
    EXPECT_EQ(world.find("Fish")->layer(), 12);
}

}  // namespace
