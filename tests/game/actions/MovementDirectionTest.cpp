// MovementDirection: the movement's share along the object's own right and forward axes.
#include "game/actions/MovementDirection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec3;
using game::MovementDirection;
using testing_support::MachineFixture;

// The whole list is compared, so a renamed, added or moved field fails the test.
TEST(MovementDirection, FieldsInDeclarationOrder) {
    MachineFixture f;
    auto& a = f.add<MovementDirection>();
    EXPECT_EQ(testing_support::describeFields(a).names(), (std::vector<std::string>{"go", "horizontal", "vertical"}));
}

// Each case moves a turned object once along its own axes and expects the direction's components,
// then lets a frame pass without movement and expects zeros.
TEST(MovementDirection, SplitsMovementAlongOwnAxes) {
    struct Case {
        const char* name;
        float yaw;
        Vec3 localMove;  // in the object's own axes
        float horizontal, vertical;
    };
    // The results are shares of a unit direction, not distances: a move of 2 to the right gives 1,
    // and (1, 0, 1) gives 0.7071 on both axes. An upward move has no part on either axis and gives
    // 0 and 0.
    const std::vector<Case> cases = {
        {"along its right", 30.0f, {2, 0, 0}, 1.0f, 0.0f},
        {"backwards", 30.0f, {0, 0, -0.5f}, 0.0f, -1.0f},
        {"forwards, facing +X", 90.0f, {0, 0, 3}, 0.0f, 1.0f},
        {"diagonal", -45.0f, {1, 0, 1}, 0.70710677f, 0.70710677f},
        {"standing still", 10.0f, {0, 0, 0}, 0.0f, 0.0f},
        {"straight up", 0.0f, {0, 4, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MachineFixture f;
        engine::SceneObject* mover = f.object("Mover");
        mover->transform().setEulerAngles(Vec3(0, c.yaw, 0));
        // Starting away from the origin would expose a first movement measured from (0, 0, 0)
        // instead of from the object's position.
        mover->transform().setPosition(Vec3(5, 0, 5));
        auto& a = f.add<MovementDirection>();
        f.var("mover", fsm::VarKind::Object).set(fsm::ObjectRef(mover));
        // 7 lies outside the possible results, so even an expected 0 proves that the variable was
        // written.
        f.var("h", fsm::VarKind::Float).set(7.0f);
        f.var("v", fsm::VarKind::Float).set(7.0f);
        a.go = fsm::ObjectVar::named("mover");
        a.horizontal = fsm::FloatVar::named("h");
        a.vertical = fsm::FloatVar::named("v");
        f.begin();
        // The move comes after begin() and before the frame, so the action has a starting position
        // to measure from. Self space applies the yaw: at 90 degrees, a local (0, 0, 3) travels
        // along world +X and still counts as vertical 1.
        mover->transform().translate(c.localMove, engine::Space::Self);
        f.frame();
        EXPECT_NEAR(f.value<float>("h"), c.horizontal, 1e-5f) << c.name;
        EXPECT_NEAR(f.value<float>("v"), c.vertical, 1e-5f) << c.name;
        // Each update measures from the previous one.
        f.frame();
        EXPECT_NEAR(f.value<float>("h"), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(f.value<float>("v"), 0.0f, 1e-6f) << c.name;
    }
}

// The variable exists but holds no object. The seed of 7 must survive both frames, rather than
// being replaced by 0 as it is for an object standing still.
TEST(MovementDirection, NoObjectWritesNothing) {
    MachineFixture f;
    auto& a = f.add<MovementDirection>();
    f.var("mover", fsm::VarKind::Object);
    f.var("h", fsm::VarKind::Float).set(7.0f);
    a.go = fsm::ObjectVar::named("mover");
    a.horizontal = fsm::FloatVar::named("h");
    f.begin();
    f.frame(2);
    EXPECT_EQ(f.value<float>("h"), 7.0f);
}
