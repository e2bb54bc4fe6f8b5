// Machines built from one definition: copies share its states, transitions and events, keep values
// and actions of their own, and the shared definition no longer changes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fsm/Copy.h"
#include "fsm/Ids.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"
#include "support/Fixture.h"

namespace {

using testing_support::MachineFixture;

// Configuration (`step`, the variable it adds to) and working state (`entered`).
class Stepper : public fsm::StateAction {
public:
    FSM_TYPE(Stepper)
    float step = 0;
    fsm::FloatVar total;
    int entered = 0;
    void describe(fsm::FieldVisitor& v) override {
        v.field("step", &step);
        v.field("total", &total);
    }
    void enter() override {
        ++entered;
        total.setValue(total.value() + step);
    }
};

fsm::TypeRegistry& registry() {
    static fsm::TypeRegistry r = [] {
        fsm::TypeRegistry t;
        t.action<Stepper>("Test");
        return t;
    }();
    return r;
}

// Idle (a Stepper of step 2) and Run (a Stepper of step 5), "go" from Idle to Run, "back" global.
void build(fsm::StateMachine& m) {
    m.variables().add("total", fsm::VarKind::Float);
    fsm::State& idle = m.addState("Idle");
    fsm::State& run = m.addState("Run");
    auto& a = idle.add<Stepper>();
    a.step = 2;
    a.total = fsm::FloatVar::named("total");
    auto& b = run.add<Stepper>();
    b.step = 5;
    b.total = fsm::FloatVar::named("total");
    idle.addTransition(m.declareEvent("go"), &run);
    m.addGlobalTransition(m.declareEvent("back"), &idle);
}

void copy(const fsm::StateMachine& from, fsm::StateMachine& to) {
    engine::CopyMap none;
    none.sort();
    fsm::copyMachine(from, to, registry(), none);
}

// A machine built by build() on an object of its own, and a copy of it on another.
fsm::StateMachine& original(MachineFixture& f) {
    fsm::StateMachine& o = f.addMachine(f.object("Original"), "M")->machine();
    build(o);
    return o;
}
fsm::StatecraftFSM* copyOn(MachineFixture& f, const fsm::StateMachine& o, const std::string& object) {
    fsm::StatecraftFSM* host = f.addMachine(f.object(object), "M");
    copy(o, host->machine());
    return host;
}

TEST(MachineDefinition, CopiesShareTheDefinitionAndRunOnTheirOwn) {
    struct Case {
        const char* what;
        bool originalRunsFirst;  // copied field by field from a running machine, else whole
    };
    const std::vector<Case> cases = {{"before the original runs", false}, {"while the original runs", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        fsm::StateMachine& o = original(f);
        engine::SceneObject* source = f.world.find("Original");
        fsm::StatecraftFSM* other = nullptr;
        if (c.originalRunsFirst) {
            // As a pool or a template copy of a live object: through the world's copier.
            fsm::useRegistry(f.world, &registry());
            f.begin();
            f.frame();
            o.sendEvent(o.declareEvent("go"));
            engine::SceneObject* made = f.world.instantiate(source);
            ASSERT_NE(made, nullptr);
            other = fsm::firstHostComponent(*made);
            f.frame();
        } else {
            other = copyOn(f, o, "Copy");
            f.begin();
        }
        ASSERT_NE(other, nullptr);
        fsm::StateMachine& m = other->machine();
        // One definition: the same states, transitions and events, not copies of them.
        EXPECT_EQ(&m.definition(), &o.definition());
        ASSERT_EQ(m.states().size(), 2u);
        EXPECT_EQ(m.states()[0].get(), o.states()[0].get());
        EXPECT_EQ(m.declaredEvents(), o.declaredEvents());
        EXPECT_EQ(fsm::listIds(m), fsm::listIds(o));
        // Actions of its own, configured as the original's, with no working state of the original's.
        ASSERT_EQ(m.actions().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NE(m.actions()[i], o.actions()[i]);
            const auto& mine = static_cast<const Stepper&>(*m.actions()[i]);
            EXPECT_FLOAT_EQ(mine.step, static_cast<const Stepper&>(*o.actions()[i]).step);
            EXPECT_EQ(mine.machine(), &m);
        }
        EXPECT_EQ(static_cast<const Stepper&>(*m.actions()[0]).entered, 1);  // its own enter of Idle
        EXPECT_EQ(m.activeStateName(), "Idle");
        EXPECT_EQ(o.activeStateName(), c.originalRunsFirst ? "Run" : "Idle");
        // Its holders are bound to its own variables.
        const float originalTotal = *o.variables().find("total")->storage<float>();
        m.sendEvent(m.declareEvent("go"));
        EXPECT_EQ(m.activeStateName(), "Run");
        EXPECT_FLOAT_EQ(*m.variables().find("total")->storage<float>(),
                        (c.originalRunsFirst ? originalTotal : 0.0f) + 2 + 5);
        EXPECT_FLOAT_EQ(*o.variables().find("total")->storage<float>(), originalTotal);
        m.sendEvent(m.declareEvent("back"));
        EXPECT_EQ(m.activeStateName(), "Idle");
        EXPECT_EQ(o.activeStateName(), c.originalRunsFirst ? "Run" : "Idle");
    }
}

TEST(MachineDefinition, ASharedDefinitionNoLongerChanges) {
    struct Case {
        const char* what;
        void (*change)(fsm::StateMachine&);
    };
    const std::vector<Case> cases = {
        {"a state", [](fsm::StateMachine& m) { m.addState("More"); }},
        {"an action", [](fsm::StateMachine& m) { m.states()[0]->add<Stepper>(); }},
        {"a transition", [](fsm::StateMachine& m) { m.states()[1]->addTransition(m.declareEvent("go"), nullptr); }},
        {"a global transition",
         [](fsm::StateMachine& m) { m.addGlobalTransition(m.declareEvent("go"), m.states()[1].get()); }},
        {"an event", [](fsm::StateMachine& m) { m.declareEvent("new"); }},
        {"its start state", [](fsm::StateMachine& m) { m.setStartState(m.states()[1].get()); }},
        {"another id", [](fsm::StateMachine& m) { m.setDefinitionId("Other"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        fsm::StateMachine& o = original(f);
        fsm::StatecraftFSM* other = copyOn(f, o, "Copy");
        for (fsm::StateMachine* m : {&o, &other->machine()}) EXPECT_THROW(c.change(*m), std::logic_error);
        EXPECT_EQ(o.states().size(), 2u);
        EXPECT_EQ(o.actions().size(), 2u);
        EXPECT_EQ(o.globalTransitions().size(), 1u);
        EXPECT_EQ(o.definitionId(), "M");
    }
    // What the definition already has can be asked for again.
    MachineFixture f;
    fsm::StateMachine& o = original(f);
    fsm::StatecraftFSM* other = copyOn(f, o, "Copy");
    EXPECT_NO_THROW(o.declareEvent("go"));
    EXPECT_NO_THROW(other->machine().setDefinitionId("M"));
}

TEST(MachineDefinition, AnInstanceOutlivesTheMachineItWasCopiedFrom) {
    MachineFixture f;
    {
        auto original = std::make_unique<fsm::StateMachine>(f.world, "M");
        original->setDefinitionId("Guard");
        build(*original);
        fsm::StatecraftFSM* other = f.addMachine(f.object("Copy"), "M");
        copy(*original, other->machine());
    }
    fsm::StateMachine& m = fsm::firstHostComponent(*f.world.find("Copy"))->machine();
    f.begin();
    EXPECT_EQ(m.definitionId(), "Guard");
    EXPECT_EQ(fsm::stateId(*m.states()[1]), "Guard/Run");
    m.sendEvent(m.declareEvent("go"));
    EXPECT_EQ(m.activeStateName(), "Run");
    EXPECT_FLOAT_EQ(*m.variables().find("total")->storage<float>(), 7.0f);
}

// Room reserved for a state's actions may move the building machine's table: the machine must
// follow it, also when no action comes after (a state whose actions failed to read). Under
// AddressSanitizer a stale table is a use after free here and in the machine's destructor.
TEST(MachineDefinition, RoomReservedForAStatesActionsKeepsTheActionsMadeBefore) {
    MachineFixture f;
    fsm::StateMachine& m = f.addMachine(f.object("O"), "M")->machine();
    fsm::State& a = m.addState("A");
    a.reserveActions(1);
    Stepper& first = a.add<Stepper>();
    m.addState("B").reserveActions(64);
    ASSERT_EQ(m.actions().size(), 1u);
    EXPECT_EQ(m.actions()[0], &first);
    EXPECT_EQ(m.actionsOf(a).size(), 1u);
}

// Holders of the shapes a copy binds through the slots its definition found: single holders,
// one inside an object target, an event; and a list, which is bound field by field.
class Holders : public fsm::StateAction {
public:
    FSM_TYPE(Holders)
    fsm::FloatVar speed;
    fsm::IntVar count;
    fsm::OwnerTarget target;
    fsm::EventRef done;
    void describe(fsm::FieldVisitor& v) override {
        v.field("speed", &speed);
        v.field("count", &count);
        v.field("target", &target);
        v.field("done", &done);
    }
};
class Listed : public fsm::StateAction {
public:
    FSM_TYPE(Listed)
    std::vector<fsm::FloatVar> list;
    void describe(fsm::FieldVisitor& v) override { v.field("list", &list); }
};

fsm::TypeRegistry& holderRegistry() {
    static fsm::TypeRegistry r = [] {
        fsm::TypeRegistry t;
        t.action<Holders>("Test");
        t.action<Listed>("Test");
        return t;
    }();
    return r;
}

// Idle: a Holders naming `speedName`, "count" and "who", and a Listed naming "first" twice.
void buildHolders(fsm::StateMachine& m, const char* speedName) {
    m.variables().add("speed", fsm::VarKind::Float);
    m.variables().add("count", fsm::VarKind::Int);
    m.variables().add("who", fsm::VarKind::Object);
    m.variables().add("first", fsm::VarKind::Float);
    fsm::State& idle = m.addState("Idle");
    auto& a = idle.add<Holders>();
    a.speed = fsm::FloatVar::named(speedName);
    a.count = fsm::IntVar::named("count");
    a.target.option = fsm::OwnerTarget::SpecifyObject;
    a.target.gameObject = fsm::ObjectVar::named("who");
    a.done = fsm::EventRef(std::string("done"));
    idle.add<Listed>().list = {fsm::FloatVar::named("first"), fsm::FloatVar::named("first")};
}

// A copy binds its holders to its own variables of their names, whatever positions they have in
// it, and reports what does not bind as the same machine built on its own does.
TEST(MachineDefinition, ACopyBindsEachHolderToItsOwnVariableOfThatName) {
    struct Case {
        const char* what;
        const char* speedName;                                     // what the Holders' speed names
        std::vector<std::pair<const char*, fsm::VarKind>> before;  // in the copy before copying
        const char* error;                                         // the one bind error, or nullptr
    };
    const std::vector<Case> cases = {
        {"the same variables in the same order", "speed", {}, nullptr},
        // "speed" where the original has "first", a variable of the same kind.
        {"its variables in another order",
         "speed",
         {{"first", fsm::VarKind::Float}, {"count", fsm::VarKind::Int}, {"who", fsm::VarKind::Object}},
         nullptr},
        {"a variable the original lacks", "late", {{"late", fsm::VarKind::Float}}, nullptr},
        {"a variable of another kind",
         "speed",
         {{"speed", fsm::VarKind::Int}},
         "M/Idle/Holders.speed: variable 'speed' is int, not the kind this field takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        fsm::StateMachine& o = f.addMachine(f.object("Original"), "M")->machine();
        buildHolders(o, c.speedName);
        fsm::StateMachine& m = f.addMachine(f.object("Copy"), "M")->machine();
        fsm::StateMachine& alone = f.addMachine(f.object("Alone"), "M")->machine();
        for (const auto& [name, kind] : c.before) {
            m.variables().add(name, kind);
            alone.variables().add(name, kind);
        }
        engine::CopyMap none;
        none.sort();
        fsm::copyMachine(o, m, holderRegistry(), none);
        buildHolders(alone, c.speedName);  // never copied: bound field by field
        f.begin();
        EXPECT_EQ(m.bindErrors(), alone.bindErrors());
        if (c.error) {
            ASSERT_EQ(m.bindErrors().size(), 1u);
            EXPECT_EQ(m.bindErrors()[0], c.error);
            continue;
        }
        EXPECT_TRUE(m.bindErrors().empty());
        auto& a = static_cast<Holders&>(*m.actions()[0]);
        a.speed.setValue(1.5f);
        a.count.setValue(7);
        EXPECT_FLOAT_EQ(*m.variables().find(c.speedName)->storage<float>(), 1.5f);
        EXPECT_EQ(*m.variables().find("count")->storage<std::int32_t>(), 7);
        EXPECT_FLOAT_EQ(*o.variables().find("speed")->storage<float>(), 0.0f);
        *m.variables().find("who")->storage<fsm::ObjectRef>() = fsm::ObjectRef(f.world.find("Copy"));
        EXPECT_EQ(a.target.gameObject.value().get(), f.world.find("Copy"));
        EXPECT_EQ(a.done.event(), fsm::events(f.world).getOrCreate("done"));
        auto& listed = static_cast<Listed&>(*m.actions()[1]);
        ASSERT_EQ(listed.list.size(), 2u);
        for (fsm::FloatVar& item : listed.list) item.setValue(item.value() + 1);
        EXPECT_FLOAT_EQ(*m.variables().find("first")->storage<float>(), 2.0f);
    }
}

TEST(MachineDefinition, AnInstanceResumesInAStateOnceWithoutChangingTheSharedStart) {
    MachineFixture f;
    fsm::StateMachine& o = original(f);
    fsm::StatecraftFSM* other = copyOn(f, o, "Copy");
    fsm::StateMachine& m = other->machine();
    m.resumeIn(m.findState("Run"));
    f.begin();
    EXPECT_EQ(m.activeStateName(), "Run");
    EXPECT_EQ(o.activeStateName(), "Idle");
    EXPECT_EQ(m.startState()->name(), "Idle");  // the definition's start, shared, is as it was
    EXPECT_EQ(static_cast<const Stepper&>(*m.actions()[1]).entered, 1);
    EXPECT_EQ(static_cast<const Stepper&>(*m.actions()[0]).entered, 0);
    // Once: the next start enters the start state.
    m.stop();
    m.start();
    EXPECT_EQ(m.activeStateName(), "Idle");
}

}  // namespace

// A newer definition of the same machine: Idle and Run with other steps, a variable more, and,
// unless `withRun`, no Run.
void buildNewer(fsm::StateMachine& m, bool withRun) {
    m.variables().add("total", fsm::VarKind::Float)->set(100.0f);
    m.variables().add("extra", fsm::VarKind::Float)->set(3.0f);
    fsm::State& idle = m.addState("Idle");
    auto& a = idle.add<Stepper>();
    a.step = 10;
    a.total = fsm::FloatVar::named("total");
    if (withRun) {
        auto& b = m.addState("Run").add<Stepper>();
        b.step = 20;
        b.total = fsm::FloatVar::named("total");
    }
    idle.addTransition(m.declareEvent("go"), withRun ? m.states()[1].get() : &idle);
}

TEST(MachineDefinition, ARunningInstanceTakesANewerDefinitionBetweenFrames) {
    struct Case {
        const char* what;
        bool withRun;
        bool keepActive;
        const char* state;  // active after the swap
        float total;        // 2 (Idle) + 5 (Run), then the state entered again unless it was kept
    };
    const std::vector<Case> cases = {
        {"its state is still there", true, false, "Run", 2 + 5 + 20},
        {"its state is gone: the start state", false, false, "Idle", 2 + 5 + 10},
        {"its state kept: the running action stays, not entered again", true, true, "Run", 2 + 5},
        {"its state asked to be kept but gone: the start state", false, true, "Idle", 2 + 5 + 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        fsm::StateMachine& o = original(f);
        fsm::StatecraftFSM* a = copyOn(f, o, "A");
        fsm::StatecraftFSM* b = copyOn(f, o, "B");
        fsm::StateMachine newer(f.world, "M");
        buildNewer(newer, c.withRun);
        f.begin();
        fsm::StateMachine& m = a->machine();
        m.sendEvent(m.declareEvent("go"));
        ASSERT_EQ(m.activeStateName(), "Run");
        const fsm::StateAction* oldRun = m.actions()[1];

        fsm::replaceDefinition(m, newer, registry(), c.keepActive);
        EXPECT_EQ(&m.definition(), &newer.definition());
        EXPECT_EQ(m.activeStateName(), c.state);
        EXPECT_FLOAT_EQ(*m.variables().find("total")->storage<float>(), c.total);  // kept, then stepped
        ASSERT_NE(m.variables().find("extra"), nullptr);
        EXPECT_FLOAT_EQ(*m.variables().find("extra")->storage<float>(), 3.0f);
        ASSERT_EQ(m.actions().size(), newer.actions().size());
        const bool kept = c.keepActive && c.withRun;
        for (const fsm::StateAction* each : m.actions()) {
            EXPECT_EQ(each == oldRun, kept && each == m.actionsOf(*m.activeState())[0]);
            EXPECT_EQ(each->machine(), &m);
        }
        if (kept) {
            EXPECT_EQ(static_cast<const Stepper&>(*oldRun).entered, 1);
        }
        // The other instance keeps the older definition.
        EXPECT_EQ(&b->machine().definition(), &o.definition());
        EXPECT_FLOAT_EQ(static_cast<const Stepper&>(*b->machine().actions()[1]).step, 5.0f);
        f.frame();
        EXPECT_EQ(m.activeStateName(), c.state);
    }
}
