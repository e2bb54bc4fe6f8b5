// Every scene shipped under scenes/ (subfolders too, not the stored reports) loads with the game's
// types, without errors or warnings.
#include <gtest/gtest.h>

#include <filesystem>

#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"

namespace {

// Walks scenes/ recursively and loads each .json file into a World of its own, so objects of one
// scene can't hide that another creates none.
TEST(ProjectScenes, LoadWithoutErrorsOrWarnings) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const std::filesystem::path dir = std::filesystem::path(PROJECT_SOURCE_DIR) / "scenes";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no scenes/ folder";
    int scenes = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::filesystem::directory_entry& entry = *it;
        // Only the top-level "expected" folder is left out. The continue alone would skip just the
        // folder's entry; the iterator would still go down into it.
        if (entry.is_directory() && entry.path() == dir / "expected") {
            it.disable_recursion_pending();
            continue;
        }
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        engine::World world;
        const scene::LoadResult r = scene::loadSceneFile(entry.path().string(), registry, world);
        EXPECT_TRUE(r.ok) << entry.path();
        // Severity isn't looked at, so a mere warning fails the test too.
        for (const scene::Diagnostic& d : r.diagnostics) ADD_FAILURE() << d.format();
        EXPECT_FALSE(world.objects().empty()) << entry.path();
    }
    // Guards against passing because the walk found no scene.
    EXPECT_GT(scenes, 0);
}

}  // namespace
