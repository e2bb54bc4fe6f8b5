// The motion actions together, as scenes/motion.json uses them: a player moved by stick input and
// a turret that turns to face it and reports when it is aimed.
#include <gtest/gtest.h>

#include "engine/MathOps.h"
#include "game/actions/Input/GetAxisVectorAdvanced.h"
#include "game/actions/Transform/GetDirectionBetweenGameObjects.h"
#include "game/actions/Transform/GetTransformVelocity.h"
#include "game/actions/Transform/SmoothLookAt2.h"
#include "game/actions/Transform/TranslateAdvanced.h"
#include "game/actions/Vector3/Vector3AddAdvanced.h"
#include "support/Fixture.h"

using engine::Vec3;
using testing_support::MachineFixture;

namespace {
// Finishes after a number of updates of each visit (a stand-in for a wait).
class HoldFor : public fsm::StateAction {
public:
    FSM_TYPE(HoldFor)
    int updates = 15;
    // Reloads the count on entry, so each visit to the state gets the full number of updates.
    void enter() override { left_ = updates; }
    void update() override {
        // With 15 the action finishes in the 15th update. A count of zero or less finishes in the
        // first one.
        if (--left_ <= 0) finish();
    }

private:
    int left_ = 0;
};
}  // namespace

// Two machines share one world. The player's turns stick input into movement, while the turret's
// switches between Tracking and Aimed. The loop scripts the stick in legs and counts how often the
// turret gets its aim, and the end checks compare the player's variables with where it really
// went.
TEST(MotionScenario, TurretAimsAtScriptedPlayer) {
    MachineFixture f("Player", "Move");
    f.dt = 1.0f / 60.0f;
    f.world.time().setFixedDeltaTime(0.02f);

    f.var("move", fsm::VarKind::Vector3);
    f.var("displacement", fsm::VarKind::Vector3);
    f.var("speed", fsm::VarKind::Float);
    f.var("heading", fsm::VarKind::Vector3);
    // Writes "move", which the translation and the running sum below both read, so it is added
    // ahead of them.
    auto& axes = f.add<game::GetAxisVectorAdvanced>();
    // Full stick gives a speed of 3 units per second, and the last leg's 0.5 gives the 1.5
    // expected at the end.
    axes.multiplier = 3.0f;
    axes.storeVector = fsm::Vector3Var::named("move");
    auto& move = f.add<game::TranslateAdvanced>();
    move.everyFrame = true;
    move.vector = fsm::Vector3Var::named("move");
    move.space = engine::Space::World;
    auto& add = f.add<game::Vector3AddAdvanced>();
    // Sums the same vector that moves the player, scaled per second, so it must end up equal to
    // the player's position.
    add.vector3Variable = fsm::Vector3Var::named("displacement");
    add.addVector = fsm::Vector3Var::named("move");
    add.everyFrame = true;
    add.perSecond = true;
    auto& velocity = f.add<game::GetTransformVelocity>();
    velocity.storeMagnitude = fsm::FloatVar::named("speed");
    velocity.storeDirection = fsm::Vector3Var::named("heading");
    velocity.updateType = game::GetTransformVelocity::UpdateType::OnLateUpdate;

    engine::SceneObject* turret = f.object("Turret");
    turret->transform().setPosition(Vec3(6, 0, 8));
    // Yaw 180 faces -Z, while a player at the origin lies along (-6, 0, -8). The turret therefore
    // starts about 37 degrees off and has to turn before it can report.
    turret->transform().setEulerAngles(Vec3(0, 180, 0));
    fsm::StateMachine& aim = f.addMachine(turret, "Aim")->machine();
    fsm::State& tracking = aim.addState("Tracking");
    fsm::State& aimed = aim.addState("Aimed");
    tracking.addTransition(aim.declareEvent("aimed"), &aimed);
    fsm::Variable* player = aim.variables().add("player", fsm::VarKind::Object);
    // The turret reaches the player through this variable, which both of its states read.
    player->set(fsm::ObjectRef(f.owner));
    aim.variables().add("distance", fsm::VarKind::Float);
    auto& look = f.add<game::SmoothLookAt2>(&tracking);
    look.targetObject = fsm::ObjectVar::named("player");
    // In degrees. It is the same limit that the loop checks when Aimed is entered.
    look.finishTolerance = 2.0f;
    look.finishEvent = fsm::EventRef("aimed");
    auto& measure = f.add<game::GetDirectionBetweenGameObjects>(&aimed);
    measure.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    measure.gameObject.gameObject = fsm::ObjectVar::named("player");
    measure.target = {};
    measure.normalize = false;
    measure.distance = fsm::FloatVar::named("distance");
    // Holds the turret in Aimed for 15 updates, then it tracks again.
    f.add<HoldFor>(&aimed);
    aimed.addTransition(fsm::events(f.world).finished(), &tracking);

    struct Leg {
        int untilFrame;
        float h, v;
    };
    // untilFrame is a running total and is exclusive: the first leg covers frames 0 to 49, and the
    // stick rests during frames 140 to 184.
    const Leg legs[] = {{50, 1, 0}, {100, 0, 1}, {140, -1, 0.5f}, {185, 0, 0}, {200, 0.5f, 0}};
    f.begin();
    int aims = 0;
    bool aimedDuringStop = false;
    bool wasAimed = false;
    int frame = 0;
    for (const Leg& leg : legs) {
        f.world.input().setAxis("Horizontal", leg.h);
        f.world.input().setAxis("Vertical", leg.v);
        // frame is declared outside the legs and keeps counting across them, so each leg picks up
        // where the last one ended.
        for (; frame < leg.untilFrame; ++frame) {
            f.frame();
            const bool isAimed = aim.activeStateName() == "Aimed";
            // True only in the frame where Aimed is entered. Later frames of the visit are skipped
            // because the turret no longer turns there while the player may move on.
            if (isAimed && !wasAimed) {
                ++aims;
                aimedDuringStop = aimedDuringStop || (frame >= 140 && frame < 185);
                // Raised within the tolerance: the turret's forward is within 2 degrees of the player.
                const Vec3 toPlayer = f.owner->transform().position() - turret->transform().position();
                EXPECT_LE(engine::angle(toPlayer, turret->transform().forward()), 2.0f) << "frame " << frame;
            }
            wasAimed = isAimed;
        }
    }
    // A second aim proves that the turret went back to Tracking after the hold and found the
    // player again.
    EXPECT_GE(aims, 2);
    EXPECT_TRUE(aimedDuringStop);
    const Vec3 p = f.owner->transform().position();
    const Vec3 d = f.value<Vec3>("displacement");
    EXPECT_NEAR(d.x, p.x, 1e-4f);
    EXPECT_NEAR(d.z, p.z, 1e-4f);
    // The last leg has h 0.5 and v 0, so the speed is 0.5 * 3 = 1.5 and the heading is +X.
    EXPECT_FLOAT_EQ(f.value<float>("speed"), 1.5f);
    EXPECT_NEAR(f.value<Vec3>("heading").x, 1.0f, 1e-5f);
    EXPECT_GT(aim.variables().find("distance")->storage<float>()[0], 0.0f);
}
