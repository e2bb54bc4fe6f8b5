// Every scene shipped under scenes/ loads with the game's types, without errors or warnings.
#include <gtest/gtest.h>

#include <filesystem>

#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {

TEST(ProjectScenes, LoadWithoutErrorsOrWarnings) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const std::filesystem::path dir = std::filesystem::path(PROJECT_SOURCE_DIR) / "scenes";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no scenes/ folder";
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        engine::World world;
        const scene::LoadResult r = scene::loadSceneFile(entry.path().string(), registry, world);
        EXPECT_TRUE(r.ok) << entry.path();
        for (const scene::Diagnostic& d : r.diagnostics) ADD_FAILURE() << d.format();
        EXPECT_FALSE(world.objects().empty()) << entry.path();
    }
    EXPECT_GT(scenes, 0);
}

}  // namespace
