// The frame-rate label: smoothing on the unscaled frame time, rounding half to even, the label's
// text, style and rectangle.
#include "game/scripts/FPSCounter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Gui.h"
#include "support/EffectRecorder.h"

namespace {

struct FpsWorld {
    engine::World world;
    game::FPSCounter* counter = world.createObject("Hud")->addComponent<game::FPSCounter>();
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

TEST(FPSCounter, ConvergesOnFiftyAtASteadyFiftyFramesPerSecond) {
    FpsWorld w;
    w.world.time().setTimeScale(0.25f);  // the unscaled time counts
    w.frames(300, 0.02f);
    EXPECT_NEAR(w.counter->smoothedDeltaTime(), 0.02f, 1e-6f);
    EXPECT_EQ(w.counter->framesPerSecond(), 50);
    const auto labels = engine::gui(w.world).labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "FPS: 50");
}

TEST(FPSCounter, ClosesAboutSixtyFivePercentOfAChangeWithinTenFrames) {
    FpsWorld w;
    w.frames(400, 0.02f);
    const float before = w.counter->smoothedDeltaTime();
    w.frames(10, 0.04f);
    const float closed = (w.counter->smoothedDeltaTime() - before) / (0.04f - before);
    EXPECT_NEAR(closed, 1.0f - std::pow(0.9f, 10.0f), 1e-4f);  // 0.6513
    // Each frame closes a tenth of the gap that is left.
    const float gap = 0.04f - w.counter->smoothedDeltaTime();
    w.frames(1, 0.04f);
    EXPECT_NEAR(0.04f - w.counter->smoothedDeltaTime(), gap * 0.9f, 1e-7f);
}

TEST(FPSCounter, RoundsHalvesToTheEvenNeighbour) {
    // A first frame of dt leaves the smoothed time at dt / 10: the rate shown is 10 / dt.
    struct Case {
        float dt;
        float rate;  // 1 / the smoothed time, as a float
        int want;
    };
    const Case cases[] = {{10.0f / 42.5f, 42.5f, 42},
                          {10.0f / 43.5f, 43.5f, 44},
                          {10.0f / 2.5f, 2.5f, 2},
                          {10.0f / 43.4f, 43.4000015f, 43},
                          {10.0f / 60.6f, 60.5999985f, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        FpsWorld w;
        w.frames(1, c.dt);
        EXPECT_EQ(1.0f / w.counter->smoothedDeltaTime(), c.rate);  // the halves are exact ties
        EXPECT_EQ(w.counter->framesPerSecond(), c.want);
    }
}

TEST(FPSCounter, DrawsItsLabelThirtyPixelsAboveTheBottomInWhiteLowerLeftSize24) {
    FpsWorld w;
    w.world.screen().setResolution(720, 1600, true);
    w.frames(1, 0.1f);
    const auto labels = engine::gui(w.world).labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "FPS: 100");
    EXPECT_EQ(labels[0].rect, (engine::Rect{10, 1570, 100, 20}));
    EXPECT_EQ(labels[0].style.alignment, engine::TextAnchor::LowerLeft);
    EXPECT_EQ(labels[0].style.fontSize, 24);
    EXPECT_EQ(labels[0].style.normal.textColor, (engine::Color{1, 1, 1, 1}));
}

TEST(FPSCounter, DrawsNothingBeforeAnyFrameTimeAndNotesOnlyChanges) {
    FpsWorld w;
    testing_support::EffectRecorder fx(w.world);
    w.frames(3, 0.0f);  // no time has passed: no rate to show, and no division by zero
    EXPECT_TRUE(engine::gui(w.world).labels().empty());
    EXPECT_EQ(w.counter->framesPerSecond(), 0);
    w.frames(200, 0.02f);
    const int changes = fx.count("gui: label");
    w.frames(50, 0.02f);  // steady: the text stays "FPS: 50"
    EXPECT_EQ(fx.count("gui: label"), changes);
    EXPECT_GT(changes, 1);
    EXPECT_EQ(fx.notes.back(), "gui: label \"FPS: 50\" at 10, 2370 (100 x 20)");
}

}  // namespace
