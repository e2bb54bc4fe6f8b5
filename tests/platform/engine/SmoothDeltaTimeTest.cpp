// The smoothed frame time is a clock of its own: it follows the scaled frame time slowly.
#include <gtest/gtest.h>

#include "engine/World.h"

namespace {
class Probe : public engine::Component {
public:
    static constexpr const char* kTypeName = "Probe";
    const char* typeName() const override { return kTypeName; }
    float seen = -1;
    void fixedUpdate() override { seen = world().time().smoothDeltaTime(); }
};
}  // namespace

TEST(SmoothDeltaTime, FollowsTheScaledFrameTimeExponentially) {
    engine::World w;
    EXPECT_EQ(w.time().smoothDeltaTime(), 0.0f);
    w.step(0.1f);
    EXPECT_FLOAT_EQ(w.time().smoothDeltaTime(), 0.1f);  // the first frame starts it at the frame time
    w.step(0.1f);
    EXPECT_FLOAT_EQ(w.time().smoothDeltaTime(), 0.1f);

    struct Step {
        float dt;
        float timeScale;
    };
    const Step steps[] = {{0.3f, 1}, {0.3f, 1}, {0.1f, 0.5f}, {0.2f, 0}, {0.05f, 2}};
    float expected = 0.1f;
    for (const Step& s : steps) {
        w.time().setTimeScale(s.timeScale);
        w.step(s.dt);
        expected = expected * 0.8f + s.dt * s.timeScale * 0.2f;
        EXPECT_FLOAT_EQ(w.time().deltaTime(), s.dt * s.timeScale);
        EXPECT_FLOAT_EQ(w.time().smoothDeltaTime(), expected);
        EXPECT_NE(w.time().smoothDeltaTime(), w.time().deltaTime());  // not the frame time itself
    }
}

TEST(SmoothDeltaTime, IsNotTheFixedStepInsideFixedSteps) {
    engine::World w;
    w.time().setFixedDeltaTime(0.02f);
    Probe* p = w.createObject("P")->addComponent<Probe>();
    w.step(0.1f);
    EXPECT_FLOAT_EQ(p->seen, 0.1f);
}
