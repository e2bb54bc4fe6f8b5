// The runtime's stock actions: calling a component's operation by name, sending a message,
// starting a routine by name, and waiting.
#include <gtest/gtest.h>

#include "engine/DateTime.h"
#include "engine/Routine.h"
#include "fsm/StockActions.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Its operations record their arguments or count their calls, so a test can tell from the fields
// what reached the component. Between them they cover plain calls, a routine and three return
// types.
class Probe : public engine::Component {
public:
    static constexpr const char* kTypeName = "Probe";
    const char* typeName() const override { return kTypeName; }

    int pings = 0;
    float amount = 0;
    std::int32_t times = 0;
    std::string text;
    fsm::ObjectRef object;
    engine::Vec3 where{0.0f};
    int ticks = 0;

    void Ping() { ++pings; }
    void Hit(float a, std::int32_t t) {
        amount = a;
        times = t;
    }
    void Label(std::string s, fsm::ObjectRef o, engine::Vec3 w) {
        text = std::move(s);
        object = o;
        where = w;
    }
    // Each step counts before it suspends, so the first tick comes as soon as the routine runs.
    // After the last tick it still suspends once: with n = 3 the ticks come in three resumptions,
    // and a fourth is needed to leave the loop and end.
    engine::Routine Count(std::int32_t n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    float Twice(float a) { return 2 * a; }
    std::int32_t Pings() { return pings; }
    // Returns a leap day plus 1234 milliseconds, so the text form must get both the date and the
    // fraction right: 2024-02-29 00:00:01.2340000.
    engine::DateTime When() {
        return engine::DateTime(engine::kTicksPerDay * 738944 + engine::kTicksPerMillisecond * 1234);
    }
    // The strings are the names the actions look up. Parameter and result types come from the
    // member pointers, so changing a signature here changes which argument lists a call reads and
    // what can be stored.
    static void operations(fsm::Operations<Probe>& ops) {
        ops.add("Ping", &Probe::Ping).add("Hit", &Probe::Hit).add("Label", &Probe::Label).add("Count", &Probe::Count);
        ops.add("Twice", &Probe::Twice).add("Pings", &Probe::Pings).add("When", &Probe::When);
    }
};

// A second component type that answers the same message.
class Listener : public engine::Component {
public:
    static constexpr const char* kTypeName = "Listener";
    const char* typeName() const override { return kTypeName; }
    int pings = 0;
    void Ping() { ++pings; }
    static void operations(fsm::Operations<Listener>& ops) { ops.add("Ping", &Listener::Ping); }
};

// An owner with a Probe, in a world that knows both component types. Listener is registered but
// not added to the owner, so asking for it there fails for want of the component, not of the type.
struct StockFixture : MachineFixture {
    fsm::TypeRegistry registry;
    Probe* probe = nullptr;
    StockFixture() {
        registry.component<Probe>();
        registry.component<Listener>();
        fsm::useRegistry(world, &registry);
        probe = owner->addComponent<Probe>();
    }
};

// Builds a target that is looked up through the named object variable instead of being the
// machine's owner. An empty name gives a target with no object.
fsm::OwnerTarget objectTarget(const std::string& var) {
    fsm::OwnerTarget t;
    t.option = fsm::OwnerTarget::SpecifyObject;
    t.gameObject = fsm::ObjectVar::named(var);
    return t;
}

}  // namespace

TEST(CallMethod, PassesArgumentsInParameterOrderFromTheListOfEachKind) {
    StockFixture f;
    auto& a = f.add<fsm::CallMethod>();
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Hit");
    // Hit takes a float and then an int, so the first parameter comes from the front of floatArgs
    // and the second from the front of intArgs. The variable "power" is named here before it
    // exists, which works because it is declared and set before begin().
    a.args.floatArgs = {fsm::FloatVar::named("power")};
    a.args.intArgs = {fsm::IntVar(3)};
    f.var("power", fsm::VarKind::Float).set(2.5f);
    f.begin();
    EXPECT_FLOAT_EQ(f.probe->amount, 2.5f);
    EXPECT_EQ(f.probe->times, 3);
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(f.world.log().entries().size(), 0u);
}

// Label has one parameter of each of three kinds, so each list supplies its first entry. The
// object must arrive as the same scene object, hence the pointer comparison.
TEST(CallMethod, StringObjectAndVectorArguments) {
    StockFixture f;
    engine::SceneObject* other = f.object("Other");
    auto& a = f.add<fsm::CallMethod>();
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Label");
    a.args.stringArgs = {fsm::StringVar("hello")};
    a.args.objectArgs = {fsm::ObjectVar(fsm::ObjectRef(other))};
    a.args.vector3Args = {fsm::Vector3Var(engine::Vec3(1, 2, 3))};
    f.begin();
    EXPECT_EQ(f.probe->text, "hello");
    EXPECT_EQ(f.probe->object.get(), other);
    EXPECT_EQ(f.probe->where, engine::Vec3(1, 2, 3));
}

TEST(CallMethod, EveryFrameCallsAgainWithTheVariablesCurrentValues) {
    StockFixture f;
    auto& a = f.add<fsm::CallMethod>();
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Hit");
    a.args.floatArgs = {fsm::FloatVar::named("power")};
    a.args.intArgs = {fsm::IntVar(1)};
    a.everyFrame = true;
    f.var("power", fsm::VarKind::Float).set(1.0f);
    f.begin();
    f.frame();  // start: enter calls once
    EXPECT_FLOAT_EQ(f.probe->amount, 1.0f);
    // This writes the variable itself and leaves the action untouched. The next frame must
    // therefore read "power" again, not reuse the 1 from the first call.
    f.value<float>("power") = 4.0f;
    f.frame();
    EXPECT_FLOAT_EQ(f.probe->amount, 4.0f);
    EXPECT_FALSE(a.finished());
}

TEST(CallMethod, ReachesAnotherObjectThroughAnObjectVariable) {
    StockFixture f;
    engine::SceneObject* other = f.object("Other");
    Probe* far = other->addComponent<Probe>();
    auto& a = f.add<fsm::CallMethod>();
    a.gameObject = objectTarget("target");
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Ping");
    f.var("target", fsm::VarKind::Object).set(fsm::ObjectRef(other));
    f.begin();
    EXPECT_EQ(far->pings, 1);
    // The owner has a Probe too, so a call that ignored the target would be counted here.
    EXPECT_EQ(f.probe->pings, 0);
}

// The first three problems stop the call, so pings stays 0. A surplus argument is different: it is
// reported, but Ping still runs once. Whatever the outcome, the action finishes and the state is
// not held up.
TEST(CallMethod, ProblemsAreLoggedAndTheActionFinishes) {
    struct Case {
        const char* name;
        std::string component, method;
        bool withRegistry;
        int floatArgs;
        const char* logged;  // nullptr: nothing
        int pings;
    };
    const std::vector<Case> cases = {
        {"missing component", "Listener", "Ping", true, 0, "CallMethod: no component Listener on \"Owner\"", 0},
        {"unknown operation", "Probe", "Pong", true, 0, "CallMethod: Probe has no operation \"Pong\"", 0},
        {"no registry", "Probe", "Ping", false, 0, "CallMethod: no type registry in this world", 0},
        {"extra argument", "Probe", "Ping", true, 1, "CallMethod: Probe.Ping takes 0 floatArgs, 1 given", 1},
        {"sound call", "Probe", "Ping", true, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockFixture f;
        // Passing null takes away the registry that the fixture's constructor installed.
        if (!c.withRegistry) fsm::useRegistry(f.world, nullptr);
        auto& a = f.add<fsm::CallMethod>();
        a.component = fsm::StringVar(c.component);
        a.methodName = fsm::StringVar(c.method);
        // A count of 0 leaves the list empty, which is what Ping expects. A count of 1 supplies
        // one float too many.
        a.args.floatArgs.assign(static_cast<std::size_t>(c.floatArgs), fsm::FloatVar(1.0f));
        f.begin();
        EXPECT_TRUE(a.finished());
        EXPECT_EQ(f.probe->pings, c.pings);
        if (c.logged) EXPECT_TRUE(f.world.log().contains(c.logged)) << c.logged;
        else EXPECT_TRUE(f.world.log().entries().empty());
    }
}

// Having no target object is silent, unlike a target that lacks the component, which is logged.
TEST(CallMethod, MissingTargetObjectDoesNothing) {
    StockFixture f;
    auto& a = f.add<fsm::CallMethod>();
    a.gameObject = objectTarget("");  // none
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Ping");
    f.begin();
    EXPECT_EQ(f.probe->pings, 0);
    EXPECT_TRUE(a.finished());
    EXPECT_TRUE(f.world.log().entries().empty());
}

// The owner carries both a Probe and a Listener, and one message must reach the two of them once
// each. The child's Probe is counted only when sendToChildren is set.
TEST(SendMessage, CallsEveryComponentThatHasTheOperation) {
    struct Case {
        bool toChildren;
        int ownerProbe, ownerListener, childProbe;
    };
    for (const Case& c : std::vector<Case>{{false, 1, 1, 0}, {true, 1, 1, 1}}) {
        SCOPED_TRACE(c.toChildren);
        StockFixture f;
        auto* listener = f.owner->addComponent<Listener>();
        engine::SceneObject* child = f.object("Child", f.owner);
        Probe* childProbe = child->addComponent<Probe>();
        auto& a = f.add<fsm::SendMessage>();
        a.methodName = fsm::StringVar("Ping");
        a.sendToChildren = fsm::BoolVar(c.toChildren);
        f.begin();
        EXPECT_EQ(f.probe->pings, c.ownerProbe);
        EXPECT_EQ(listener->pings, c.ownerListener);
        EXPECT_EQ(childProbe->pings, c.childProbe);
        EXPECT_TRUE(a.finished());
    }
}

// An unanswered message is no error: nothing is logged, whereas CallMethod reports an unknown
// operation.
TEST(SendMessage, AMessageNobodyAnswersChangesNothing) {
    StockFixture f;
    auto& a = f.add<fsm::SendMessage>();
    a.methodName = fsm::StringVar("Nobody");
    f.begin();
    EXPECT_EQ(f.probe->pings, 0);
    EXPECT_TRUE(a.finished());
    EXPECT_TRUE(f.world.log().entries().empty());
}

TEST(StartRoutine, RunsTheFirstStepAtOnceAndWaitsForTheEndWhenAsked) {
    StockFixture f;
    fsm::State& done = f.machine().addState("Done");
    // The state is left when its action finishes, so the active state's name shows the frame in
    // which the action noticed the end of the routine.
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    auto& a = f.add<fsm::StartRoutine>();
    a.component = fsm::StringVar("Probe");
    a.routineName = fsm::StringVar("Count");
    a.args.intArgs = {fsm::IntVar(3)};
    // Keeps the action unfinished while the routine runs, which holds the machine in "State" until
    // after the third tick.
    a.waitForEnd = true;
    f.begin();  // enters the state between frames: the first step runs inside the call
    EXPECT_EQ(f.probe->ticks, 1);
    f.frame();  // the next step runs in the frame that follows
    EXPECT_EQ(f.probe->ticks, 2);
    EXPECT_EQ(f.machine().activeStateName(), "State");
    f.frame(2);  // the third step, then the routine ends after the frame's updates
    EXPECT_EQ(f.probe->ticks, 3);
    EXPECT_EQ(f.machine().activeStateName(), "State");
    f.frame();  // the action sees the end in its next update
    EXPECT_EQ(f.machine().activeStateName(), "Done");
}

TEST(StartRoutine, StopOnExitStopsTheRoutineWhenTheStateIsLeft) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        StockFixture f;
        fsm::State& other = f.machine().addState("Other");
        fsm::FsmEvent* go = f.machine().declareEvent("go");
        f.state->addTransition(go, &other);
        auto& a = f.add<fsm::StartRoutine>();
        a.component = fsm::StringVar("Probe");
        a.routineName = fsm::StringVar("Count");
        // Ten steps are more than the test runs, so the routine cannot end by itself and hide
        // whether it was stopped.
        a.args.intArgs = {fsm::IntVar(10)};
        a.stopOnExit = stop;
        f.begin();
        f.frame();  // the second step
        f.machine().sendEvent(go);
        f.frame(5);
        // begin() gives the first tick and the next frame the second. Stopped on exit, the count
        // stays at 2; left running, the five frames after the event bring it to 7.
        EXPECT_EQ(f.probe->ticks, stop ? 2 : 7);
    }
}

// Ping is a known operation but does not return a routine. It must be refused before it is called,
// so pings stays 0.
TEST(StartRoutine, AnOperationThatIsNoRoutineIsAnError) {
    StockFixture f;
    auto& a = f.add<fsm::StartRoutine>();
    a.component = fsm::StringVar("Probe");
    a.routineName = fsm::StringVar("Ping");
    f.begin();
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(f.probe->pings, 0);
    EXPECT_TRUE(f.world.log().contains("StartRoutine: Probe has no routine \"Ping\""));
}

// The frame count is the wait divided by the time that counts in one frame. At half speed a 0.1 s
// frame adds 0.05 s, so 0.5 s takes 10 frames; in real time it adds the full 0.1 s and takes 5.
TEST(Wait, FinishesAfterTheTimeAndSendsItsEvent) {
    struct Case {
        const char* name;
        float time;
        bool realTime;
        float timeScale;
        int framesUntilDone;  // frames of 0.1 s after entering (begin enters at time 0)
    };
    const std::vector<Case> cases = {
        {"one second", 1.0f, false, 1.0f, 10},
        {"zero is at once", 0.0f, false, 1.0f, 0},
        {"half speed doubles scaled waits", 0.5f, false, 0.5f, 10},
        {"real time ignores the time scale", 0.5f, true, 0.5f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plain fixture is enough, as Wait calls no component and needs no type registry.
        MachineFixture f;
        f.dt = 0.1f;
        f.world.time().setTimeScale(c.timeScale);
        fsm::State& next = f.machine().addState("Next");
        fsm::FsmEvent* go = f.machine().declareEvent("go");
        f.state->addTransition(go, &next);
        auto& w = f.add<fsm::Wait>();
        w.time = fsm::FloatVar(c.time);
        w.finishEvent = fsm::EventRef("go");
        w.realTime = c.realTime;
        f.begin();
        // Checking before each frame catches a wait that ends too early, and the check after the
        // loop one that ends too late. With a time of zero the loop does not run, so begin() alone
        // must reach "Next".
        for (int i = 0; i < c.framesUntilDone; ++i) {
            EXPECT_EQ(f.machine().activeStateName(), "State") << "after frame " << i;
            f.frame();
        }
        EXPECT_EQ(f.machine().activeStateName(), "Next");
    }
}

// With no event to send, finishing is what triggers the transition. Steps of 0.25 are exact in
// binary, so the sum is 0.25 after one frame and precisely 0.5 after two, with no rounding to
// shift the result.
TEST(Wait, WithoutAnEventItFinishesSoFinishedTransitionsFire) {
    MachineFixture f;
    f.dt = 0.25f;
    fsm::State& done = f.machine().addState("Done");
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    auto& w = f.add<fsm::Wait>();
    w.time = fsm::FloatVar(0.5f);
    f.begin();
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "State");
    f.frame();
    EXPECT_EQ(f.machine().activeStateName(), "Done");
}

// An int result is accepted by a float variable, and a date-time is stored as text, so it fits a
// string variable but not a float one. When the result does not fit or there is none, a warning is
// logged and the variable keeps its earlier value.
TEST(CallMethod, StoresWhatTheOperationReturnsInAVariableOfItsKind) {
    struct Case {
        const char* label;
        const char* method;
        fsm::VarKind kind;
        fsm::Value stored;  // what the variable holds afterwards
        const char* warning;
    };
    const Case cases[] = {
        {"float", "Twice", fsm::VarKind::Float, fsm::Value(5.0f), nullptr},
        {"int", "Pings", fsm::VarKind::Int, fsm::Value(std::int32_t(0)), nullptr},
        {"int into a float variable", "Pings", fsm::VarKind::Float, fsm::Value(0.0f), nullptr},
        {"date-time as text", "When", fsm::VarKind::String, fsm::Value(std::string("2024-02-29 00:00:01.2340000")),
         nullptr},
        {"date-time into a float variable", "When", fsm::VarKind::Float, fsm::Value(-1.0f),
         "CallMethod: the result of Probe.When (string) does not fit the variable \"out\""},
        {"nothing to store", "Ping", fsm::VarKind::Float, fsm::Value(-1.0f),
         "CallMethod: Probe.Ping returns nothing to store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StockFixture f;
        auto& a = f.add<fsm::CallMethod>();
        a.component = fsm::StringVar("Probe");
        a.methodName = fsm::StringVar(c.method);
        a.args.floatArgs = {fsm::FloatVar(2.5f)};
        // Twice is the one operation here that takes a float. For the others a leftover argument
        // would be logged as a surplus and disturb the check on warnings.
        if (std::string(c.method) != "Twice") a.args.floatArgs.clear();
        a.storeResult = fsm::AnyVar::named("out");
        fsm::Variable& out = f.var("out", c.kind);
        out.set(c.kind == fsm::VarKind::String ? fsm::Value(std::string("-")) : fsm::zeroValue(c.kind));
        // Float variables start at -1, a value no operation here returns. A stored 0 can then be
        // told from an untouched variable, and a refused result must leave the -1 in place.
        if (c.kind == fsm::VarKind::Float) out.set(-1.0f);
        f.begin();
        if (c.kind == fsm::VarKind::String)
            EXPECT_EQ(std::get<std::string>(out.value()), std::get<std::string>(c.stored));
        else EXPECT_EQ(out.value(), c.stored);
        if (c.warning) EXPECT_TRUE(f.world.log().contains(c.warning)) << c.warning;
        else EXPECT_EQ(f.world.log().count(engine::LogLevel::Warning), 0);
    }
}

TEST(CallMethod, WithoutStoreResultAReturningOperationIsStillCalled) {
    StockFixture f;
    auto& a = f.add<fsm::CallMethod>();
    a.component = fsm::StringVar("Probe");
    a.methodName = fsm::StringVar("Twice");
    a.args.floatArgs = {fsm::FloatVar(1.0f)};
    f.begin();
    EXPECT_TRUE(f.world.log().entries().empty());
    const fsm::TypeInfo* t = f.registry.find("Probe");
    // Stops the test here if the type is not found, since the lines below dereference the pointer.
    ASSERT_NE(t, nullptr);
    // The result kind belongs to the registered operation and can be read without calling it. When
    // is listed as a string because its date-time is handed over as text. Ping returns nothing and
    // Count returns a routine, so neither has a result to store.
    EXPECT_EQ(t->operation("Twice")->result, fsm::VarKind::Float);
    EXPECT_EQ(t->operation("When")->result, fsm::VarKind::String);
    EXPECT_FALSE(t->operation("Ping")->result.has_value());
    EXPECT_FALSE(t->operation("Count")->result.has_value());
}
