// The "AnimationCurve" asset kind: keys read into a curve that component fields refer to, and
// the errors a bad key list gives.
#include <gtest/gtest.h>

#include "engine/AnimationCurve.h"
#include "game/GameTypes.h"
#include "game/scripts/WheelSpinner.h"
#include "scene/SceneLoader.h"
#include "scene/load/AssetTypes.h"
#include "support/GameRegistry.h"

namespace {

// Loads a small scene from text in which a WheelSpinner refers to an "AnimationCurve" asset by
// name, and checks what the field then points to. Each test puts its own key list into the same
// scene through sceneWithKeys and loads it into a fresh World with this shared registry. Good
// lists are judged by the curve reached through the component, bad ones by the first diagnostic
// and by the world staying empty.
const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// The argument is pasted straight after the asset's type, so it must be empty or start with a
// comma to keep the JSON valid.
std::string sceneWithKeys(const std::string& keys) {
    return R"({ "name": "curves",
      "assets": [ { "name": "Spin", "type": "AnimationCurve")" +
           keys + R"( } ],
      "objects": [ { "name": "Wheel", "components": [
        { "type": "WheelSpinner", "fields": { "rotationCurve": "Spin" } } ] } ] })";
}

}  // namespace

TEST(AnimationCurveAsset, KeysLoadIntoTheCurveAFieldRefersTo) {
    engine::World world;
    // The key at time 1 is listed before the key at time 0 on purpose of the check below, which
    // expects them sorted by time.
    const auto result = scene::loadSceneText(sceneWithKeys(R"(, "keys": [ [1, 4, 0, 0], [0, 2, 0, 0] ])"),
                                             "curves.json", registry(), world);
    // Turns any diagnostic into a failure with its text, even one that leaves the load successful.
    for (const auto& d : result.diagnostics) ADD_FAILURE() << d.format();
    ASSERT_TRUE(result.ok);
    auto* spinner = world.find("Wheel")->getComponent<game::WheelSpinner>();
    ASSERT_NE(spinner, nullptr);
    const engine::AnimationCurve* curve = spinner->rotationCurve.get();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->name(), "Spin");
    EXPECT_EQ(curve->keys(), (std::vector<engine::Keyframe>{{0, 2, 0, 0}, {1, 4, 0, 0}}));
    // Halfway between 2 and 4 with flat tangents at both ends, the curve passes through the
    // middle, 3.
    EXPECT_EQ(curve->evaluate(0.5f), 3.0f);
    // Compares pointers: the field refers to the scene's own asset, not to a copy.
    EXPECT_EQ(scene::sceneAssets(world).find("Spin"), curve);
}

TEST(AnimationCurveAsset, LeftOutKeysGiveAnEmptyCurve) {
    engine::World world;
    const auto result = scene::loadSceneText(sceneWithKeys(""), "curves.json", registry(), world);
    ASSERT_TRUE(result.ok);
    auto* curve = world.find("Wheel")->getComponent<game::WheelSpinner>()->rotationCurve.get();
    // Leaving out the keys still creates the asset, so the field is set and only the key list is
    // empty.
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->keys().empty());
}

TEST(AnimationCurveAsset, BadKeysAreErrors) {
    struct Case {
        const char* keys;
        const char* message;
    };
    // A wrong container, a key of three numbers, text among the numbers and an object in place of
    // a key. In the third case the first key is good, so one bad key is enough to refuse the list.
    const Case cases[] = {
        {R"(, "keys": 3)", "expected an array of keys [time, value, inTangent, outTangent]"},
        {R"(, "keys": [ [0, 1, 0] ])", "expected a key [time, value, inTangent, outTangent] of 4 numbers"},
        {R"(, "keys": [ [0, 1, 0, 0], [1, "x", 0, 0] ])",
         "expected a key [time, value, inTangent, outTangent] of 4 numbers"},
        {R"(, "keys": [ {} ])", "expected a key [time, value, inTangent, outTangent] of 4 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        engine::World world;
        const auto result = scene::loadSceneText(sceneWithKeys(c.keys), "curves.json", registry(), world);
        EXPECT_FALSE(result.ok);
        ASSERT_FALSE(result.diagnostics.empty());
        // Looks at the first diagnostic only, so the key error has to come before any that follow
        // from it.
        EXPECT_NE(result.diagnostics.front().message.find(c.message), std::string::npos)
            << result.diagnostics.front().format();
        EXPECT_EQ(world.find("Wheel"), nullptr);  // nothing built
    }
}
