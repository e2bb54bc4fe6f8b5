// Copying a template object: the subtree, every component and machine through the field
// descriptions, references into the subtree remapped and others kept, a copied machine fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/Copy.h"
#include "fsm/EngineTypes.h"
#include "fsm/StockActions.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"

namespace {

using testing_support::MachineFixture;

// A component with the reference kinds a component field can have.
class Pointer : public engine::Component {
public:
    static constexpr const char* kTypeName = "Pointer";
    const char* typeName() const override { return kTypeName; }
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> elsewhere;
    engine::Ref<Pointer> peer;
    // The template sets 7.5, so a copy that shows 1 would mean the field was not carried over.
    float amount = 1;
    // A copy is made through this description, so a field not named here would keep its default in
    // the copy. The peer refers to a component rather than an object and goes through componentRef
    // to be visited.
    void describe(fsm::FieldVisitor& v) {
        v.field("target", &target);
        v.field("elsewhere", &elsewhere);
        v.field("peer", fsm::componentRef(peer));
        v.field("amount", &amount);
    }
};

// An action with holders of the kinds that carry references, reporting what it sees on enter.
class Probe : public fsm::StateAction {
public:
    FSM_TYPE(Probe)
    fsm::ObjectVar inlineObject;
    fsm::IntVar counter;
    fsm::OwnerTarget who;
    std::vector<fsm::ObjectVar> list;
    // The template leaves this unset, so the sendEvent in enter leads nowhere and the machine
    // stays in Idle.
    fsm::EventRef onEnter;
    float plain = 0;
    // Working state, not configuration: never copied.
    int entered = 0;
    engine::SceneObject* sawInline = nullptr;
    engine::SceneObject* sawWho = nullptr;
    void describe(fsm::FieldVisitor& v) override {
        v.field("inlineObject", &inlineObject);
        v.field("counter", &counter);
        v.field("who", &who);
        v.field("list", &list);
        v.field("onEnter", &onEnter);
        v.field("plain", &plain);
    }
    // Records what the holders resolve to at the moment of entry, which shows whether a copied
    // action sees the copy's objects or the original's. Raising the counter writes through to the
    // variable it is bound to, so each machine's own "count" tells how often its probe was
    // entered.
    void enter() override {
        ++entered;
        sawInline = inlineObject.value().get();
        sawWho = resolveOwnerTarget(who);
        counter.setValue(counter.value() + 1);
        sendEvent(onEnter);
    }
};

// Built once on first use and shared by the tests. Worlds are given its address, so it has static
// storage and outlives each of them.
fsm::TypeRegistry& testRegistry() {
    static fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        fsm::registerEngineTypes(reg);
        reg.component<Pointer>();
        reg.action<Probe>("Test");
        return reg;
    }();
    return r;
}

// Turret (tag, layer, pose) with children Muzzle and Barrel (inactive); a Pointer on the turret; a
// machine "Brain" on the turret; an object outside the template.
struct Template {
    // The fixture's own object, named "Outside", serves as the target that lies beyond the
    // template. The raw pointers below refer to objects in this fixture's world and are good only
    // as long as it lives.
    MachineFixture f{"Outside"};
    engine::SceneObject* turret = nullptr;
    engine::SceneObject* muzzle = nullptr;
    engine::SceneObject* barrel = nullptr;
    Pointer* pointer = nullptr;
    Pointer* barrelPointer = nullptr;
    fsm::StatecraftFSM* brain = nullptr;
    Probe* probe = nullptr;

    // Builds the tree first, then the references, then the machine, since each step points at what
    // the one before it made. The values differ from the defaults, so that a field missed in
    // copying shows up.
    Template() {
        fsm::useRegistry(f.world, &testRegistry());
        turret = f.object("Turret");
        turret->setTag("Enemy");
        turret->setLayer(3);
        turret->transform().setLocalPosition({1, 2, 3});
        turret->transform().setLocalEulerAngles({0, 90, 0});
        turret->transform().setLocalScale({2, 2, 2});
        muzzle = f.object("Muzzle", turret);
        muzzle->transform().setLocalPosition({0, 0, 1});
        barrel = f.object("Barrel", turret);
        // Only the child's own flag is off, under an active parent, so the copy has to carry the
        // flag of each object and not just the root's.
        barrel->setActive(false);
        pointer = turret->addComponent<Pointer>();
        barrelPointer = barrel->addComponent<Pointer>();
        // One reference of each sort: to an object inside the template, to an object outside it,
        // and to a component on another object of the template.
        pointer->target = muzzle;
        pointer->elsewhere = f.owner;
        pointer->peer = barrelPointer;
        pointer->amount = 7.5f;

        brain = f.addMachine(turret, "Brain");
        fsm::StateMachine& m = brain->machine();
        m.variables().add("muzzle", fsm::VarKind::Object)->set(fsm::ObjectRef(muzzle));
        m.variables().add("outside", fsm::VarKind::Object)->set(fsm::ObjectRef(f.owner));
        m.variables().add("count", fsm::VarKind::Int)->set(std::int32_t{4});
        // An asset reference to the component that holds this very machine. In a copy it must lead
        // to the copied component.
        m.variables().add("self", fsm::VarKind::Asset)->set(fsm::AssetRef(brain));
        fsm::Variable* arr = m.variables().add("targets", fsm::VarKind::Array);
        arr->elementKind = fsm::VarKind::Object;
        // One element inside and one outside, so remapping has to be decided for each element and
        // not for the array as a whole.
        arr->elements() = {fsm::ObjectRef(muzzle), fsm::ObjectRef(f.owner)};
        fsm::State& idle = m.addState("Idle");
        fsm::State& busy = m.addState("Busy");
        probe = &idle.add<Probe>();
        // This holder carries its object inline, while the counter below is bound to a variable by
        // name. Copying treats them differently: the first needs its reference remapped, the
        // second has to find the variable of the same name in the new machine.
        probe->inlineObject = fsm::ObjectVar(fsm::ObjectRef(muzzle));
        probe->counter = fsm::IntVar::named("count");
        probe->who.option = fsm::OwnerTarget::SpecifyObject;
        // Resolving this takes two steps, from the holder to the variable "muzzle" and from there
        // to the object, and both must stay within the copy.
        probe->who.gameObject = fsm::ObjectVar::named("muzzle");
        probe->list = {fsm::ObjectVar(fsm::ObjectRef(barrel)), fsm::ObjectVar(fsm::ObjectRef(f.owner))};
        probe->plain = 2.5f;
        idle.addTransition(m.declareEvent("go"), &busy);
        m.addGlobalTransition(m.declareEvent("reset", true), &idle);
        m.setStartState(&idle);
        // Starting the machine enters Idle once, and the probe raises "count" from 4 to 5.
        f.begin();
    }
    // The event is looked up by name in the world, so the same call works for the original machine
    // and for a copied one.
    void send(fsm::StateMachine& m, const char* e) { m.sendEvent(fsm::events(f.world).getOrCreate(e)); }
};

TEST(Copy, SubtreeWithComponentsAndMachineRemapsInsideReferencesAndKeepsOutsideOnes) {
    Template t;
    // Moves the original off its start state before copying. Otherwise a copy that wrongly took
    // over the active state would look just like one that starts fresh.
    t.send(t.brain->machine(), "go");
    ASSERT_EQ(t.brain->machine().activeStateName(), "Busy");
    t.f.world.step(t.f.dt);

    engine::SceneObject* copy = t.f.world.instantiate(t.turret);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, t.turret);
    EXPECT_EQ(copy->name(), "Turret");
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NEAR(glm::distance(copy->transform().localPosition(), engine::Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(copy->transform().localScale().x, 2.0f, 1e-6f);
    ASSERT_EQ(copy->children().size(), 2u);
    // The children are taken by index, which also checks that the copy keeps their order.
    engine::SceneObject* muzzle = copy->children()[0];
    engine::SceneObject* barrel = copy->children()[1];
    EXPECT_EQ(muzzle->name(), "Muzzle");
    EXPECT_EQ(barrel->name(), "Barrel");
    EXPECT_TRUE(muzzle->activeSelf());
    EXPECT_FALSE(barrel->activeSelf());
    EXPECT_NE(muzzle, t.muzzle);
    // The original's tree is untouched.
    EXPECT_EQ(t.turret->children().size(), 2u);
    // One is the original and the other the copy, so a copy has to be found by tag searches too.
    EXPECT_EQ(t.f.world.objectsWithTag("Enemy").size(), 2u);

    auto* pointer = copy->getComponent<Pointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->target.get(), muzzle);        // inside: remapped
    EXPECT_EQ(pointer->elsewhere.get(), t.f.owner);  // outside: kept
    EXPECT_EQ(pointer->peer.get(), barrel->getComponent<Pointer>());
    EXPECT_FLOAT_EQ(pointer->amount, 7.5f);

    auto* host = copy->getComponent<fsm::StatecraftFSM>();
    ASSERT_NE(host, nullptr);
    fsm::StateMachine& m = host->machine();
    EXPECT_EQ(m.name(), "Brain");
    EXPECT_EQ(*m.variables().find("muzzle")->storage<fsm::ObjectRef>(), fsm::ObjectRef(muzzle));
    EXPECT_EQ(*m.variables().find("outside")->storage<fsm::ObjectRef>(), fsm::ObjectRef(t.f.owner));
    // Compared with the copied host, because keeping the old reference would leave the copy
    // pointing at the original's machine.
    EXPECT_EQ(m.variables().find("self")->storage<fsm::AssetRef>()->get(), host);
    const auto& elements = m.variables().find("targets")->elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(std::get<fsm::ObjectRef>(elements[0]).get(), muzzle);
    EXPECT_EQ(std::get<fsm::ObjectRef>(elements[1]).get(), t.f.owner);
    // The variables' current values come along (the original's machine counted one enter).
    EXPECT_EQ(*m.variables().find("count")->storage<std::int32_t>(), 5);

    // The copied machine starts fresh: initialised now, its start state entered when it first runs.
    EXPECT_TRUE(m.initialized());
    EXPECT_EQ(m.activeState(), nullptr);
    // The first step enters Idle in the copy, so its probe raises the copied "count" from 5 to 6
    // while the original's stays at 5.
    t.f.world.step(t.f.dt);
    ASSERT_NE(m.activeState(), nullptr);
    EXPECT_EQ(m.activeStateName(), "Idle");
    EXPECT_EQ(t.brain->machine().activeStateName(), "Busy");
    auto* probe = dynamic_cast<Probe*>(m.actionsOf(*m.findState("Idle"))[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->entered, 1);
    EXPECT_EQ(probe->sawInline, muzzle);
    EXPECT_EQ(probe->sawWho, muzzle);
    ASSERT_EQ(probe->list.size(), 2u);
    EXPECT_EQ(probe->list[0].value().get(), barrel);
    EXPECT_EQ(probe->list[1].value().get(), t.f.owner);
    EXPECT_FLOAT_EQ(probe->plain, 2.5f);
    // Holders are bound to the copy's own variables.
    EXPECT_EQ(*m.variables().find("count")->storage<std::int32_t>(), 6);
    EXPECT_EQ(*t.brain->machine().variables().find("count")->storage<std::int32_t>(), 5);

    // Transitions lead to the copy's own states.
    t.send(m, "go");
    EXPECT_EQ(m.activeStateName(), "Busy");
    // The names alone would also match if the transition led into the original's state; comparing
    // the pointers rules that out.
    EXPECT_EQ(m.activeState(), m.findState("Busy"));
    t.send(m, "reset");
    EXPECT_EQ(m.activeStateName(), "Idle");
    EXPECT_EQ(t.brain->machine().activeStateName(), "Busy");
}

TEST(Copy, TemplateKinds) {
    struct Case {
        const char* what;
        // The first four flags set up the template and the call; the three below say what must
        // come of it.
        bool stored, activeTemplate, destroyed, parentGiven;
        bool expectCopy, expectActive, expectAwake;
    };
    const std::vector<Case> cases = {
        {"active scene object", false, true, false, false, true, true, true},
        {"inactive scene object: copy inactive, nothing wakes", false, false, false, false, true, false, false},
        {"stored template: the copy is in the scene", true, true, false, false, true, true, true},
        {"inactive stored template", true, false, false, false, true, false, false},
        {"destroyed template: no copy", false, true, true, false, false, false, false},
        {"under a parent", false, true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        fsm::useRegistry(f.world, &testRegistry());
        engine::SceneObject* parent = f.object("Parent");
        f.begin();
        engine::SceneObject* tpl = c.stored ? f.world.createStoredObject("Shell") : f.object("Shell");
        engine::SceneObject* child = c.stored ? f.world.createStoredObject("Tip", tpl) : f.object("Tip", tpl);
        auto* host = f.addMachine(tpl, "Fly");
        host->machine().addState("Go");
        tpl->addComponent<Pointer>()->target = child;
        tpl->setActive(c.activeTemplate);
        // A stored template does not count as active in the hierarchy, even when its own flag is
        // on.
        EXPECT_FALSE(c.stored && tpl->activeInHierarchy());
        // Destruction completes only at the end of a frame, so the object still exists when
        // instantiate is called below. The copy has to be refused because destruction was asked
        // for, not because the object is gone.
        if (c.destroyed) f.world.destroy(tpl);
        // Taken after the template is made, so the difference further down counts only what
        // instantiate adds.
        const std::size_t before = f.world.objects().size();

        engine::SceneObject* copy = f.world.instantiate(tpl, c.parentGiven ? parent : nullptr);
        ASSERT_EQ(copy != nullptr, c.expectCopy);
        if (!copy) {
            EXPECT_EQ(f.world.objects().size(), before);
            continue;
        }
        EXPECT_FALSE(copy->stored());
        EXPECT_EQ(copy->parent(), c.parentGiven ? parent : nullptr);
        // Two more objects, the copied root and its child.
        EXPECT_EQ(f.world.objects().size(), before + 2);
        EXPECT_EQ(copy->activeInHierarchy(), c.expectActive);
        auto* copiedHost = copy->getComponent<fsm::StatecraftFSM>();
        ASSERT_NE(copiedHost, nullptr);
        // A machine is initialised when its component wakes, so a copy that starts out inactive
        // must still have an uninitialised one.
        EXPECT_EQ(copiedHost->machine().initialized(), c.expectAwake);
        EXPECT_EQ(copy->getComponent<Pointer>()->target.get(), copy->children().at(0));
        if (c.stored) {
            // Stored templates stay out of the scene's lists and searches.
            EXPECT_EQ(f.world.find("Shell"), copy);
            // Still the template and its child: the copy of a stored object is not stored itself.
            EXPECT_EQ(f.world.storedObjects().size(), 2u);
        }
    }
}

TEST(Copy, PlacementOfTheCopy) {
    struct Case {
        const char* what;
        bool underParent;
        // Turning (0, 0, 2) by 90 degrees about y gives (2, 0, 0), and adding the holder's (10, 0,
        // 0) gives (12, 0, 0). Under the new parent, which has not been moved, the local (0, 0, 2)
        // is also the world position.
        engine::Vec3 expectWorld;
    };
    // The template sits at local (0, 0, 2) under a holder at (10, 0, 0) turned 90 degrees about y.
    const std::vector<Case> cases = {
        {"as a root: where the original stands in the world", false, {12, 0, 0}},
        {"under a parent: the original's local pose below it", true, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        engine::SceneObject* holder = f.object("Holder");
        holder->transform().setPosition({10, 0, 0});
        holder->transform().setEulerAngles({0, 90, 0});
        engine::SceneObject* tpl = f.object("Shell", holder);
        tpl->transform().setLocalPosition({0, 0, 2});
        engine::SceneObject* parent = f.object("Parent");
        f.begin();
        engine::SceneObject* copy = f.world.instantiate(tpl, c.underParent ? parent : nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_NEAR(glm::distance(copy->transform().position(), c.expectWorld), 0.0f, 1e-4f);
        // The template has no rotation of its own, so as a root it shows the holder's, and under
        // the parent it shows none.
        const engine::Quat expectRot = c.underParent ? engine::identityQuat() : holder->transform().rotation();
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1 and only its size is compared.
        EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), expectRot)), 1.0f, 1e-5f);
    }
}

TEST(Copy, StoredTemplatesGoWithTheSceneThatMadeThem) {
    MachineFixture f;
    f.begin();
    engine::SceneObject* tpl = f.world.createStoredObject("Shell");
    f.world.createStoredObject("Tip", tpl);
    // A Ref turns false once its object is gone, which can be tested safely where the raw pointer
    // would dangle.
    engine::Ref<engine::SceneObject> ref(tpl);
    // Even a scene that creates nothing replaces the old one. The frame after it gives the change
    // time to complete before the checks.
    f.world.loadScene([](engine::World&) {});
    f.frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(f.world.storedObjects().empty());
}

TEST(Copy, WithoutARegistryComponentsAreLeftOutWithAWarning) {
    MachineFixture f;
    engine::SceneObject* tpl = f.object("Shell");
    tpl->addComponent<Pointer>();
    f.begin();
    engine::SceneObject* copy = f.world.instantiate(tpl);
    ASSERT_NE(copy, nullptr);
    // The object itself is still copied; only the component that nobody described is missing.
    EXPECT_TRUE(copy->components().empty());
    ASSERT_FALSE(f.world.log().entries().empty());
    EXPECT_EQ(f.world.log().entries().back().text,
              "instantiate \"Shell\": component Pointer on \"Shell\" cannot be copied; left out");
}

TEST(Copy, ActionsOfUnregisteredTypesAreLeftOutWithAWarning) {
    MachineFixture f;  // its machine's state holds an action the test registry does not know
    fsm::useRegistry(f.world, &testRegistry());
    f.add<testing_support::CountingAction>();
    f.state->add<Probe>();
    f.begin();
    engine::SceneObject* copy = f.world.instantiate(f.owner);
    ASSERT_NE(copy, nullptr);
    const fsm::StateMachine& m = copy->getComponent<fsm::StatecraftFSM>()->machine();
    ASSERT_EQ(m.states().size(), 1u);
    // Of the two actions only the registered one arrives, and it moves up to index 0 with no gap
    // left for the other.
    ASSERT_EQ(m.actionsOf(*m.states()[0]).size(), 1u);
    EXPECT_STREQ(m.actionsOf(*m.states()[0])[0]->typeName(), "Probe");
    // Searches the whole log, so the test does not depend on the warning being the last entry.
    bool warned = false;
    for (const auto& e : f.world.log().entries())
        warned |= e.text.find("action CountingAction in state State is not a registered type") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
