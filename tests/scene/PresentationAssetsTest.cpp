// The presentation asset kinds read from a scene: gradients, sprite atlases, audio clips and
// animator controllers, and the errors for what they get wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Gradient.h"
#include "engine/Sprites.h"
#include "scene/SceneLoader.h"
#include "scene/load/AssetTypes.h"
#include "tests/scene/TestTypes.h"

namespace {

using scene_test::loadAssets;

// One load carries all four kinds, and each asset is then fetched by name and cast to its own
// class. That checks two things at once: the "type" string picked the right class, and the members
// reached it. The four entries share a world, so the test also shows that a clean list stores
// every entry side by side.
TEST(PresentationAssets, EachKindIsBuiltWithItsMembers) {
    engine::World world;
    // The gradient's colour keys are listed end first: green at time 1, then red at time 0. The
    // result expected below is the same as for sorted keys, so keep this order or the check loses
    // that part. The controller mixes the short and long form of a state, and leaves out the
    // second layer's name.
    const scene::LoadResult r = loadAssets(R"([
        { "name": "G", "type": "Gradient", "colorKeys": [ [1, 0, 1, 0], [0, 1, 0, 0] ], "alphaKeys": [ [0.5, 0.25] ] },
        { "name": "Ui", "type": "SpriteAtlas", "sprites": [ "Heart", "Coin" ] },
        { "name": "Step", "type": "AudioClip", "length": 0.4 },
        { "name": "Moves", "type": "AnimatorController",
          "layers": [ { "name": "Base", "states": [ "Idle", { "name": "Run", "length": 0.5 } ], "defaultState": "Run" },
                      { "states": [ "Rest" ] } ],
          "triggers": [ "Jump" ],
          "transitions": [ { "from": "Idle", "to": "Run", "trigger": "Jump", "duration": 0.3 },
                           { "layer": 1, "to": "Rest", "trigger": "Jump" } ] } ])",
                                           world);
    // A failed load stops the test here, since the lookups below would then only add noise. The
    // message shows the first diagnostic, and the empty() test keeps [0] from indexing an empty
    // vector.
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    const scene::SceneAssets& assets = scene::sceneAssets(world);

    // The cast gives null both when no asset has this name and when the asset is of another kind,
    // so the one ASSERT covers both before the pointer is used. The three other lookups below work
    // the same way.
    auto* g = dynamic_cast<engine::Gradient*>(assets.find("G"));
    ASSERT_NE(g, nullptr);
    // Time 0.5 is halfway from red (1, 0, 0) at 0 to green (0, 1, 0) at 1, which gives (0.5, 0.5,
    // 0). The single alpha key holds 0.25 at that very time. These numbers are exact in binary, so
    // plain equality works here; a value such as 0.4 would need a float comparison with tolerance.
    EXPECT_EQ(g->evaluate(0.5f), (engine::Color{0.5f, 0.5f, 0, 0.25f}));

    auto* atlas = dynamic_cast<engine::SpriteAtlas*>(assets.find("Ui"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    // The count alone would pass with wrong names, so one sprite is also looked up by its name.
    // "Coin" is the second of the list, which shows that reading went on past the first.
    EXPECT_NE(atlas->getSprite("Coin"), nullptr);

    auto* clip = dynamic_cast<engine::AudioClip*>(assets.find("Step"));
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 0.4f);

    auto* c = dynamic_cast<engine::AnimatorController*>(assets.find("Moves"));
    ASSERT_NE(c, nullptr);
    // The size is asserted, not just expected, because the lines below index both layers.
    ASSERT_EQ(c->layers.size(), 2u);
    // The scene names the default state, but the controller keeps its index in the layer's state
    // list: "Run" is the second state, so 1. A default left at the first state would give 0, which
    // is why the test does not pick "Idle".
    EXPECT_EQ(c->layers[0].defaultState, 1);
    EXPECT_FLOAT_EQ(c->layers[0].states[0].length, 1.0f);  // a state by name lasts 1 s
    EXPECT_FLOAT_EQ(c->layers[0].states[1].length, 0.5f);
    ASSERT_EQ(c->transitions.size(), 2u);
    // State names become indices within the transition's layer. This transition gives no "layer",
    // and its names resolve in the first one: "Idle" is 0 and "Run" is 1.
    EXPECT_EQ(c->transitions[0].from, 0);
    EXPECT_EQ(c->transitions[0].to, 1);
    EXPECT_FLOAT_EQ(c->transitions[0].duration, 0.3f);
    // The second layer has no name, so the scene refers to it by its index. Its transition also
    // leaves out "from", for which the controller keeps -1, a number no state index can have.
    EXPECT_EQ(c->transitions[1].layer, 1);
    EXPECT_EQ(c->transitions[1].from, -1);  // left out: from any state
}

// Every row is a list with a single faulty entry, and must give exactly one error with this
// message and path and leave no asset behind. Messages are compared whole, so rewording one in a
// reader means changing its row here.
TEST(PresentationAssets, ReaderErrorsNameTheEntryAndWhatIsWrong) {
    struct Case {
        // The JSON list given to loadAssets(); it stands under "assets" in the scene, hence the
        // paths starting with /assets.
        const char* assets;
        // The diagnostic's bare message, which starts with the asset's kind and name, without the
        // position or path that format() can add.
        const char* message;
        // Where the error points, with indices from 0. A faulty list element of a gradient or
        // atlas, or a trigger, has its own path. Inside a controller the path stops at the layer
        // or transition, and the message names the state or member. A missing required member
        // points at the asset itself, as it has no place of its own.
        const char* path;
    };
    // Some rows sit right at a limit. The alpha key [2, 1] fails for its time alone, as an alpha
    // of 1 is in range. A state's length of 0 is refused because it must be above 0, while an
    // audio clip's message allows 0. An unnamed layer is called "layer 0" in messages and a named
    // one "layer \"Base\"", so both forms have a row.
    const Case cases[] = {
        {R"([ { "name": "G", "type": "Gradient", "colorKeys": [ [0, 255, 0, 0] ] } ])",
         "Gradient asset 'G': expected a colour key [time, r, g, b] of 4 numbers from 0 to 1", "/assets/0/colorKeys/0"},
        {R"([ { "name": "G", "type": "Gradient", "alphaKeys": [ [2, 1] ] } ])",
         "Gradient asset 'G': expected an alpha key [time, alpha] of 2 numbers from 0 to 1", "/assets/0/alphaKeys/0"},
        {R"([ { "name": "G", "type": "Gradient", "colorKeys": {} } ])",
         "Gradient asset 'G': expected an array of colour keys [time, r, g, b], got an object", "/assets/0/colorKeys"},
        {R"([ { "name": "U", "type": "SpriteAtlas", "sprites": [ "A", "A" ] } ])",
         "SpriteAtlas asset 'U': the sprite \"A\" is listed twice", "/assets/0/sprites/1"},
        {R"([ { "name": "U", "type": "SpriteAtlas", "sprites": [ "" ] } ])",
         "SpriteAtlas asset 'U': expected a sprite name (a non-empty string), got an empty string",
         "/assets/0/sprites/0"},
        {R"([ { "name": "S", "type": "AudioClip" } ])",
         "AudioClip asset 'S': an AudioClip needs \"length\": its length in seconds", "/assets/0"},
        {R"([ { "name": "S", "type": "AudioClip", "length": -1 } ])",
         "AudioClip asset 'S': expected a length in seconds (a number, 0 or more), got a number", "/assets/0/length"},
        {R"([ { "name": "M", "type": "AnimatorController" } ])",
         "AnimatorController asset 'M': an AnimatorController needs \"layers\": at least one layer of states",
         "/assets/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A", "A" ] } ] } ])",
         "AnimatorController asset 'M': layer 0, state 1: a second state named \"A\"", "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ], "defaultState": "B" } ] } ])",
         "AnimatorController asset 'M': layer 0: \"defaultState\" expected the name of one of its states",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ], "speed": 2 } ] } ])",
         "AnimatorController asset 'M': layer 0: unknown member \"speed\" (expected \"name\", \"states\", "
         "\"defaultState\")",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ],
                "transitions": [ { "to": "B", "trigger": "T" } ], "triggers": [ "T" ] } ])",
         "AnimatorController asset 'M': transition 0: \"to\" expected the name of a state of layer 0",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ],
                "transitions": [ { "to": "A", "trigger": "Jump" } ] } ])",
         "AnimatorController asset 'M': transition 0: \"trigger\" expected the name of one of the controller's "
         "triggers",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": 3 } ])",
         "AnimatorController asset 'M': expected an array of layers, got a number", "/assets/0/layers"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [] } ])",
         "AnimatorController asset 'M': expected at least one layer of states", "/assets/0/layers"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ 3 ] } ])",
         "AnimatorController asset 'M': layer 0: expected { \"name\", \"states\", \"defaultState\" }, got a number",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "name": 1, "states": [ "A" ] } ] } ])",
         "AnimatorController asset 'M': layer 0: \"name\" expected a string, got a number", "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController",
                "layers": [ { "name": "B", "states": [ "A" ] }, { "name": "B", "states": [ "A" ] } ] } ])",
         "AnimatorController asset 'M': layer 1: a second layer named \"B\"", "/assets/0/layers/1"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "name": "B" } ] } ])",
         "AnimatorController asset 'M': layer 0: \"states\" expected a non-empty array of states (a name or { "
         "\"name\", "
         "\"length\" })",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ { "name": "A", "length": 0 } ] } ] } ])",
         "AnimatorController asset 'M': layer 0, state 0: \"length\" expected seconds above 0", "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ 3 ] } ] } ])",
         "AnimatorController asset 'M': layer 0, state 0: expected a state name or { \"name\", \"length\" }",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ { "name": "A", "loop": true } ] } ] } ])",
         "AnimatorController asset 'M': layer 0, state 0: unknown member \"loop\" (expected \"name\", \"length\")",
         "/assets/0/layers/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "triggers": [ "T", "T" ] } ])",
         "AnimatorController asset 'M': the trigger \"T\" is listed twice", "/assets/0/triggers/1"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "transitions": {} } ])",
         "AnimatorController asset 'M': expected an array of transitions, got an object", "/assets/0/transitions"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "transitions": [ 1 ] } ])",
         "AnimatorController asset 'M': transition 0: expected { \"layer\", \"from\", \"to\", \"trigger\", "
         "\"duration\" }, "
         "got a number",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "triggers": [ "T" ],
                "transitions": [ { "to": "A", "trigger": "T", "when": 1 } ] } ])",
         "AnimatorController asset 'M': transition 0: unknown member \"when\" (expected \"layer\", \"from\", \"to\", "
         "\"trigger\", \"duration\")",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "triggers": [ "T" ],
                "transitions": [ { "layer": 1, "to": "A", "trigger": "T" } ] } ])",
         "AnimatorController asset 'M': transition 0: \"layer\" expected the name or index of a layer",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "name": "Base", "states": [ "A" ] } ],
                "triggers": [ "T" ], "transitions": [ { "from": "X", "to": "A", "trigger": "T" } ] } ])",
         "AnimatorController asset 'M': transition 0: \"from\" expected the name of a state of layer \"Base\" or "
         "\"any\"",
         "/assets/0/transitions/0"},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "states": [ "A" ] } ], "triggers": [ "T" ],
                "transitions": [ { "to": "A", "trigger": "T", "duration": -1 } ] } ])",
         "AnimatorController asset 'M': transition 0: \"duration\" expected a normalised time, 0 or more",
         "/assets/0/transitions/0"},
    };
    for (const Case& c : cases) {
        // All rows fail at the same source lines, so the trace adds the row's JSON to each failure
        // to show which one it was.
        SCOPED_TRACE(c.assets);
        // A new world for every row keeps assets of an earlier row out of the emptiness check at
        // the end.
        engine::World world;
        const scene::LoadResult r = loadAssets(c.assets, world);
        // Exactly one error: a fault must not set off follow-up errors. This is an ASSERT because
        // the next lines read diagnostics[0]; when it fails, the whole test ends and the later
        // rows are not run.
        ASSERT_EQ(r.errorCount(), 1u) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
        EXPECT_EQ(r.diagnostics[0].message, c.message);
        EXPECT_EQ(r.diagnostics[0].path, c.path);
        // A faulty entry is dropped as a whole. The controller rows with sound layers and one bad
        // transition show that no partly read asset is stored.
        EXPECT_TRUE(scene::sceneAssets(world).all().empty());
    }
}

// Every fault of a controller is reported, in the order the entry is read: a layer's unknown
// members, its name, each state, its default state; then the triggers. Transitions are read only
// when all of that is sound, each reporting the first fault found in it.
TEST(PresentationAssets, AnimatorControllerReportsEveryFaultInReadingOrder) {
    struct Case {
        const char* assets;
        // The messages in the order expected, without the "AnimatorController asset 'M': " that
        // they share; the loop puts it in front.
        std::vector<std::string> messages;
    };
    // In the first row "defaultState" is written before "states", yet its error comes after
    // theirs: the reader sets the order, not the JSON. State 1 still counts as a second "A"
    // although state 0 is faulty itself, and the bad transition stays unreported. In the second
    // row transition 1 gives two messages, one for its unknown member and one for "from", while
    // the last transition, with its layer by name and "any" as source, is sound and gives none.
    const Case cases[] = {
        {R"([ { "name": "M", "type": "AnimatorController",
                "layers": [ { "name": 1, "speed": 2, "defaultState": "Z",
                              "states": [ { "name": "A", "loop": 1, "length": -1 }, "A" ] },
                            { "name": "B", "states": [ "C" ] }, { "name": "B", "states": [] } ],
                "triggers": [ "" ], "transitions": [ 1 ] } ])",
         {"layer 0: unknown member \"speed\" (expected \"name\", \"states\", \"defaultState\")",
          "layer 0: \"name\" expected a string, got a number",
          "layer 0, state 0: unknown member \"loop\" (expected \"name\", \"length\")",
          "layer 0, state 0: \"length\" expected seconds above 0", "layer 0, state 1: a second state named \"A\"",
          "layer 0: \"defaultState\" expected the name of one of its states", "layer 2: a second layer named \"B\"",
          "layer 2: \"states\" expected a non-empty array of states (a name or { \"name\", \"length\" })",
          "expected a trigger name (a non-empty string), got an empty string"}},
        {R"([ { "name": "M", "type": "AnimatorController", "layers": [ { "name": "Base", "states": [ "A", "B" ] } ],
                "triggers": [ "T" ],
                "transitions": [ 1, { "from": "Q", "to": "A", "trigger": "T", "when": 1 },
                                 { "layer": "Nope", "to": "A", "trigger": "T" }, { "to": "A", "trigger": "U" },
                                 { "to": "A", "trigger": "T", "duration": -1 }, { "from": "A", "to": "Z", "trigger": "T" },
                                 { "layer": "Base", "from": "any", "to": "B", "trigger": "T" } ] } ])",
         {"transition 0: expected { \"layer\", \"from\", \"to\", \"trigger\", \"duration\" }, got a number",
          "transition 1: unknown member \"when\" (expected \"layer\", \"from\", \"to\", \"trigger\", \"duration\")",
          "transition 1: \"from\" expected the name of a state of layer \"Base\" or \"any\"",
          "transition 2: \"layer\" expected the name or index of a layer",
          "transition 3: \"trigger\" expected the name of one of the controller's triggers",
          "transition 4: \"duration\" expected a normalised time, 0 or more",
          "transition 5: \"to\" expected the name of a state of layer \"Base\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        engine::World world;
        const scene::LoadResult r = loadAssets(c.assets, world);
        std::vector<std::string> got;
        // Diagnostics of any severity are collected, so an unexpected warning would fail the
        // comparison too.
        for (const auto& d : r.diagnostics) got.push_back(d.message);
        std::vector<std::string> want;
        for (const auto& m : c.messages) want.push_back("AnimatorController asset 'M': " + m);
        // Comparing the whole lists catches a missing, an extra and a misplaced message alike, and
        // a failure prints both lists.
        EXPECT_EQ(got, want);
        // One sound transition among faulty ones does not save the controller.
        EXPECT_TRUE(scene::sceneAssets(world).all().empty());
    }
}

}  // namespace
