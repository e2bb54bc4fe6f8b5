/*
 * Checks vibration by following a request from the haptics service to the recorded Java calls and
 * on to the simulated vibrator. A test sets the platform and API level on the world's screen
 * before it first uses the service, asks for a vibration, then reads the world's Java bridge. The
 * calls show which Android route was taken and the vibrator's requests show what the phone would
 * do. All of this state belongs to the fixture's world, so every test starts afresh.
 */
#include "sdk/Haptics.h"

#include <gtest/gtest.h>

#include "engine/Vibrator.h"
#include "support/Fixture.h"

using engine::JavaBridge;
using engine::RuntimePlatform;
using sdk::Haptics;
using testing_support::MachineFixture;

namespace {

std::vector<std::string> callTexts(engine::World& w) {
    std::vector<std::string> out;
    for (const engine::JavaCall& c : JavaBridge::of(w).calls()) out.push_back(c.text());
    return out;
}

struct DeviceCase {
    const char* label;
    RuntimePlatform platform;
    int apiLevel;
    std::vector<std::string> calls;  // after initialise and one vibrate(85)
    const char* request;             // "" when the phone did not vibrate
};

class HapticsOnDevices : public testing::TestWithParam<DeviceCase> {};

// API level 26 goes through a one-shot effect, 25 passes the plain length, and the desktop makes
// no Java call at all. The whole call list is compared, so order and extra calls count.
TEST_P(HapticsOnDevices, VibrateForALength) {
    const DeviceCase& c = GetParam();
    MachineFixture f;
    f.world.screen().platform = c.platform;
    f.world.screen().androidApiLevel = c.apiLevel;
    Haptics& h = Haptics::of(f.world);
    h.initialise();
    // The expected lists hold one getSystemService call, so a repeated initialise must not add
    // another.
    h.initialise();
    h.vibrate(85);
    EXPECT_EQ(callTexts(f.world), c.calls);
    const engine::Vibrator* v = JavaBridge::of(f.world).vibrator();
    // Tests the first character: an empty request text means that no vibration is expected.
    if (*c.request) {
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->requests().size(), 1u);
        EXPECT_EQ(v->requests()[0].text(), c.request);
        // Holds on both routes, although below 26 no amplitude is passed in the call.
        EXPECT_EQ(v->requests()[0].amplitude, -1);
    } else {
        // The desktop may have no vibrator object at all, so null is checked before its requests
        // are read.
        EXPECT_TRUE(v == nullptr || v->requests().empty());
    }
    EXPECT_TRUE(f.world.log().entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HapticsOnDevices,
                         testing::Values(DeviceCase{"OneShotEffectFrom26",
                                                    RuntimePlatform::Android,
                                                    26,
                                                    {"Activity.getSystemService(\"vibrator\")",
                                                     "Activity.getApplicationContext()",
                                                     "VibrationEffect.createOneShot(85, -1)",
                                                     "Vibrator.vibrate(OneShot(85 ms, amplitude -1))"},
                                                    "vibrate 85 ms"},
                                         DeviceCase{"PlainLengthBelow26",
                                                    RuntimePlatform::Android,
                                                    25,
                                                    {"Activity.getSystemService(\"vibrator\")",
                                                     "Activity.getApplicationContext()", "Vibrator.vibrate(85)"},
                                                    "vibrate 85 ms"},
                                         DeviceCase{"NothingOnDesktop", RuntimePlatform::Desktop, 30, {}, ""}),
                         [](const testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.label); });

// Without an explicit initialise the first vibrate does the preparation, and the second reuses it:
// two vibrations, one service lookup.
TEST(Haptics, PreparedOnceAndOnFirstUse) {
    MachineFixture f;
    Haptics& h = Haptics::of(f.world);
    EXPECT_FALSE(h.initialised());
    h.vibrate(60);
    h.vibrate(125);
    EXPECT_TRUE(h.initialised());
    EXPECT_NE(h.activity(), nullptr);
    EXPECT_NE(h.context(), nullptr);
    EXPECT_NE(h.vibrationEffectClass(), nullptr);
    EXPECT_EQ(h.vibrator(), JavaBridge::of(f.world).vibrator());
    EXPECT_EQ(JavaBridge::of(f.world).callCount("Activity", "getSystemService"), 1);
    EXPECT_EQ(JavaBridge::of(f.world).callCount("Vibrator", "vibrate"), 2);
}

}  // namespace
