// Reading an edited scene file into the running world (scene::reloadSceneText): what each edit
// leaves as it runs and what it changes, on the objects, components and assets themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Sprites.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"
#include "scene/SceneLoader.h"
#include "scene/load/AssetTypes.h"
#include "support/GameRegistry.h"

namespace {

const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// A box on a crate, a sprite on a sign; `box` and `sign` are their fields, `assets` the asset list.
std::string sceneText(const std::string& box, const std::string& sign, const std::string& assets) {
    return R"({ "assets": [ )" + assets + R"( ], "objects": [
  { "name": "Crate", "position": [1, 2, 3], "components": [ { "type": "BoxCollider", "fields": )" +
           box + R"( } ] },
  { "name": "Sign", "components": [ { "type": "SpriteRenderer", "fields": )" +
           sign + R"( } ] } ] })";
}
const std::string kAssets = R"({ "name": "Coin", "type": "Sprite" }, { "name": "Heart", "type": "Sprite" },
    { "name": "Beep", "type": "AudioClip", "length": 0.4 })";

struct Running {
    engine::World world;
    std::string text;
    explicit Running(const std::string& first) : text(first) {
        fsm::useRegistry(world, &registry());
        const scene::LoadResult r = scene::loadSceneText(first, "s.json", registry(), world);
        EXPECT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
        world.step(1.0f / 60);
    }
    scene::ReloadResult edit(const std::string& now) {
        scene::ReloadResult r = scene::reloadSceneText(text, now, "s.json", registry(), world);
        if (r.ok) text = now;
        world.step(1.0f / 60);  // completes what the edit destroyed
        return r;
    }
    template <class T>
    T* component(const std::string& path) {
        engine::SceneObject* o = world.find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
};

}  // namespace

// A field the edit changed takes its new value; one it left as it was keeps its running value,
// and the object keeps where the scene moved it.
TEST(SceneReload, OnlyTheFieldsTheEditChangedAreSet) {
    Running run(sceneText(R"({ "size": [1, 1, 1], "center": [0, 0, 0] })", "{}", kAssets));
    engine::BoxCollider* box = run.component<engine::BoxCollider>("Crate");
    ASSERT_NE(box, nullptr);
    box->center = engine::Vec3(5, 5, 5);  // what the game did while it ran
    run.world.find("Crate")->transform().setLocalPosition(engine::Vec3(7, 0, 0));
    const scene::ReloadResult r = run.edit(sceneText(R"({ "size": [2, 1, 1], "center": [0, 0, 0] })", "{}", kAssets));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.changes, std::vector<std::string>{"Crate: BoxCollider changed (size)"});
    EXPECT_EQ(run.component<engine::BoxCollider>("Crate"), box) << "the running component, not a new one";
    EXPECT_EQ(box->size, engine::Vec3(2, 1, 1));
    EXPECT_EQ(box->center, engine::Vec3(5, 5, 5));
    EXPECT_EQ(run.world.find("Crate")->transform().localPosition(), engine::Vec3(7, 0, 0));
}

// Assets the edit left alone stay the running ones however often the file is saved; an edited
// field names the running asset, and an edited asset joins them.
TEST(SceneReload, AssetsTheEditLeftAloneAreTheRunningOnes) {
    Running run(sceneText("{}", R"({ "sprite": "Coin" })", kAssets));
    const std::size_t assets = scene::sceneAssets(run.world).all().size();
    engine::Asset* heart = scene::sceneAssets(run.world).find("Heart");
    ASSERT_NE(heart, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            run.edit(sceneText("{}", i % 2 ? R"({ "sprite": "Coin" })" : R"({ "sprite": "Heart" })", kAssets)).ok);
    EXPECT_EQ(scene::sceneAssets(run.world).all().size(), assets);
    EXPECT_EQ(run.component<engine::SpriteRenderer>("Sign")->sprite.get(), heart);

    const std::string longer = R"({ "name": "Coin", "type": "Sprite" }, { "name": "Heart", "type": "Sprite" },
        { "name": "Beep", "type": "AudioClip", "length": 0.5 })";
    const scene::ReloadResult r = run.edit(sceneText("{}", R"({ "sprite": "Heart" })", longer));
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    EXPECT_EQ(scene::sceneAssets(run.world).all().size(), assets + 1);
    EXPECT_EQ(run.component<engine::SpriteRenderer>("Sign")->sprite.get(), heart)
        << "a field the edit did not change keeps what it named";
}

// An object's tag, layer and active flag follow the edit where it changed them; its placement does
// not, and what the edit left stays as the scene set it.
TEST(SceneReload, AnObjectTakesTheMembersTheEditChangedButKeepsItsPlace) {
    auto crate = [](const std::string& members) {
        return R"({ "objects": [ { "name": "Crate", "position": [1, 2, 3])" + members + R"( } ] })";
    };
    Running run(crate(R"(, "tag": "Untagged", "layer": 0)"));
    engine::SceneObject* o = run.world.find("Crate");
    ASSERT_NE(o, nullptr);
    o->setLayer(3);  // what the game did
    const scene::ReloadResult r = run.edit(R"({ "objects": [ { "name": "Crate", "position": [9, 9, 9],
        "tag": "Player", "layer": 0, "active": false } ] })");
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    EXPECT_EQ(r.changes, (std::vector<std::string>{"object Crate: tag changed", "object Crate: active changed"}));
    EXPECT_EQ(o->tag(), "Player");
    EXPECT_EQ(o->layer(), 3);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->transform().localPosition(), engine::Vec3(1, 2, 3));
}

// A field written as null and left so is no change.
TEST(SceneReload, AFieldLeftAtNullIsNoChange) {
    Running run(sceneText("{}", R"({ "sprite": null })", kAssets));
    const scene::ReloadResult r = run.edit(sceneText("{}", R"({ "sprite": null, "color": [1, 0, 0, 1] })", kAssets));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.changes, std::vector<std::string>{"Sign: SpriteRenderer changed (color)"});
}

// A component the edit turns off or on again is turned off or on; its fields stay as they run.
TEST(SceneReload, EnabledIsAFieldLikeTheOthers) {
    Running run(sceneText(R"({ "size": [1, 1, 1] })", "{}", kAssets));
    engine::BoxCollider* box = run.component<engine::BoxCollider>("Crate");
    ASSERT_NE(box, nullptr);
    auto withEnabled = [](const char* on) {
        std::string text = sceneText(R"({ "size": [1, 1, 1] })", "{}", kAssets);
        text.insert(text.find(R"("type": "BoxCollider")"), std::string(R"("enabled": )") + on + ", ");
        return text;
    };
    struct Case {
        const char* enabled;
        bool on;
        std::vector<std::string> changes;
    };
    const std::vector<Case> cases = {
        {"false", false, {"Crate: BoxCollider changed (enabled)"}},
        {"false", false, {}},
        {"true", true, {"Crate: BoxCollider changed (enabled)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        const scene::ReloadResult r = run.edit(withEnabled(c.enabled));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.changes, c.changes);
        EXPECT_EQ(box->enabled(), c.on);
    }
}

// An edit that does not load changes nothing and says where it is wrong.
TEST(SceneReload, AnEditWithErrorsTouchesNothing) {
    Running run(sceneText(R"({ "size": [1, 1, 1] })", "{}", kAssets));
    const scene::ReloadResult r = run.edit(sceneText(R"({ "size": [2, 1, 1], "sizes": 3 })", "{}", kAssets) + ",");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diagnostics.empty());
    EXPECT_EQ(r.diagnostics[0].file, "s.json");
    EXPECT_GT(r.diagnostics[0].line, 0);
    EXPECT_TRUE(r.changes.empty());
    EXPECT_EQ(run.component<engine::BoxCollider>("Crate")->size, engine::Vec3(1, 1, 1));
}
