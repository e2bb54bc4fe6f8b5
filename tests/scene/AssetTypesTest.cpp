// The asset kinds a scene can declare, read through the loader.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AnimationCurve.h"
#include "scene/SceneLoader.h"
#include "scene/load/AssetTypes.h"
#include "tests/scene/TestTypes.h"

namespace {

using scene_test::loadAssets;

// Loads small JSON asset lists into a fresh world and checks both the stored assets and the
// diagnostics. The first test reads a valid list back through sceneAssets; the second runs a table
// of faulty lists, one fault each, and compares the message and the JSON path. Each load gets a
// world of its own, so assets from one list can't satisfy the checks of another.
TEST(AssetTypes, EveryKindIsBuiltUnderItsName) {
    engine::World world;
    const scene::LoadResult r = loadAssets(R"([ { "name": "A", "type": "Asset" }, { "name": "S", "type": "Sprite" },
        { "name": "C", "type": "AnimationCurve", "keys": [ [0, 0, 0, 1], [1, 2, "inf", 1e39] ] } ])",
                                           world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    const scene::SceneAssets& assets = scene::sceneAssets(world);
    ASSERT_EQ(assets.all().size(), 3u);
    EXPECT_STREQ(assets.find("A")->assetType(), "Asset");
    EXPECT_STREQ(assets.find("S")->assetType(), "Sprite");
    // A dynamic_cast of null is null, so the next assertion catches a missing asset as well as one
    // of another type.
    auto* curve = dynamic_cast<engine::AnimationCurve*>(assets.find("C"));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->keys().size(), 2u);
    EXPECT_EQ(curve->keys()[1].value, 2.0f);
    EXPECT_TRUE(std::isinf(curve->keys()[1].inTangent));
    // The tangent was written as the number 1e39, above the float maximum of about 3.4e38, and
    // still loads without an error.
    EXPECT_TRUE(std::isinf(curve->keys()[1].outTangent)) << "beyond the float range a tangent is infinite";
    EXPECT_FLOAT_EQ(curve->keys()[0].outTangent, 1.0f);
}

// The second case puts 1e39 in the time position and gets an error, though the same number is
// accepted as a tangent: only tangents may be infinite.
TEST(AssetTypes, ReaderErrorsNameTheEntryAndKey) {
    struct Case {
        const char* assets;
        const char* message;
        const char* path;
    };
    const Case cases[] = {
        {R"([ { "name": "C", "type": "AnimationCurve", "keys": [ [0, 0, 0] ] } ])",
         "AnimationCurve asset 'C': expected a key [time, value, inTangent, outTangent] of 4 numbers (tangents may be "
         "\"inf\" or \"-inf\" for a step)",
         "/assets/0/keys/0"},
        {R"([ { "name": "C", "type": "AnimationCurve", "keys": [ [1e39, 0, 0, 0] ] } ])",
         "AnimationCurve asset 'C': expected a key [time, value, inTangent, outTangent] of 4 numbers (tangents may be "
         "\"inf\" or \"-inf\" for a step)",
         "/assets/0/keys/0"},
        {R"([ { "name": "C", "type": "AnimationCurve", "keys": 3 } ])",
         "AnimationCurve asset 'C': expected an array of keys [time, value, inTangent, outTangent]", "/assets/0/keys"},
        {R"([ { "name": "S", "type": "Sprite", "keys": [] } ])", "unknown member 'keys' of a Sprite asset",
         "/assets/0/keys"},
        {R"([ { "type": "Sprite" } ])", "asset: expected a \"name\"", "/assets/0"},
    };
    for (const Case& c : cases) {
        engine::World world;
        const scene::LoadResult r = loadAssets(c.assets, world);
        // Exactly one error guarantees that diagnostics[0] exists for the comparisons below.
        ASSERT_EQ(r.errorCount(), 1u) << c.assets;
        EXPECT_EQ(r.diagnostics[0].message, c.message);
        EXPECT_EQ(r.diagnostics[0].path, c.path);
        EXPECT_TRUE(scene::sceneAssets(world).all().empty());
    }
}

}  // namespace
