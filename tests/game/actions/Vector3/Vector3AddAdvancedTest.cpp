// Vector3AddAdvanced: the addition, per second, and the phase it happens in.
#include "game/actions/Vector3/Vector3AddAdvanced.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec3;
using game::Vector3AddAdvanced;
using testing_support::MachineFixture;
using Selector = game::StatecraftActionsUtils::EveryFrameUpdateSelector;

TEST(Vector3AddAdvanced, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<Vector3AddAdvanced>();
    // The names are compared as an ordered vector, so a field that is renamed, moved, dropped or
    // added fails here, not just a missing one.
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"vector3Variable", "addVector", "everyFrame", "updateType", "perSecond"}));
    EXPECT_TRUE(a.vector3Variable.isUnset());
    EXPECT_TRUE(a.addVector.isNone());
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, Selector::OnUpdate);
    EXPECT_FALSE(a.perSecond);
}

TEST(Vector3AddAdvanced, AdditionsByPhase) {
    struct Case {
        const char* name;
        bool everyFrame;
        Selector updateType;
        bool perSecond;
        float dt;
        // The length of this list sets how many frames a row runs: three entries mean the check
        // after enter and then two frames.
        std::vector<Vec3> afterFrame;  // the variable after enter (first), then after each frame
        // Indexed together with afterFrame, so it needs at least as many entries.
        std::vector<bool> finished;    // after enter, then after each frame
    };
    const Vec3 start(1, 1, 1);
    // The rows all add (0, 2, 0) to (1, 1, 1), so a plain addition takes y from 1 to 3. Per
    // second, a 0.5 s frame adds 2 * 0.5 = 1 and y becomes 2. In the physics row a 0.04 s frame
    // holds two 0.02 s steps, each adding 2 * 0.02 = 0.04, which gives 1.08 and then 1.16.
    const std::vector<Case> cases = {
        {"once at the first update",
         false,
         Selector::OnUpdate,
         false,
         0.5f,
         {start, {1, 3, 1}, {1, 3, 1}},
         {false, true, true}},
        {"per second", false, Selector::OnUpdate, true, 0.5f, {start, {1, 2, 1}}, {false, true}},
        {"every update", true, Selector::OnUpdate, false, 0.5f, {start, {1, 3, 1}, {1, 5, 1}}, {false, false, false}},
        {"once in late update",
         false,
         Selector::OnLateUpdate,
         false,
         0.02f,
         {start, {1, 3, 1}, {1, 3, 1}},
         {false, true, true}},
        // No physics step in the first frame: no addition, and the update does not finish it.
        {"once in fixed update",
         false,
         Selector::OnFixedUpdate,
         false,
         0.01f,
         {start, start, {1, 3, 1}, {1, 3, 1}},
         {false, false, true, true}},
        {"every physics step, per step time",
         true,
         Selector::OnFixedUpdate,
         true,
         0.04f,
         {start, {1, 1.08f, 1}, {1, 1.16f, 1}},
         {false, false, false}},
        {"no phase named: finishes without adding",
         false,
         static_cast<Selector>(7),
         false,
         0.02f,
         {start, start},
         {false, true}},
    };
    for (const Case& c : cases) {
        MachineFixture f;
        f.dt = c.dt;
        // The rows' frame times are chosen against this step: 0.01 s is half a step, so the first
        // frame has none and the second completes one, while 0.04 s holds two.
        f.world.time().setFixedDeltaTime(0.02f);
        auto& a = f.add<Vector3AddAdvanced>();
        f.var("v", fsm::VarKind::Vector3).set(start);
        a.vector3Variable = fsm::Vector3Var::named("v");
        a.addVector = Vec3(0, 2, 0);
        a.everyFrame = c.everyFrame;
        a.updateType = c.updateType;
        a.perSecond = c.perSecond;
        f.begin();
        // The machine takes on a late or fixed update just when the action asks for that phase.
        // For the unnamed value 7 both checks expect false.
        EXPECT_EQ(f.machine().handlesLateUpdate(), c.updateType == Selector::OnLateUpdate) << c.name;
        EXPECT_EQ(f.machine().handlesFixedUpdate(), c.updateType == Selector::OnFixedUpdate) << c.name;
        for (std::size_t i = 0; i < c.afterFrame.size(); ++i) {
            // Step 0 looks at the state straight after begin(), before a frame has run, which is
            // why the first entry is the untouched start value.
            if (i > 0) f.frame();
            const Vec3 v = f.value<Vec3>("v");
            // A tolerance is needed because the per-step additions, such as 2 * 0.02f, are not
            // exact in float.
            EXPECT_NEAR(v.x, c.afterFrame[i].x, 1e-5f) << c.name << " step " << i;
            EXPECT_NEAR(v.y, c.afterFrame[i].y, 1e-5f) << c.name << " step " << i;
            EXPECT_NEAR(v.z, c.afterFrame[i].z, 1e-5f) << c.name << " step " << i;
            EXPECT_EQ(a.finished(), c.finished[i]) << c.name << " step " << i;
        }
    }
}
