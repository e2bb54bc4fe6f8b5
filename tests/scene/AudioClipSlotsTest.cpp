// A slot of AudioPlayRandom's audioClips as a scene writes it: null is the empty slot a reset leaves
// (play --list shows the reset list as [null, null, null]) and plays the source's own clip; a slot
// that names no variable holds no clip and plays nothing; an asset name plays that clip as a one-shot.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Audio.h"
#include "engine/World.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

std::string sceneWithClips(const std::string& clipsField) {
    return R"({ "assets": [ { "name": "Own", "type": "AudioClip", "length": 1 },
                          { "name": "Hit", "type": "AudioClip", "length": 1 } ],
      "objects": [ { "name": "Speaker",
        "components": [ { "type": "AudioSource", "fields": { "clip": "Own" } } ],
        "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
          { "type": "AudioPlayRandom", "fields": { )" +
           clipsField + R"( } } ] } ] } ] } ] })";
}

struct SlotCase {
    const char* name;
    const char* fields;
    bool ownClip;  // the source's own clip plays
    int oneShots;
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class AudioClipSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(AudioClipSlots, PlayWhatTheSlotHolds) {
    const SlotCase& c = GetParam();
    engine::World world;
    const auto r = scene::loadSceneText(sceneWithClips(c.fields), "audio.json", testing_support::gameRegistry(), world);
    for (const auto& d : r.diagnostics) ADD_FAILURE() << d.format();
    ASSERT_TRUE(r.ok);
    world.step(0.02f);  // the machine starts and enters its state
    auto* source = world.find("Speaker")->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->ownClipPlaying(), c.ownClip) << c.name;
    EXPECT_EQ(source->oneShotsPlaying(), c.oneShots) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, AudioClipSlots,
    ::testing::Values(SlotCase{"LeftOutTheResetSlotsPlayTheOwnClip", "", true, 0},
                      SlotCase{"TheResetValueAsListedPlaysTheOwnClip",
                               R"("audioClips": [null, null, null], "weights": [1, 1, 1])", true, 0},
                      SlotCase{"NullPlaysTheOwnClip", R"("audioClips": [null], "weights": [1])", true, 0},
                      SlotCase{"NoVariablePlaysNothing", R"("audioClips": [{"var": ""}], "weights": [1])", false, 0},
                      SlotCase{"AClipPlaysAsAOneShot", R"("audioClips": ["Hit"], "weights": [1])", false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
