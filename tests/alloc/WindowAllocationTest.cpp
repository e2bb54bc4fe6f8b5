// The live window's input each frame: its keys, mouse and sticks become one axes step that goes
// through the script's door. Once the first frame has named the axes, taking a frame's input
// allocates nothing. Driven without a display through SDL's dummy video driver.
//
// This executable replaces the global operator new and delete with counting versions
// (CountingAllocator.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "alloc/AllocationCounter.h"

#include "engine/World.h"
#include "scene/load/Script.h"
#include "scene/player/Svg.h"
#include "scene/player/Window.h"

namespace {

// Runs each step the window makes, as the player's session does.
struct Runner : scene::ScriptHost, scene::StepSink {
    explicit Runner(engine::World& w) : world(w) {}
    engine::World& world;
    long steps = 0;
    void run(const scene::Step& step) override {
        ++steps;
        scene::runStep(step, world, *this);
    }
    void loadScene(const std::string&) override {}
    void quit() override {}
};

}  // namespace

TEST(Allocation, TheWindowsInputEachFrameAllocatesNothing) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    player::Window window;
    if (const std::string err = window.open("allocation", 1.0 / 60, nullptr); !err.empty()) GTEST_SKIP() << err;
    scene::WindowSettings settings;
    settings.moveX = "Walk sideways";  // longer than a string holds without the heap
    window.use(settings);
    engine::World world;
    player::PathRecorder paths;
    Runner runner(world);
    window.pushKey("D", true);  // held: the axis ramps up frame by frame
    ASSERT_TRUE(window.takeInput(world, paths, runner));
    const float first = world.input().getAxis("Walk sideways");
    long allocations = 0;
    bool took = true;
    {
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 20; ++i) took = window.takeInput(world, paths, runner) && took;
        allocations = counter.count();
    }
    EXPECT_TRUE(took);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(runner.steps, 21);
    // The steps did their work: the held key moved the axis on.
    EXPECT_GT(world.input().getAxis("Walk sideways"), first);
    EXPECT_EQ(world.input().getAxisRaw("Walk sideways"), 1.0f);
}
