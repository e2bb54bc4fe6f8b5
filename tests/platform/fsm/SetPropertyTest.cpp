// The stock SetProperty action: a plain field of a component set by the names its type describes.
#include <gtest/gtest.h>

#include "fsm/StockActions.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// The component the action writes to. Its starting values differ from the ones the tests assign,
// so a write shows. The vector field offset is described like the others but has a kind the action
// refuses, which one error case relies on.
class Gauge : public engine::Component {
public:
    static constexpr const char* kTypeName = "Gauge";
    const char* typeName() const override { return kTypeName; }
    float level = 1;
    std::int32_t count = 0;
    bool lit = false;
    std::string caption;
    engine::Vec3 offset{0.0f};
    // The action matches its property against these strings, and the pointers beside them tell it
    // where to write and what type is there.
    void describe(fsm::FieldVisitor& v) {
        v.field("level", &level);
        v.field("count", &count);
        v.field("lit", &lit);
        v.field("caption", &caption);
        v.field("offset", &offset);
    }
};

// Members initialise in this order on top of the base fixture's owner and machine. The component
// name is preset to Gauge, while property is left for the test to fill in before begin().
struct SetFixture : MachineFixture {
    fsm::TypeRegistry registry;
    Gauge* gauge = owner->addComponent<Gauge>();
    fsm::SetProperty& action = add<fsm::SetProperty>();
    SetFixture() {
        registry.component<Gauge>();
        fsm::useRegistry(world, &registry);
        action.component = std::string("Gauge");
    }
};

TEST(SetProperty, SetsThePlainFieldFromTheHolderOfItsKind) {
    struct Case {
        const char* property;
        void (*check)(const Gauge&);
    };
    const Case cases[] = {
        {"level", [](const Gauge& g) { EXPECT_EQ(g.level, 0.25f); }},
        {"count", [](const Gauge& g) { EXPECT_EQ(g.count, 7); }},
        {"lit", [](const Gauge& g) { EXPECT_TRUE(g.lit); }},
        {"caption", [](const Gauge& g) { EXPECT_EQ(g.caption, "low"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // A new fixture for each case keeps one write from hiding another. Values of four kinds
        // are given together, and the type of the named field decides which one is used: "count"
        // takes 7, not 0.25.
        SetFixture f;
        f.action.property = std::string(c.property);
        f.action.floatValue = 0.25f;
        f.action.intValue = 7;
        f.action.boolValue = true;
        f.action.stringValue = std::string("low");
        f.begin();
        c.check(*f.gauge);
        EXPECT_TRUE(f.action.finished());
        EXPECT_EQ(f.world.log().entries().size(), 0u);
    }
}

TEST(SetProperty, EveryFrameFollowsTheVariable) {
    SetFixture f;
    f.var("health", fsm::VarKind::Float);
    f.value<float>("health") = 80;
    f.action.property = std::string("level");
    f.action.floatValue = fsm::FloatVar::named("health");
    f.action.everyFrame = true;
    f.begin();
    EXPECT_EQ(f.gauge->level, 80);
    f.value<float>("health") = 60;
    f.frame();
    EXPECT_EQ(f.gauge->level, 60);
    EXPECT_FALSE(f.action.finished());
}

TEST(SetProperty, ReportsWhatItCannotSet) {
    struct Case {
        const char* component;
        const char* property;
        const char* text;
    };
    const Case cases[] = {
        {"Gauge", "colour", "SetProperty: Gauge has no field \"colour\""},
        {"Gauge", "offset", "SetProperty: Gauge.offset is vector3; only bool, int, float and string fields can be set"},
        {"Meter", "level", "SetProperty: no component Meter on \"Owner\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetFixture f;
        f.action.component = std::string(c.component);
        f.action.property = std::string(c.property);
        // Repeating is asked for, yet an error still finishes the action. level staying at 1 shows
        // that nothing was written.
        f.action.everyFrame = true;
        f.begin();
        EXPECT_TRUE(f.world.log().contains(c.text));
        EXPECT_TRUE(f.action.finished());
        EXPECT_EQ(f.gauge->level, 1);
    }
}

}  // namespace
