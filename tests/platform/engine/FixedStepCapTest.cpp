// Fixed steps catch up with scaled time, but by at most the maximum allowed time step per frame:
// what a frame holds beyond it is dropped and counted, so no setting can stall a frame.
#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

class FixedCounter : public engine::Component {
public:
    static constexpr const char* kTypeName = "FixedCounter";
    const char* typeName() const override { return kTypeName; }
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

struct Case {
    const char* name;
    float dt, timeScale, fixedDt, maximum;
    int frames;
    int steps;       // fixed steps over all frames
    double dropped;  // scaled seconds dropped
};

class FixedStepCap : public ::testing::TestWithParam<Case> {};

TEST_P(FixedStepCap, RunsWhatTheCapAllowsAndCountsTheRest) {
    const Case& c = GetParam();
    engine::World w;
    auto* counter = w.createObject("Clock")->addComponent<FixedCounter>();
    w.time().setFixedDeltaTime(c.fixedDt);
    w.time().setTimeScale(c.timeScale);
    w.time().setMaximumDeltaTime(c.maximum);
    for (int i = 0; i < c.frames; ++i) w.step(c.dt);
    EXPECT_EQ(counter->steps, c.steps);
    EXPECT_NEAR(w.time().droppedFixedTime(), c.dropped, 1e-4);
    EXPECT_NEAR(w.time().time(), c.frames * c.dt * c.timeScale, 1e-3) << "scaled time itself is not capped";
}

const Case kCases[] = {
    {"UnderTheCapNothingIsDropped", 0.1f, 1, 0.02f, 1.0f / 3, 10, 50, 0},
    {"AHugeFrameRunsOnlyTheCap", 10, 1, 0.02f, 1.0f / 3, 1, 16, 10 - 1.0 / 3},
    {"AHugeTimeScaleRunsOnlyTheCapEachFrame", 1.0f / 60, 100, 0.01f, 0.5f, 3, 150, 3 * (100.0 / 60 - 0.5)},
    {"ATinyStepIsBoundedPerFrame", 0.1f, 1, 0.0001f, 0.05f, 2, 1000, 2 * 0.05},
};

INSTANTIATE_TEST_SUITE_P(World, FixedStepCap, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
