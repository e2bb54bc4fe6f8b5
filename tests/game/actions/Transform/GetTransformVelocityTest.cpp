// GetTransformVelocity: speed, squared speed and direction, the rounding, and the phase choice.
#include "game/actions/Transform/GetTransformVelocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actions/Transform/TranslateAdvanced.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec3;
using game::GetTransformVelocity;
using testing_support::MachineFixture;
using UpdateType = GetTransformVelocity::UpdateType;

namespace {

// A speed is a length over a time and cannot be negative, so finding this value proves that
// nothing was written.
constexpr float kUntouched = -1.0f;

// A fixture with one measuring action whose three outputs go to variables holding recognisable
// values. It does not call begin, so a test can still change the space or target, or add further
// actions, before the state is entered.
struct VelocityScene {
    MachineFixture f;
    GetTransformVelocity* a = nullptr;

    explicit VelocityScene(float dt, UpdateType type = UpdateType::OnUpdate) {
        f.dt = dt;
        // Stays at 0.02 s whatever the frame time is, so the physics case can tell which of the
        // two the speed was divided by.
        f.world.time().setFixedDeltaTime(0.02f);
        a = &f.add<GetTransformVelocity>();
        a->updateType = type;
        f.var("speed", fsm::VarKind::Float).set(kUntouched);
        f.var("speed2", fsm::VarKind::Float).set(kUntouched);
        // Neither a unit vector nor zero, so it cannot be mistaken for a direction the action
        // wrote.
        f.var("dir", fsm::VarKind::Vector3).set(Vec3(9, 9, 9));
        a->storeMagnitude = fsm::FloatVar::named("speed");
        a->storeSquareMagnitude = fsm::FloatVar::named("speed2");
        a->storeDirection = fsm::Vector3Var::named("dir");
    }
    float speed() { return f.value<float>("speed"); }
    float speed2() { return f.value<float>("speed2"); }
    Vec3 dir() { return f.value<Vec3>("dir"); }
};

// Compares by component with an absolute tolerance, since normalising and rotating leave small
// float errors. The checks are not fatal, so one failure still reports the other components.
void expectVec(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST(GetTransformVelocity, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<GetTransformVelocity>();
    // The names are compared as an ordered list: moving a field fails here just as renaming it
    // does.
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"gameObject", "storeDirection", "space", "storeMagnitude",
                                        "storeSquareMagnitude", "updateType"}));
    // A new action measures in world space in update; reset leaves both as they are.
    EXPECT_EQ(a.space, engine::Space::World);
    EXPECT_EQ(a.updateType, UpdateType::OnUpdate);
    a.space = engine::Space::Self;
    a.updateType = UpdateType::OnLateUpdate;
    a.reset();
    EXPECT_EQ(a.space, engine::Space::Self);
    EXPECT_EQ(a.updateType, UpdateType::OnLateUpdate);
    // Fixes the numeric values of the phases, so reordering the enumerators is caught.
    EXPECT_EQ(static_cast<int>(UpdateType::OnFixedUpdate), 1);
    EXPECT_EQ(static_cast<int>(UpdateType::OnLateUpdate), 2);
}

// A hundredfold value that ends in exactly .5 goes to the even neighbour: 1.235 gives 123.5 and
// then 124, so 1.24, while 1.225 gives 122.5 and then 122, so 1.22. Rounding halves upwards would
// turn the latter into 1.23.
TEST(GetTransformVelocity, RoundToHundredthsHalvesToEven) {
    struct Case {
        float in, out;
        bool exactHalf;  // the hundredfold value is an exact half in single precision
    };
    const std::vector<Case> cases = {
        {1.235f, 1.24f, true}, {1.225f, 1.22f, true},     {1.234f, 1.23f, false}, {0.125f, 0.12f, true},
        {0.375f, 0.38f, true}, {2500.0f, 2500.0f, false}, {0.0f, 0.0f, false},    {0.004f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Kept in a float on purpose: the product is an exact half only after rounding to single
        // precision. This checks the table itself, so a row cannot claim to test a tie that is not
        // one.
        const float hundredfold = c.in * 100.0f;
        EXPECT_EQ(hundredfold - std::floor(hundredfold) == 0.5f, c.exactHalf) << c.in;
        EXPECT_FLOAT_EQ(GetTransformVelocity::roundToHundredths(c.in), c.out) << c.in;
    }
}

// Speed is the distance moved over the frame time: (3, 4, 0) has length 5, and 5 / 0.1 = 50. The
// square is rounded from the unrounded speed, not from the stored one: 1.235 squared is 1.525,
// stored as 1.53, whereas squaring the rounded 1.24 would give 1.54.
TEST(GetTransformVelocity, MeasuresMovementSinceLastStep) {
    struct Case {
        const char* name;
        Vec3 move;
        float dt;
        float speed, speed2;
        Vec3 dir;
    };
    const std::vector<Case> cases = {
        {"(3,4,0) in 0.1 s", {3, 4, 0}, 0.1f, 50.0f, 2500.0f, {0.6f, 0.8f, 0}},
        {"still", {0, 0, 0}, 0.1f, 0.0f, 0.0f, {0, 0, 0}},
        {"speed 1.235 rounds up to even", {1.235f * 0.5f, 0, 0}, 0.5f, 1.24f, 1.53f, {1, 0, 0}},
        {"speed 1.225 rounds down to even", {0, 0, -1.225f * 0.5f}, 0.5f, 1.22f, 1.5f, {0, 0, -1}},
        {"squared 0.125 rounds to 0.12", {0.125f, 0.125f, 0}, 0.5f, 0.35f, 0.12f, {0.70710677f, 0.70710677f, 0}},
        {"squared 0.375 rounds to 0.38",
         {0.125f, 0.125f, 0.25f},
         0.5f,
         0.61f,
         0.38f,
         {0.40824829f, 0.40824829f, 0.81649658f}},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so the last position measured in one row cannot leak into the
        // next.
        VelocityScene s(c.dt);
        s.f.begin();
        // Moved after begin and before the frame, so the whole displacement falls into a single
        // measured step.
        s.f.owner->transform().setPosition(c.move);
        s.f.frame();
        EXPECT_FLOAT_EQ(s.speed(), c.speed) << c.name;
        EXPECT_FLOAT_EQ(s.speed2(), c.speed2) << c.name;
        expectVec(s.dir(), c.dir, c.name);
        // The next step measures from the new position.
        s.f.frame();
        EXPECT_FLOAT_EQ(s.speed(), 0.0f) << c.name;
    }
}

TEST(GetTransformVelocity, DirectionInOwnSpace) {
    VelocityScene s(0.1f);
    s.a->space = engine::Space::Self;
    s.f.owner->transform().setEulerAngles(Vec3(0, 90, 0));  // facing +X
    s.f.begin();
    s.f.owner->transform().setPosition(Vec3(2, 0, 0));
    s.f.frame();
    expectVec(s.dir(), Vec3(0, 0, 1), "forward in own axes");
    EXPECT_FLOAT_EQ(s.speed(), 20.0f);
}

TEST(GetTransformVelocity, PhaseChoice) {
    // A translation listed after the measurement moves the owner by 1 on every update (and in
    // enter). Measured in update, a step sees the previous frame's move; in late update it also sees
    // this frame's.
    struct Case {
        UpdateType type;
        float dt;
        bool late, fixed;
        std::vector<float> speeds;  // after each frame
    };
    // The first late step sees the move made in enter and the one of the first frame, 2 / 0.5 = 4,
    // and later steps see one move, 1 / 0.5 = 2. A physics step covers the moves of two frames, 2
    // / 0.02 = 100; on the frame before the first step the output is still untouched.
    const std::vector<Case> cases = {
        {UpdateType::OnUpdate, 0.5f, false, false, {2.0f, 2.0f, 2.0f}},
        {UpdateType::OnLateUpdate, 0.5f, true, false, {4.0f, 2.0f, 2.0f}},
        // One physics step every second frame, divided by the step's 0.02 s, not the frame's 0.01 s.
        {UpdateType::OnFixedUpdate, 0.01f, false, true, {kUntouched, 100.0f, 100.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        VelocityScene s(c.dt, c.type);
        // Must be added after the measuring action: within one phase the actions run in list
        // order, and the expected speeds depend on the measurement coming first.
        auto& move = s.f.add<game::TranslateAdvanced>();
        move.vector = Vec3(1, 0, 0);
        move.perSecond = false;
        move.everyFrame = true;
        s.f.begin();
        EXPECT_EQ(s.f.machine().handlesLateUpdate(), c.late);
        EXPECT_EQ(s.f.machine().handlesFixedUpdate(), c.fixed);
        // The number of expected speeds also sets how many frames are run.
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            s.f.frame();
            EXPECT_FLOAT_EQ(s.speed(), c.speeds[i]) << static_cast<int>(c.type) << " frame " << i;
        }
    }
}

TEST(GetTransformVelocity, ZeroFrameTimeWritesNoSpeed) {
    VelocityScene s(0.1f);
    s.f.begin();
    // A time scale of 0 makes the frame's delta time 0 although the fixture still steps by 0.1 s,
    // so there is nothing to divide the distance of 3 by.
    s.f.world.time().setTimeScale(0.0f);
    s.f.owner->transform().setPosition(Vec3(0, 0, 3));
    s.f.frame();
    EXPECT_EQ(s.speed(), kUntouched);
    EXPECT_EQ(s.speed2(), kUntouched);
    expectVec(s.dir(), Vec3(0, 0, 1), "direction still written");
    // The position was taken: with time running again, the next step starts from here.
    s.f.world.time().setTimeScale(1.0f);
    s.f.frame();
    // Had the paused frame kept the old position, the distance of 3 would show up here as 3 / 0.1
    // = 30.
    EXPECT_FLOAT_EQ(s.speed(), 0.0f);
}

// Covers a variable that is empty from the start and an object that disappears after it has been
// measured.
TEST(GetTransformVelocity, MissingOrDestroyedObjectMeasuresNothing) {
    for (const bool destroyLater : {false, true}) {
        VelocityScene s(0.1f);
        engine::SceneObject* other = s.f.object("Other");
        s.f.var("target", fsm::VarKind::Object).set(destroyLater ? fsm::ObjectRef(other) : fsm::ObjectRef());
        // Without this the action would use its owner and never look at the variable.
        s.a->gameObject.option = fsm::OwnerTarget::SpecifyObject;
        s.a->gameObject.gameObject = fsm::ObjectVar::named("target");
        s.f.begin();
        if (destroyLater) {
            s.f.world.destroy(other);
            s.f.frame();  // destruction completes at the end of this frame; it was measured once
            // The frame above still measured the object and stored a speed of 0, so the marker is
            // put back to show that the following frames write nothing.
            s.f.value<float>("speed") = kUntouched;
        }
        s.f.frame(2);
        EXPECT_EQ(s.speed(), kUntouched) << destroyLater;
        // In the destroyed case the direction is the zero vector from that last measured frame,
        // when the object stood still; in the other case the initial (9, 9, 9) survives.
        EXPECT_EQ(s.dir(), destroyLater ? Vec3(0) : Vec3(9, 9, 9)) << destroyLater;
    }
}
