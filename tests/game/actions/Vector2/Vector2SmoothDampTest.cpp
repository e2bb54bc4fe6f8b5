// Vector2SmoothDamp: easing towards the target, the velocity output and the arrival report.
#include "game/actions/Vector2/Vector2SmoothDamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fsm/Runtime.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec2;
using game::Vector2SmoothDamp;
using testing_support::MachineFixture;

namespace {

// Counts the events of one name that a machine receives.
class EventCounter : public fsm::FsmObserver {
public:
    explicit EventCounter(std::string name) : name_(std::move(name)) {}
    // Matches by name alone and ignores the machine and the state involved, so the same event name
    // sent anywhere in this world would be counted too.
    void eventReceived(const fsm::StateMachine&, const fsm::FsmEvent& e, const fsm::State*, bool) override {
        if (e.name() == name_) ++count;
    }
    int count = 0;

private:
    std::string name_;
};

// The action with its inputs and outputs held in variables, so a test can change the goal while
// the machine runs and read the results by name. The counter is registered by its address, so a
// scene must stay where it was built.
struct DampScene {
    MachineFixture f;
    Vector2SmoothDamp* a = nullptr;
    EventCounter arrived{"arrived"};

    DampScene() {
        // Fifty frames make one second, which the frame counts in the tests below rely on.
        f.dt = 0.02f;
        a = &f.add<Vector2SmoothDamp>();
        f.var("current", fsm::VarKind::Vector2).set(Vec2(0, 0));
        f.var("velocity", fsm::VarKind::Vector2);
        f.var("goal", fsm::VarKind::Vector2).set(Vec2(1, 1));
        f.var("isDone", fsm::VarKind::Bool);
        a->current = fsm::Vector2Var::named("current");
        a->target = fsm::Vector2Var::named("goal");
        a->currentVelocity = fsm::Vector2Var::named("velocity");
        a->smoothTime = 0.3f;
        a->done = fsm::EventRef("arrived");
        a->isDone = fsm::BoolVar::named("isDone");
        fsm::runtime(f.world).addObserver(&arrived);
    }
    // This body runs before the members are destroyed, so the counter is taken off the list while
    // both it and the world still exist.
    ~DampScene() { fsm::runtime(f.world).removeObserver(&arrived); }
    Vec2 current() { return f.value<Vec2>("current"); }
    // Uses the same bound as the action's arrival check, by axis and strictly below 0.01. Loops
    // that end on this therefore end on the very frame that reports the arrival; a different bound
    // here would break their counts.
    bool within(Vec2 goal) {
        const Vec2 c = current();
        return std::fabs(c.x - goal.x) < 0.01f && std::fabs(c.y - goal.y) < 0.01f;
    }
};

}  // namespace

TEST(Vector2SmoothDamp, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<Vector2SmoothDamp>();
    EXPECT_EQ(
        testing_support::describeFields(a).names(),
        (std::vector<std::string>{"current", "target", "currentVelocity", "smoothTime", "maxSpeed", "done", "isDone"}));
    EXPECT_TRUE(a.current.isUnset());
    EXPECT_EQ(a.target.value(), Vec2(1, 1));
    EXPECT_FLOAT_EQ(a.smoothTime.value(), 1.0f);
    EXPECT_TRUE(a.maxSpeed.isNone());
    EXPECT_TRUE(a.done.empty());
    EXPECT_TRUE(a.isDone.isUnset());
}

// The difference counts without its sign, so 1.005 and 0.995 are both close to 1.
TEST(Vector2SmoothDamp, IsApproximately) {
    struct Case {
        float a, b, tol;
        bool expected;
    };
    for (const Case c : std::vector<Case>{{1.0f, 1.005f, 0.01f, true},
                                          {1.0f, 0.995f, 0.01f, true},
                                          {1.0f, 1.02f, 0.01f, false},
                                          {0.0f, 0.01f, 0.01f, false},  // the bound itself is not within
                                          {-2.0f, -2.0f, 0.01f, true}})
        EXPECT_EQ(Vector2SmoothDamp::IsApproximately(c.a, c.b, c.tol), c.expected) << c.a << " " << c.b;
}

TEST(Vector2SmoothDamp, ReachesTargetOnceAndReArms) {
    DampScene s;
    s.f.begin();
    EXPECT_EQ(s.current(), Vec2(0, 0));  // nothing in enter
    int frames = 0;
    Vec2 last = s.current();
    // The checks at the top of the loop look at the state left by the previous frame: while the
    // value is still outside the bound, no event and no flag may have appeared. The cap of 1000
    // frames stops the loop if the goal is never reached.
    while (!s.within(Vec2(1, 1)) && frames < 1000) {
        EXPECT_EQ(s.arrived.count, 0) << "before arrival, frame " << frames;
        EXPECT_FALSE(s.f.value<bool>("isDone"));
        s.f.frame();
        ++frames;
        const Vec2 c = s.current();
        EXPECT_GE(c.x, last.x);  // moves towards the goal and never passes it
        EXPECT_LE(c.x, 1.0f);
        last = c;
    }
    // Ends the test here if the cap was hit, since the checks below assume an arrival.
    ASSERT_LT(frames, 1000);
    // Sent on the first update within 0.01, and not on the following ones.
    EXPECT_EQ(s.arrived.count, 1);
    EXPECT_TRUE(s.f.value<bool>("isDone"));
    s.f.frame(20);
    EXPECT_EQ(s.arrived.count, 1);
    EXPECT_TRUE(s.f.value<bool>("isDone"));

    // The target moves away: the arrival is withdrawn, and the next one is reported again.
    s.f.value<Vec2>("goal") = Vec2(2, 1);
    s.f.frame();
    EXPECT_FALSE(s.f.value<bool>("isDone"));
    for (int i = 0; i < 1000 && !s.within(Vec2(2, 1)); ++i) s.f.frame();
    EXPECT_EQ(s.arrived.count, 2);
    EXPECT_TRUE(s.f.value<bool>("isDone"));
}

// At the limit, half a second covers 0.5 * 0.5 = 0.25 on an axis; the factor 1.05 leaves room for
// the stepwise calculation and the lower bound for the time needed to speed up.
TEST(Vector2SmoothDamp, VelocityOutputAndMaxSpeed) {
    DampScene s;
    s.a->maxSpeed = 0.5f;
    s.a->smoothTime = 0.1f;
    s.f.begin();
    s.f.frame(25);  // half a second
    const Vec2 c = s.current();
    EXPECT_GT(c.x, 0.15f);
    EXPECT_LE(c.x, 0.5f * 0.5f * 1.05f);  // about the limit times the time
    EXPECT_FLOAT_EQ(c.x, c.y);
    const Vec2 v = s.f.value<Vec2>("velocity");
    // The limit applies to each axis separately. If it applied to the length of a diagonal
    // velocity, an axis would reach no more than about 0.35 and fail this check.
    EXPECT_GT(v.x, 0.4f);
    EXPECT_LE(v.x, 0.5f * 1.05f);
}

// Arrival is tracked when there is an event to send or a flag that is not none. In the first row
// the event alone switches the tracking on, and the none flag still receives the value in its own
// holder.
TEST(Vector2SmoothDamp, ArrivalTrackingOnlyWithEventOrFlag) {
    struct Case {
        const char* name;
        bool withEvent;
        bool flagNone;
        bool flagSetAfterArrival;  // the flag holder's own value
    };
    const std::vector<Case> cases = {
        {"event and none flag: tracked", true, true, true},
        {"no event, none flag: not tracked", false, true, false},
        {"no event, inline flag: tracked", false, false, true},
    };
    for (const Case& c : cases) {
        DampScene s;
        s.a->smoothTime = 0.05f;
        if (!c.withEvent) s.a->done = fsm::EventRef();
        // Replaces the reference to the scene's variable, so the result has to be read from the
        // action's field and not from the variable named isDone.
        s.a->isDone = c.flagNone ? fsm::BoolVar::none() : fsm::BoolVar(false);
        s.f.begin();
        // Two seconds against a smoothing time of 0.05 s, so the value has long settled when it is
        // checked.
        s.f.frame(100);
        ASSERT_TRUE(s.within(Vec2(1, 1))) << c.name;
        EXPECT_EQ(s.a->isDone.value(), c.flagSetAfterArrival) << c.name;
        EXPECT_EQ(s.arrived.count, c.withEvent ? 1 : 0) << c.name;
    }
}

// The velocity lives in a variable outside the action, so leaving and entering the state again
// must not clear it.
TEST(Vector2SmoothDamp, NewVisitKeepsTheCarriedVelocity) {
    DampScene s;
    fsm::State& away = s.f.machine().addState("Away");
    s.f.state->addTransition(s.f.machine().declareEvent("leave"), &away);
    away.addTransition(s.f.machine().declareEvent("back"), s.f.state);
    s.f.begin();
    // Five frames are 0.1 s, a third of the smoothing time, so the value is still well on its way
    // and has a clear velocity to carry over.
    s.f.frame(5);
    const Vec2 before = s.f.value<Vec2>("velocity");
    // Both events are sent without a frame between them, so nothing but the new visit itself could
    // change the velocity.
    s.f.machine().sendEvent(fsm::events(s.f.world).getOrCreate("leave"));
    s.f.machine().sendEvent(fsm::events(s.f.world).getOrCreate("back"));
    s.f.frame();
    // A fresh start from this point with zero velocity would be much slower than the carried one.
    const Vec2 after = s.f.value<Vec2>("velocity");
    EXPECT_GT(after.x, 0.8f * before.x);
}
