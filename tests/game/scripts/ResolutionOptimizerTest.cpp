/*
 * Checks that OptimizeResolution sets the screen to a factor of the display size recorded at
 * start, on Android but not on desktop. The table-driven test prepares the screen, starts the
 * component, calls the operation and compares size, full-screen flag and warnings. Separate tests
 * cover repeated calls, a display size that changes later and the component's defaults.
 */
#include "game/scripts/ResolutionOptimizer.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using game::ResolutionOptimizer;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

struct Case {
    const char* label;
    engine::RuntimePlatform platform;
    int displayWidth, displayHeight;
    float factor;
    bool fullScreen;
    int width, height;    // the resolution afterwards
    const char* warning;  // "" when none
};

class ResolutionCases : public testing::TestWithParam<Case> {};

TEST_P(ResolutionCases, FactorOfTheNativeSize) {
    const Case& c = GetParam();
    // The expected warnings quote this object name, so it and the table must change together.
    MachineFixture f("Display");
    engine::Screen& screen = f.world.screen();
    screen.platform = c.platform;
    screen.displayWidth = c.displayWidth;
    screen.displayHeight = c.displayHeight;
    screen.resetToDisplay();
    // Puts the screen at its native size with the case's full-screen flag, which the operation has
    // to preserve. The screen is set up before the component exists because the native size is
    // recorded by the end of begin().
    screen.setResolution(c.displayWidth, c.displayHeight, c.fullScreen);
    auto* r = f.owner->addComponent<ResolutionOptimizer>();
    r->value = c.factor;
    f.begin();
    // The size is recorded on desktop as well, even though the resolution isn't changed there.
    EXPECT_EQ(r->recordedWidth(), c.displayWidth);
    EXPECT_EQ(r->recordedHeight(), c.displayHeight);
    r->OptimizeResolution();
    EXPECT_EQ(screen.width(), c.width);
    EXPECT_EQ(screen.height(), c.height);
    EXPECT_EQ(screen.fullScreen(), c.fullScreen);
    const auto warnings = logTexts(f.world, engine::LogLevel::Warning);
    if (*c.warning) {
        // Comparing the whole list also fails on a second warning, not just on a wrong text.
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    } else {
        EXPECT_TRUE(warnings.empty());
    }
}

constexpr auto Android = engine::RuntimePlatform::Android;
constexpr auto Desktop = engine::RuntimePlatform::Desktop;

// Exact halves round to the even number: 1081 * 0.5 = 540.5 gives 540, 1083 * 0.5 = 541.5 gives
// 542, and 2401 * 0.5 = 1200.5 gives 1200. A factor of 0.0004 yields 0.432 x 0.96, under one
// pixel, so the resolution stays and the warning shows the unrounded products.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionCases,
    testing::Values(
        Case{"Half", Android, 1080, 2400, 0.5f, true, 540, 1200, ""},
        Case{"HalfOfAnOddWidthGoesToEven", Android, 1081, 2400, 0.5f, true, 540, 1200, ""},
        Case{"HalfOf1083GoesUpToEven", Android, 1083, 2401, 0.5f, true, 542, 1200, ""},
        Case{"OneIsTheNativeSize", Android, 1080, 2400, 1.0f, true, 1080, 2400, ""},
        Case{"WindowedStaysWindowed", Android, 1080, 2400, 0.75f, false, 810, 1800, ""},
        Case{"DesktopUnchanged", Desktop, 1920, 1080, 0.5f, true, 1920, 1080, ""},
        Case{"ZeroLeavesTheResolution", Android, 1080, 2400, 0.0f, true, 1080, 2400,
             "ResolutionOptimizer on \"Display\": factor 0 gives 0 x 0 from 1080 x 2400; resolution left at 1080 x "
             "2400"},
        Case{"BelowOnePixelLeavesTheResolution", Android, 1080, 2400, 0.0004f, true, 1080, 2400,
             "ResolutionOptimizer on \"Display\": factor 0.0004 gives 0.432 x 0.96 from 1080 x 2400; resolution left "
             "at 1080 x 2400"},
        Case{"NegativeLeavesTheResolution", Android, 1080, 2400, -1.0f, true, 1080, 2400,
             "ResolutionOptimizer on \"Display\": factor -1 gives -1080 x -2400 from 1080 x 2400; resolution left at "
             "1080 x 2400"}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// Both calls scale the recorded size. Scaling the current size instead would leave 270 x 600 after
// the second call.
TEST(ResolutionOptimizer, CallsDoNotCompound) {
    MachineFixture f;
    auto* r = f.owner->addComponent<ResolutionOptimizer>();
    r->value = 0.5f;
    f.begin();
    r->OptimizeResolution();
    r->OptimizeResolution();
    EXPECT_EQ(f.world.screen().width(), 540);
    EXPECT_EQ(f.world.screen().height(), 1200);
}

TEST(ResolutionOptimizer, NativeSizeRecordedWhenCreated) {
    MachineFixture f;
    auto* r = f.owner->addComponent<ResolutionOptimizer>();
    r->value = 0.5f;
    f.begin();
    // Reading the display again at call time would give a width of 50 instead of 540.
    f.world.screen().displayWidth = 100;  // later changes do not count
    r->OptimizeResolution();
    EXPECT_EQ(f.world.screen().width(), 540);
}

TEST(ResolutionOptimizer, FieldsAndOperation) {
    ResolutionOptimizer r;
    // The default factor 0 is the value that leaves the resolution alone with a warning on
    // Android, so a scene has to set it.
    EXPECT_EQ(r.value, 0.0f);
    EXPECT_EQ(script_tests::fieldNames(r), std::vector<std::string>{"value"});
    EXPECT_NE(script_tests::operation("ResolutionOptimizer", "OptimizeResolution"), nullptr);
}

}  // namespace
