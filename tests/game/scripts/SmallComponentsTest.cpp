// The debug markers and the keep-across-scenes marker.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/EditorDebug.h"
#include "game/scripts/DontDestroyOnLoad.h"
#include "game/scripts/DrawSphere.h"
#include "game/scripts/DrawSphere2.h"

namespace {

// Both markers go through the same steps and differ only in the expected colour. A new world for
// each case keeps the shape count at one.
TEST(DrawSphere, DrawsAWireSphereOfRadiusPointFourInItsColourInTheEditorOnly) {
    struct Case {
        const char* what;
        bool second;
        engine::Color want;
    };
    const Case cases[] = {{"DrawSphere: yellow", false, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},
                          {"DrawSphere2: green", true, {0, 1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        auto* marker = world.createObject("Marker");
        marker->transform().setPosition({1, 2, 3});
        if (c.second) marker->addComponent<game::DrawSphere2>();
        else marker->addComponent<game::DrawSphere>();
        // A normal frame comes first to show that the sphere is not part of stepping the world;
        // only the explicit editor pass adds it.
        world.step(0.1f);
        EXPECT_TRUE(engine::debugDraw(world).shapes().empty());  // frames draw nothing
        engine::drawEditorDebug(world);
        const auto& shapes = engine::debugDraw(world).shapes();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].kind, engine::DebugShape::Kind::WireSphere);
        EXPECT_EQ(shapes[0].a, engine::Vec3(1, 2, 3));
        EXPECT_FLOAT_EQ(shapes[0].radius, 0.4f);
        EXPECT_EQ(shapes[0].color, c.want);
    }
}

// The first load makes a marked root, an unmarked root and a marked child under an unmarked root.
// The second load must remove only the unmarked root without a marked child.
TEST(DontDestroyOnLoad, KeepsItsObjectAcrossSceneLoads) {
    engine::World world;
    world.loadScene([](engine::World& w) {
        w.createObject("Music")->addComponent<game::DontDestroyOnLoad>();
        w.createObject("Level");
        auto* hud = w.createObject("Hud");
        // The marker sits on the child alone. Finding it later by the path Hud/Counter proves that
        // its parent was kept as well, not just the child.
        w.createObject("Counter", hud)->addComponent<game::DontDestroyOnLoad>();
    });
    EXPECT_TRUE(world.find("Music")->surviveSceneLoad());
    world.loadScene([](engine::World& w) { w.createObject("Level2"); });
    EXPECT_NE(world.find("Music"), nullptr);
    EXPECT_EQ(world.find("Level"), nullptr);
    EXPECT_NE(world.find("Hud/Counter"), nullptr);  // on a child the whole root stays
    EXPECT_NE(world.find("Level2"), nullptr);
}

}  // namespace
