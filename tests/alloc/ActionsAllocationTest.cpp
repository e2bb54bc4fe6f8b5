// Once machines run, the per-frame actions of every category allocate nothing per frame: motion,
// world queries, logic, events, timers and arrays. (The axis actions have their own test.)
//
// This executable replaces the global operator new and delete with counting versions
// (CountingAllocator.cpp).
#include <gtest/gtest.h>

#include <string>

#include "alloc/AllocationCounter.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "game/actions/Array/ArrayGetMinMax.h"
#include "game/actions/FloatToTime.h"
#include "game/actions/FloatToTime2.h"
#include "game/actions/GameObject/ActivateGameObjectChildByName.h"
#include "game/actions/GameObject/ActivateGameObjectIfBool.h"
#include "game/actions/GameObject/FindClosest2.h"
#include "game/actions/GameObject/GetChildCountAdvanced.h"
#include "game/actions/Logic/BoolMultiCondition.h"
#include "game/actions/Logic/FloatSwitchSetFloat.h"
#include "game/actions/MovementDirection.h"
#include "game/actions/Physics/ControllerIsGroundedIfBool.h"
#include "game/actions/StateMachine/AddToFsmIntIfBool.h"
#include "game/actions/StateMachine/SendEventByNameIfBool.h"
#include "game/actions/StateMachine/SendEvents.h"
#include "game/actions/Time/CountdownTimer.h"
#include "game/actions/Time/GetTimeSpanBetweenDates.h"
#include "game/actions/Transform/GetDirectionBetweenGameObjects.h"
#include "game/actions/Transform/GetGameObjectScreenPosition.h"
#include "game/actions/Transform/GetTransformVelocity.h"
#include "game/actions/Transform/RotateAdvanced.h"
#include "game/actions/Transform/SmoothLookAt2.h"
#include "game/actions/Transform/TranslateAdvanced.h"
#include "game/actions/Vector2/Vector2SmoothDamp.h"
#include "game/actions/Vector3/Vector3AddAdvanced.h"
#include "scene/player/Coverage.h"
#include "support/Fixture.h"

namespace {

using engine::Vec3;
using fsm::VarKind;
using testing_support::MachineFixture;

// The world: a player (owner of the machines) with a character controller standing on a box,
// an enemy to look at and to find, a camera tagged MainCamera, and a parent with three children.
struct ActionWorld {
    // Every object and machine below lives in this fixture's world. It is the first member, so it
    // is ready before the constructor body uses it and is destroyed last.
    MachineFixture f{"Player"};
    // Plain pointers that the constructor fills before the builder methods run. The tests read
    // enemy and controller again later, so these must stay valid as long as the fixture does.
    engine::SceneObject* enemy = nullptr;
    engine::SceneObject* parent = nullptr;
    engine::CharacterController* controller = nullptr;
    // Puts one more machine on the player and gives it a single state, Run. Machine names must
    // differ, because find() stops at the first machine with a matching name.
    fsm::State* state(const char* machine) {
        fsm::StatecraftFSM* host = f.addMachine(f.owner, machine);
        return &host->machine().addState("Run");
    }
    // Finds or creates: a second call with the same name returns the existing variable and ignores
    // `kind`. logic() relies on this when it asks for "health" twice, first to name it for the
    // switch and then to write 200 into it.
    fsm::Variable& var(fsm::State* s, const std::string& name, VarKind kind) {
        fsm::VariableSet& vars = s->machine().variables();
        if (fsm::Variable* v = vars.find(name)) return *v;
        return *vars.add(name, kind);
    }
    template <class A>
    A& add(fsm::State* s) {
        A& a = s->add<A>();
        // Comes before the caller fills in the fields, so nothing reset() sets can overwrite them.
        // Fields a builder leaves alone keep what reset() gave them.
        a.reset();
        return a;
    }

    // Builds the scene first and the machines second. The builders wrap `enemy` and `parent` in
    // object references as they run, so the five calls at the end cannot move above the lines that
    // set those pointers.
    ActionWorld() {
        f.dt = 0.02f;
        f.owner->transform().setPosition(Vec3(0, 1, 0));
        controller = f.owner->addComponent<engine::CharacterController>();
        engine::SceneObject* ground = f.object("Ground");
        // One unit high and centred at y = -0.5, the box has its top at y = 0 and reaches 10 units
        // each way from the origin, under the player placed at (0, 1, 0).
        ground->addComponent<engine::BoxCollider>()->size = Vec3(20, 1, 20);
        ground->transform().setPosition(Vec3(0, -0.5f, 0));
        // At 24 characters the name is too long for the inline buffer of the common std::string
        // implementations, so a string copy of it made during a counted frame would reach the heap
        // and be counted.
        enemy = f.object("EnemyWithAFairlyLongName");
        // The only object with this tag, so the tag search in queries() has one possible answer
        // and the test can compare the result with this pointer.
        enemy->setTag("Enemy");
        enemy->setLayer(1);  // the nearest search leaves out the Default layer
        enemy->transform().setPosition(Vec3(4, 0, 6));
        enemy->addComponent<engine::MeshRenderer>();
        engine::SceneObject* cam = f.object("MainCameraObject");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        cam->transform().setPosition(Vec3(0, 5, -10));
        parent = f.object("ParentOfThree");
        // Makes ChildNumber0 to ChildNumber2. The first test expects a child count of 3, and
        // queries() activates the last two by name, so the names and the number must stay in step
        // with both.
        for (int i = 0; i < 3; ++i) f.object("ChildNumber" + std::to_string(i), parent);
        motion();
        queries();
        logic();
        events();
        timers();
    }

    // Nine actions share one state that has no transitions, so the machine stays in Run and the
    // actions keep their stay through all the frames.
    void motion() {
        fsm::State* s = state("Motion");
        auto& rotate = add<game::RotateAdvanced>(s);
        rotate.yAngle = fsm::FloatVar(45.0f);
        auto& look = add<game::SmoothLookAt2>(s);
        look.targetObject = fsm::ObjectVar(fsm::ObjectRef(enemy));
        auto& velocity = add<game::GetTransformVelocity>(s);
        // The usual way to wire an output here: var() makes sure the variable exists in this
        // machine, and the action then refers to it by name only.
        velocity.storeDirection = fsm::Vector3Var::named(var(s, "velocityDirection", VarKind::Vector3).name());
        velocity.storeMagnitude = fsm::FloatVar::named(var(s, "speed", VarKind::Float).name());
        auto& direction = add<game::GetDirectionBetweenGameObjects>(s);
        direction.target = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(enemy))};
        direction.direction = fsm::Vector3Var::named(var(s, "toEnemy", VarKind::Vector3).name());
        direction.everyFrame = true;
        auto& screen = add<game::GetGameObjectScreenPosition>(s);
        screen.v2Result = fsm::Vector2Var::named(var(s, "onScreen", VarKind::Vector2).name());
        screen.everyFrame = true;
        auto& translate = add<game::TranslateAdvanced>(s);
        translate.z = fsm::FloatVar(1.0f);
        translate.everyFrame = true;
        auto& damp = add<game::Vector2SmoothDamp>(s);
        damp.current = fsm::Vector2Var::named(var(s, "eased", VarKind::Vector2).name());
        damp.target = fsm::Vector2Var(engine::Vec2(10, 5));
        auto& addVector = add<game::Vector3AddAdvanced>(s);
        addVector.vector3Variable = fsm::Vector3Var::named(var(s, "sum", VarKind::Vector3).name());
        // Adds 1 to sum.x each frame. After 2 warm-up frames and 100 counted ones the total has
        // passed 100, which the first test uses as proof that the action ran in each frame.
        addVector.addVector = fsm::Vector3Var(Vec3(1, 0, 0));
        addVector.everyFrame = true;
        auto& movement = add<game::MovementDirection>(s);
        movement.go = fsm::ObjectVar(fsm::ObjectRef(f.owner));
        movement.horizontal = fsm::FloatVar::named(var(s, "sideways", VarKind::Float).name());
        movement.vertical = fsm::FloatVar::named(var(s, "ahead", VarKind::Float).name());
    }

    void queries() {
        fsm::State* s = state("Queries");
        auto& closest = add<game::FindClosest2>(s);
        closest.withTag = fsm::StringVar(std::string("Enemy"));
        closest.storeObject = fsm::ObjectVar::named(var(s, "nearestEnemy", VarKind::Object).name());
        closest.storeDistance = fsm::FloatVar::named(var(s, "nearestDistance", VarKind::Float).name());
        closest.mustBeVisible = fsm::BoolVar(true);
        closest.everyFrame = true;
        auto& count = add<game::GetChildCountAdvanced>(s);
        // SpecifyObject points the action at the parent. The machine's own owner is the player,
        // which has none of the three children.
        count.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(parent))};
        count.storeResult = fsm::IntVar::named(var(s, "children", VarKind::Int).name());
        count.everyFrame = true;
        auto& activate = add<game::ActivateGameObjectIfBool>(s);
        activate.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(parent))};
        activate.activate = fsm::BoolVar(true);
        activate.IfBool = fsm::BoolVar(true);
        activate.everyFrame = true;
        auto& byName = add<game::ActivateGameObjectChildByName>(s);
        byName.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(parent))};
        byName.names = {fsm::StringVar(std::string("ChildNumber1")), fsm::StringVar(std::string("ChildNumber2"))};
        byName.activate = fsm::BoolVar(true);
        byName.everyFrame = true;
        auto& grounded = add<game::ControllerIsGroundedIfBool>(s);
        grounded.storeResult = fsm::BoolVar::named(var(s, "grounded", VarKind::Bool).name());
        grounded.IfBool = fsm::BoolVar(true);
        grounded.everyFrame = true;
        auto& minMax = add<game::ArrayGetMinMax>(s);
        fsm::Variable& scores = var(s, "scoresOfTheRound", VarKind::Array);
        // var() sets only the variable's own kind, Array. The element kind is set here and has to
        // agree with the float values below and with the Float variables that receive the results.
        scores.elementKind = VarKind::Float;
        // The largest value is 9 and the smallest is 1. The first test checks bestScore against 9,
        // so a change here needs a change there.
        scores.elements() = {3.0f, 9.0f, 1.0f, 7.0f};
        minMax.array = fsm::ArrayVar::named("scoresOfTheRound");
        minMax.maximumValue = fsm::AnyVar::named(var(s, "bestScore", VarKind::Float).name());
        minMax.minimumValue = fsm::AnyVar::named(var(s, "worstScore", VarKind::Float).name());
        minMax.maximumValueIndex = fsm::IntVar::named(var(s, "bestIndex", VarKind::Int).name());
        minMax.everyFrame = true;
    }

    void logic() {
        fsm::State* s = state("Logic");
        auto& multi = add<game::BoolMultiCondition>(s);
        // Each entry pairs with the condition at the same index: doorOpen with false, and the
        // constant true with true. Both lists must keep the same length.
        multi.booleans = {fsm::BoolVar::named(var(s, "doorOpen", VarKind::Bool).name()), fsm::BoolVar(true)};
        multi.conditions = {fsm::BoolVar(false), fsm::BoolVar(true)};
        multi.result = fsm::BoolVar::named(var(s, "allMet", VarKind::Bool).name());
        multi.passEvent = fsm::EventRef("conditionsMetForTheDoor");
        multi.everyFrame = true;
        auto& floatSwitch = add<game::FloatSwitchSetFloat>(s);
        floatSwitch.floatVariable = fsm::FloatVar::named(var(s, "health", VarKind::Float).name());
        // Limits and results pair by index, with the limits rising. A health of 40 is not below 10
        // but is below 50, so it gives 0.5; 200 is below none of them and gives no match.
        floatSwitch.lessThan = {fsm::FloatVar(10.0f), fsm::FloatVar(50.0f), fsm::FloatVar(100.0f)};
        floatSwitch.setFloatValue = {fsm::FloatVar(0.1f), fsm::FloatVar(0.5f), fsm::FloatVar(1.0f)};
        floatSwitch.Result = fsm::FloatVar::named(var(s, "healthBand", VarKind::Float).name());
        floatSwitch.everyFrame = true;
        *var(s, "health", VarKind::Float).storage<float>() = 200.0f;  // a match finishes the switch
        // Declared, but no transition in this machine uses it, so sending it cannot take the
        // machine out of Run.
        s->machine().declareEvent("conditionsMetForTheDoor");
    }

    void events() {
        // Events sent every frame to a machine that has no transition on them.
        fsm::State* target = state("Listener");
        // The listener is built first, with its event and its counter, because the Events machine
        // reaches all three by name through plain strings. A name changed here must be changed
        // below too.
        target->machine().declareEvent("pingFromAnotherMachine");
        var(target, "counter", VarKind::Int);
        fsm::State* s = state("Events");
        auto& addInt = add<game::AddToFsmIntIfBool>(s);
        // All the machines sit on the player, so the owner together with the machine name
        // "Listener" is enough to reach the other machine.
        addInt.gameObject = {fsm::OwnerTarget::UseOwner, {}};
        addInt.fsmName = fsm::StringVar(std::string("Listener"));
        addInt.variableName = fsm::StringVar(std::string("counter"));
        // One is added per frame, so the listener's counter doubles as a frame count, and the
        // first test expects it to be at least 100.
        addInt.add = fsm::IntVar(1);
        addInt.IfBool = fsm::BoolVar(true);
        addInt.everyFrame = true;
        auto& byName = add<game::SendEventByNameIfBool>(s);
        byName.eventTarget.target = fsm::EventTargetKind::SceneObjectMachines;
        byName.eventTarget.gameObject = {fsm::OwnerTarget::UseOwner, {}};
        byName.eventTarget.fsmName = fsm::StringVar(std::string("Listener"));
        byName.sendEvent = fsm::StringVar(std::string("pingFromAnotherMachine"));
        byName.IfBool = fsm::BoolVar(true);
        byName.everyFrame = true;
        // A second sender of the same event, which takes a list of objects instead of one target,
        // so the listener is sent the event by two different routes.
        auto& many = add<game::SendEvents>(s);
        many.eventTarget = fsm::EventTargetKind::SceneObjectMachines;
        many.gameObjects = {fsm::ObjectVar(fsm::ObjectRef(f.owner))};
        many.FSMName = fsm::StringVar(std::string("Listener"));
        many.sendEvent = fsm::EventRef("pingFromAnotherMachine");
        many.everyFrame = true;
    }

    void timers() {
        fsm::State* s = state("Timers");
        auto& countdown = add<game::CountdownTimer>(s);
        // Far longer than the test runs: about a hundred frames at 0.02 s come to some two
        // seconds. The countdown therefore never ends during the counted frames.
        countdown.time = fsm::FloatVar(1000.0f);
        countdown.storeValue = fsm::FloatVar::named(var(s, "remaining", VarKind::Float).name());
        auto& span = add<game::GetTimeSpanBetweenDates>(s);
        span.startDate = fsm::StringVar(std::string("2026-01-01 08:00:00"));
        // The end of the span comes from a variable, filled in below, while the start is a
        // constant. Both texts must follow dateFormat.
        span.endDate = fsm::StringVar::named(var(s, "now", VarKind::String).name());
        span.dateFormat = fsm::StringVar(std::string("yyyy-MM-dd HH:mm:ss"));
        span.getSpanInfo = game::GetTimeSpanBetweenDates::TimeSpanInfo::TotalHours;
        span.storeValue = fsm::FloatVar::named(var(s, "hoursPassed", VarKind::Float).name());
        span.everyFrame = true;
        *var(s, "now", VarKind::String).storage<std::string>() = "2026-03-04 20:30:00";
        auto& clock = add<game::FloatToTime>(s);
        clock.time = fsm::FloatVar::named(var(s, "elapsed", VarKind::Float).name());
        clock.timeString = fsm::StringVar::named(var(s, "clockText", VarKind::String).name());
        auto& clock2 = add<game::FloatToTime2>(s);
        // Names the variable directly without var(), so it depends on the FloatToTime lines above
        // having created "elapsed". Both clocks read that one variable, which the tests change
        // between frames.
        clock2.time = fsm::FloatVar::named("elapsed");
        clock2.timeString = fsm::StringVar::named(var(s, "clockText2", VarKind::String).name());
    }

    // Looks a variable up by machine name, then by its own name. Callers use the result without a
    // null check, so both names must match the builders exactly. The tests also call it while
    // allocations are being counted, so the lookup itself must not allocate.
    fsm::Variable* find(const char* machine, const char* name) {
        for (fsm::StateMachine* m : fsm::runtime(f.world).machines())
            if (m->name() == machine) return m->variables().find(name);
        return nullptr;
    }
};

}  // namespace

// Warms the world up, counts over 100 frames, and then checks the results, since a count of zero
// would also come from actions that did nothing.
TEST(Allocation, RunningActionsOfEveryCategoryAllocateNothingPerFrame) {
    ActionWorld w;
    w.f.begin();
    w.f.frame(2);  // the first frames may settle lazily created state

    {
        // Counting starts here at zero and stops at the end of this block, which keeps building
        // the world and the later checks out of the count.
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            // Values change between frames, as a game's would.
            *w.find("Timers", "elapsed")->storage<float>() = 61.5f + static_cast<float>(i);
            *w.find("Logic", "health")->storage<float>() = 200.0f + static_cast<float>(i);  // above every band
            // Done before the frame, so the grounded check in that frame follows a fresh downward
            // move against the box.
            w.controller->move(Vec3(0, -0.05f, 0));                                         // stays on the ground
            w.f.frame();
        }
        EXPECT_EQ(counter.count(), 0);
    }

    // The actions really ran.
    EXPECT_GE(w.find("Motion", "sum")->storage<Vec3>()->x, 100.0f) << "added every frame";
    EXPECT_EQ(w.find("Queries", "nearestEnemy")->storage<fsm::ObjectRef>()->get(), w.enemy);
    EXPECT_EQ(*w.find("Queries", "children")->storage<std::int32_t>(), 3);
    EXPECT_TRUE(*w.find("Queries", "grounded")->storage<bool>());
    EXPECT_EQ(*w.find("Queries", "bestScore")->storage<float>(), 9.0f);
    *w.find("Logic", "health")->storage<float>() = 40.0f;  // the switch matched nothing so far
    // The switch gets one more frame to see 40. It can still react only because no earlier value
    // matched and finished it, so the 0.5 expected next also shows that it was running all along.
    w.f.frame();
    EXPECT_EQ(*w.find("Logic", "healthBand")->storage<float>(), 0.5f);
    EXPECT_GE(*w.find("Listener", "counter")->storage<std::int32_t>(), 100);
    // The span covers 31 days of January, 28 of February and 3 of March, which is 62 whole days,
    // plus 12.5 hours: 1500.5 hours in all.
    EXPECT_NEAR(*w.find("Timers", "hoursPassed")->storage<float>(), 62 * 24 + 12.5f, 1e-2f);
    EXPECT_FALSE(w.find("Timers", "clockText")->storage<std::string>()->empty());
    // Anything under the starting 1000 shows that the countdown moved.
    EXPECT_LT(*w.find("Timers", "remaining")->storage<float>(), 1000.0f);
}

// With --coverage's recorder observing, the frames still allocate nothing: every machine's rows
// are made when the recorder first sees it, and each hook after that only counts.
TEST(Allocation, CoverageCountsWithoutAllocatingPerFrame) {
    ActionWorld w;
    // Created before begin(), so it is watching when the machines enter their first state.
    // Declared after `w`, it is also destroyed before the world it observes.
    player::CoverageRecorder coverage(w.f.world);
    w.f.begin();
    // These frames come before the counter exists, which leaves the recorder time to see each
    // machine and make its rows outside the count.
    w.f.frame(2);
    {
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            *w.find("Timers", "elapsed")->storage<float>() = 61.5f + static_cast<float>(i);
            *w.find("Logic", "health")->storage<float>() = 200.0f + static_cast<float>(i);
            w.controller->move(Vec3(0, -0.05f, 0));
            w.f.frame();
        }
        EXPECT_EQ(counter.count(), 0);
    }
    // It counted: every machine's Run state entered, its actions called every frame.
    const player::CoverageTotals t = coverage.totals();
    // Without this check the next comparison would also pass with nothing recorded, as 0 equals 0.
    EXPECT_GT(t.states, 0u);
    EXPECT_EQ(t.states, t.statesOf);
    // Equal only if each known action was called, so an action added to a builder that never gets
    // to run fails here.
    EXPECT_EQ(t.actions, t.actionsOf);
}
