/*
 * Drives the screen settings of a simulated phone and reads them back in two ways: as the captured
 * state section and as the notes sent to effect sinks. The section is missing until a setter has
 * been called, so the emptiness check must come first.
 */
#include "engine/Screen.h"

#include <gtest/gtest.h>

#include "engine/World.h"
#include "support/Fixture.h"
#include "support/StateCapture.h"

using testing_support::captureService;
using testing_support::MachineFixture;
using testing_support::serviceSections;

namespace {

TEST(Screen, ReportedOnceTheGameChangesASetting) {
    MachineFixture f;
    EXPECT_TRUE(serviceSections(f.world).empty());
    f.world.screen().setSleepTimeout(engine::Screen::kNeverSleep);
    f.world.screen().setResolution(540, 1200, true);
    ASSERT_EQ(serviceSections(f.world), std::vector<std::string>{"screen"});
    const auto w = captureService(f.world, "screen");
    EXPECT_EQ(w.at("platform"), "android");
    EXPECT_EQ(w.at("androidApiLevel"), "30");
    // The display keeps its own size when the game picks another resolution, so the two entries
    // differ after the call.
    EXPECT_EQ(w.at("display"), "1080 x 2400");
    EXPECT_EQ(w.at("resolution"), "540 x 1200");
    EXPECT_EQ(w.at("fullScreen"), "true");
    EXPECT_EQ(w.at("sleepTimeout"), "never");
}

TEST(Screen, SettingsAreNotedInWords) {
    MachineFixture f;
    std::vector<std::string> notes;
    // The sink goes in before the first setter. Each of the three calls then adds one note, in
    // call order.
    f.world.effects().addSink([&](const engine::Effect& e) { notes.push_back(std::string(e.text)); });
    f.world.screen().setSleepTimeout(engine::Screen::kNeverSleep);
    f.world.screen().setResolution(540, 1200, true);
    f.world.screen().setResolution(800, 600, false);
    EXPECT_EQ(notes, (std::vector<std::string>{"screen sleep: never", "resolution 540 x 1200 full-screen",
                                               "resolution 800 x 600 windowed"}));
}

}  // namespace
