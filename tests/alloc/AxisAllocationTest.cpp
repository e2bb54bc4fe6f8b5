// Once machines run, stepping them allocates nothing: holders are bound at initialise, the per-stay
// lists are reserved, and the axis actions read and write through bound storage only.
//
// This executable replaces the global operator new and delete with counting versions
// (CountingAllocator.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "alloc/AllocationCounter.h"

#include "engine/Animator.h"
#include "engine/Gui.h"
#include "game/actions/Input/GetAxisAdvanced.h"
#include "game/actions/Input/GetAxisVectorAdvanced.h"
#include "game/actions/Input/GetAxisVectorAdvancedIfBool.h"
#include "game/actions/Input/GetAxisVectorExtended.h"
#include "game/scripts/FPSCounter.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"

namespace {

using testing_support::MachineFixture;

// Builds one machine per owner with every axis action writing to variables named `prefix`+...
void addAxisMachine(MachineFixture& f, engine::SceneObject* on, const std::string& prefix,
                    engine::SceneObject* camera) {
    fsm::StatecraftFSM* host = on == f.owner ? f.host : f.addMachine(on, "Move");
    fsm::StateMachine& m = host->machine();
    fsm::State& s = m.states().empty() ? m.addState("Run") : *m.states().front();
    auto var = [&](const std::string& name, fsm::VarKind kind) {
        if (!m.variables().find(name)) m.variables().add(name, kind);
        return name;
    };

    auto& adv = static_cast<game::GetAxisVectorAdvanced&>(s.addAction(std::make_unique<game::GetAxisVectorAdvanced>()));
    adv.reset();
    adv.relativeTo = fsm::ObjectVar::named(var(prefix + "CameraObject", fsm::VarKind::Object));
    adv.storeVector = fsm::Vector3Var::named(var(prefix + "MovementVector", fsm::VarKind::Vector3));
    adv.storeMagnitude = fsm::FloatVar::named(var(prefix + "MovementMagnitude", fsm::VarKind::Float));
    adv.getRaw = fsm::BoolVar::named(var(prefix + "UseRawReadings", fsm::VarKind::Bool));
    adv.multiplier = fsm::FloatVar::named(var(prefix + "MaximumMoveSpeed", fsm::VarKind::Float));
    *m.variables().find(prefix + "CameraObject")->storage<fsm::ObjectRef>() = fsm::ObjectRef(camera);
    *m.variables().find(prefix + "MaximumMoveSpeed")->storage<float>() = 4.0f;

    auto& gated = static_cast<game::GetAxisVectorAdvancedIfBool&>(
        s.addAction(std::make_unique<game::GetAxisVectorAdvancedIfBool>()));
    gated.reset();
    gated.mobileInputActive = fsm::BoolVar(true);
    gated.IfBool = fsm::BoolVar::named(var(prefix + "MobileStickEnabled", fsm::VarKind::Bool));
    gated.horizontalAxisMobile = fsm::FloatVar::named(var(prefix + "MobileStickHorizontal", fsm::VarKind::Float));
    gated.verticalAxisMobile = fsm::FloatVar::named(var(prefix + "MobileStickVertical", fsm::VarKind::Float));
    gated.storeVector = fsm::Vector3Var::named(var(prefix + "MobileMovementVector", fsm::VarKind::Vector3));
    *m.variables().find(prefix + "MobileStickEnabled")->storage<bool>() = true;

    auto& ext = static_cast<game::GetAxisVectorExtended&>(s.addAction(std::make_unique<game::GetAxisVectorExtended>()));
    ext.reset();
    ext.horizontalAxis = fsm::StringVar::named(var(prefix + "HorizontalAxisName", fsm::VarKind::String));
    *m.variables().find(prefix + "HorizontalAxisName")->storage<std::string>() = "HorizontalAxisForTheLeftStick";
    ext.storeVector = fsm::Vector3Var::named(var(prefix + "ExtendedMovementVector", fsm::VarKind::Vector3));
    ext.storeMagnitude = fsm::FloatVar::named(var(prefix + "ExtendedMovementMagnitude", fsm::VarKind::Float));
    ext.storeAngle = fsm::FloatVar::named(var(prefix + "ExtendedStickAngleDegrees", fsm::VarKind::Float));

    auto& single = static_cast<game::GetAxisAdvanced&>(s.addAction(std::make_unique<game::GetAxisAdvanced>()));
    single.reset();
    single.axisName = fsm::StringVar(std::string("VerticalAxisOfTheRightStick"));
    single.invert = fsm::BoolVar::named(var(prefix + "InvertLookVertical", fsm::VarKind::Bool));
    single.getRaw = fsm::BoolVar(true);
    single.store = fsm::FloatVar::named(var(prefix + "LookVerticalReading", fsm::VarKind::Float));
}

}  // namespace

TEST(Allocation, RunningAxisMachinesAllocateNothingPerFrame) {
    MachineFixture f;
    engine::SceneObject* camera = f.object("MainCameraWithALongName");
    camera->transform().setEulerAngles(engine::Vec3(20, 30, 0));
    addAxisMachine(f, f.owner, "PlayerCharacterOne", camera);
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject* o = f.object("EnemyCharacterNumber" + std::to_string(i));
        addAxisMachine(f, o, "EnemyCharacter" + std::to_string(i), camera);
    }
    f.world.input().setAxis("Horizontal", 0.5f, 1.0f);
    f.world.input().setAxis("Vertical", -0.25f, -1.0f);
    f.world.input().setAxis("HorizontalAxisForTheLeftStick", 0.7f, 0.7f);
    f.world.input().setAxis("VerticalAxisOfTheRightStick", 0.3f, 0.3f);
    f.begin();
    f.frame();  // the first frame may settle lazily created state

    {
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            // Input changes between frames, as a player's stick would.
            f.world.input().setAxis("Horizontal", 0.01f * static_cast<float>(i), 1.0f);
            f.frame();
        }
        EXPECT_EQ(counter.count(), 0);
    }

    // The machines really ran: the outputs follow the input.
    fsm::StateMachine& m = f.machine();
    EXPECT_GT(*m.variables().find("PlayerCharacterOneMovementMagnitude")->storage<float>(), 0.0f);
    EXPECT_NEAR(*m.variables().find("PlayerCharacterOneLookVerticalReading")->storage<float>(), 1.0f, 1e-6f);
    EXPECT_NEAR(*m.variables().find("PlayerCharacterOneExtendedMovementMagnitude")->storage<float>(),
                std::sqrt(0.49f + 0.0625f), 1e-5f);
}

namespace {
// Switches its machine to the other state on every update.
class Toggle : public fsm::StateAction {
public:
    FSM_TYPE(Toggle)
    fsm::EventRef event;
    void describe(fsm::FieldVisitor& v) override { v.field("event", &event); }
    void update() override { sendEvent(event); }
};

// Adds a second state and an event that switches between it and the fixture's state both ways.
fsm::State& addToggledState(MachineFixture& f, const std::string& name, const std::string& event) {
    fsm::State& other = f.machine().addState(name);
    fsm::FsmEvent* toggle = f.machine().declareEvent(event);
    f.state->addTransition(toggle, &other);
    other.addTransition(toggle, f.state);
    return other;
}
}  // namespace

TEST(Allocation, SwitchingStatesEveryFrameAllocatesNothing) {
    // Two actions in each state, then a state of ten: more than a machine keeps inline.
    for (int extra : {0, 8}) {
        SCOPED_TRACE(extra);
        MachineFixture f;
        fsm::StateMachine& m = f.machine();
        fsm::State& other = addToggledState(f, "TheOtherStateWithALongName", "toggleBetweenTheTwoStates");
        m.variables().add("AxisReadingStoredHere", fsm::VarKind::Float);
        for (fsm::State* s : {f.state, &other}) {
            const int axes = s == &other ? 1 + extra : 1;
            for (int i = 0; i < axes; ++i) {
                auto& axis = f.add<game::GetAxisAdvanced>(s);
                axis.axisName = fsm::StringVar(std::string("HorizontalAxisForTheLeftStick"));
                axis.store = fsm::FloatVar::named("AxisReadingStoredHere");
            }
            auto& t = f.add<Toggle>(s);
            t.event = fsm::EventRef("toggleBetweenTheTwoStates");
        }
        f.world.input().setAxis("HorizontalAxisForTheLeftStick", 0.5f);
        f.begin();
        f.frame();
        const std::string before = m.activeStateName();
        {
            alloc_test::AllocationCounter counter;
            f.frame(100);
            EXPECT_EQ(counter.count(), 0);
        }
        EXPECT_EQ(m.activeStateName(), before);  // an even number of switches
        f.frame();
        EXPECT_NE(m.activeStateName(), before);
        EXPECT_EQ(*m.variables().find("AxisReadingStoredHere")->storage<float>(), 0.5f);
    }
}

// A state with more actions than a machine keeps inline: the room for its stay is made when the
// machine begins, so the first entry into it allocates nothing either.
TEST(Allocation, EnteringAStateOfManyActionsAllocatesNothing) {
    MachineFixture f;
    fsm::State& many = addToggledState(f, "Many", "toggle");
    for (int i = 0; i < 12; ++i) f.add<testing_support::CountingAction>(&many);
    for (fsm::State* s : {f.state, &many}) f.add<Toggle>(s).event = fsm::EventRef("toggle");
    f.begin();
    alloc_test::AllocationCounter counter;
    f.frame(5);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(f.machine().activeStateName(), "Many");
}

TEST(Allocation, FrameRateLabelAndAnimatorAllocateNothingPerFrame) {
    MachineFixture f;
    auto* counterObject = f.object("FrameRateCounterWithALongName");
    auto* fps = counterObject->addComponent<game::FPSCounter>();
    engine::AnimatorController controller("HeroAnimationController");
    controller.layers = {{"BaseLayerOfTheHero", {{"IdleStateOfTheHero", 1.0f}, {"RunStateOfTheHero", 0.5f}}, 0}};
    controller.triggers = {"JumpTriggerOfTheHero"};
    auto* animator = f.owner->addComponent<engine::Animator>();
    animator->controller = &controller;
    f.begin();
    f.frame(3);
    {
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            // The frame time wobbles, so the label's text changes now and then.
            f.world.step(i % 2 ? 0.02f : 0.01f);
            if (i == 50) animator->crossFade("RunStateOfTheHero", 0.5f, 0);
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_EQ(animator->currentStateName(0), "RunStateOfTheHero");
    ASSERT_EQ(engine::gui(f.world).labels().size(), 1u);
    EXPECT_EQ(engine::gui(f.world).labels()[0].text.rfind("FPS: ", 0), 0u);
    EXPECT_GT(fps->framesPerSecond(), 0);
}

TEST(Allocation, CounterSeesAllocations) {
    // Guards the test above: the replacement operator new is the one in use.
    alloc_test::AllocationCounter counter;
    auto* s = new std::string(64, 'x');
    delete s;
    EXPECT_GE(counter.count(), 1);
}
