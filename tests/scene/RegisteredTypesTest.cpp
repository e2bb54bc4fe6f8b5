// Every registered type can be created, reset, described and placed in a scene with its reset
// values; every field name is unique within its type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/World.h"
#include "scene/SceneLoader.h"
#include "support/FieldLister.h"
#include "support/GameRegistry.h"
#include "support/SourceTree.h"

namespace {

using testing_support::gameRegistry;

void expectUniqueNames(const std::string& type, const std::vector<std::string>& names) {
    std::set<std::string> seen;
    for (const std::string& n : names) EXPECT_TRUE(seen.insert(n).second) << type << " lists field " << n << " twice";
}

TEST(RegisteredTypes, EveryActionCreatesDescribesAndLoadsWithItsResetValues) {
    int actions = 0;
    for (const fsm::TypeInfo& t : gameRegistry().types()) {
        if (t.kind != fsm::TypeKind::Action) continue;
        ++actions;
        std::unique_ptr<fsm::StateAction> a = gameRegistry().createAction(t.name);
        ASSERT_NE(a, nullptr) << t.name;
        EXPECT_EQ(std::string(a->typeName()), t.name);
        expectUniqueNames(t.name, testing_support::describeFields(*a).names());

        // The action alone in a state, every field at its reset value.
        const std::string text = R"({ "objects": [ { "name": "Host", "machines": [ { "name": "M",
            "states": [ { "name": "S", "actions": [ { "type": ")" +
                                 t.name + R"(" } ] } ] } ] } ] })";
        engine::World world;
        const scene::LoadResult r = scene::loadSceneText(text, t.name + ".json", gameRegistry(), world);
        std::string errors;
        for (const scene::Diagnostic& d : r.diagnostics)
            if (d.severity == scene::Diagnostic::Severity::Error) errors += d.format() + "\n";
        EXPECT_TRUE(r.ok) << errors;
    }
    // Every action header of the game is among them (RegisteredFoldersTest checks the reverse).
    EXPECT_GE(actions, static_cast<int>(testing_support::gameActionHeaders().size()));
}

TEST(RegisteredTypes, EveryComponentAttachesAndLoadsWithItsDefaults) {
    for (const fsm::TypeInfo& t : gameRegistry().types()) {
        if (t.kind != fsm::TypeKind::Component) continue;
        engine::World world;
        engine::SceneObject* o = world.createObject("Probe");
        engine::Component* c = t.addTo(*o);
        ASSERT_NE(c, nullptr) << t.name;
        EXPECT_EQ(std::string(c->typeName()), t.name);
        testing_support::FieldLister names;
        t.describe(*c, names);
        expectUniqueNames(t.name, names.names());

        const std::string text =
            R"({ "objects": [ { "name": "Host", "components": [ { "type": ")" + t.name + R"(" } ] } ] })";
        engine::World sceneWorld;
        const scene::LoadResult r = scene::loadSceneText(text, t.name + ".json", gameRegistry(), sceneWorld);
        EXPECT_TRUE(r.ok) << t.name;
        for (int frame = 0; frame < 3; ++frame) sceneWorld.step(1.0f / 60.0f);  // defaults run without harm
    }
}

}  // namespace
