// Minimum and maximum over every supported kind, first-wins ties, skipped elements, the empty
// array and the error check.
#include <gtest/gtest.h>

#include "engine/Renderer.h"
#include "game/actions/Array/ArrayGetMinMax.h"
#include "support/Fixture.h"

using fsm::Value;
using fsm::VarKind;
using testing_support::MachineFixture;

namespace {

// Runs the minimum and maximum search over one array variable and checks which values and indices
// land in four receiving variables. MinMaxRun declares the variables, binds the action's fields to
// them by name and leaves the array open to changes until begin() enters the state. The
// parameterised table covers the element kinds with one receiving kind for both ends; the single
// tests cover scene objects, mixed receiving kinds, repeated frames and the error texts. A
// separate state reached by the out-of-range event makes that event visible as the active state.
struct MinMaxRun {
    MachineFixture f;
    game::ArrayGetMinMax* a = nullptr;
    fsm::Variable* arr = nullptr;
    fsm::Variable* maxVar = nullptr;
    fsm::Variable* minVar = nullptr;

    MinMaxRun(VarKind element, std::vector<Value> values, VarKind maxKind, VarKind minKind) {
        arr = &f.var("arr", VarKind::Array);
        arr->elementKind = element;
        arr->elements() = std::move(values);
        maxVar = &f.var("max", maxKind);
        minVar = &f.var("min", minKind);
        f.var("maxIndex", VarKind::Int);
        f.var("minIndex", VarKind::Int);
        // -9 can never be a found index, so finding it after a run proves that the index was not
        // written.
        f.value<std::int32_t>("maxIndex") = -9;
        f.value<std::int32_t>("minIndex") = -9;
        fsm::State& empty = f.machine().addState("Empty");
        // This is the one way into Empty, so the active state tells whether the event was sent.
        f.state->addTransition(f.machine().declareEvent("outOfRange"), &empty);
        a = &f.add<game::ArrayGetMinMax>();
        a->array = fsm::ArrayVar::named("arr");
        a->maximumValue = fsm::AnyVar::named("max");
        a->maximumValueIndex = fsm::IntVar::named("maxIndex");
        a->minimumValue = fsm::AnyVar::named("min");
        a->minimumValueIndex = fsm::IntVar::named("minIndex");
        a->indexOutOfRange = fsm::EventRef("outOfRange");
    }
    int maxIndex() { return f.value<std::int32_t>("maxIndex"); }
    int minIndex() { return f.value<std::int32_t>("minIndex"); }
};

// One row of the table. The receiving kind serves both ends, and a row gives either two real
// indices or -9 twice, because the test looks at maxIndex alone to decide which checks apply.
struct Case {
    const char* what;
    VarKind element;
    std::vector<Value> values;
    VarKind receive;
    int maxIndex, minIndex;  // -9: nothing written
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's label in a
// failure instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ArrayGetMinMaxCases : public ::testing::TestWithParam<Case> {};

TEST_P(ArrayGetMinMaxCases, FindsBothEnds) {
    const Case& c = GetParam();
    MinMaxRun r(c.element, c.values, c.receive, c.receive);
    // A copy taken before the run, to compare with when nothing should be written.
    const Value before = r.maxVar->value();
    r.f.begin();
    EXPECT_EQ(r.maxIndex(), c.maxIndex);
    EXPECT_EQ(r.minIndex(), c.minIndex);
    // The expected value is the element at the expected index, converted to the receiving kind:
    // for 4, -2, 9 into a float variable, index 2 gives 9.0 and index 1 gives -2.0. The conversion
    // is dereferenced unchecked, so a row with real indices must name elements that convert.
    if (c.maxIndex >= 0) {
        EXPECT_TRUE(fsm::valueFitsKind(r.maxVar->value(), c.receive));
        EXPECT_EQ(r.maxVar->value(), *fsm::convertValue(c.values[static_cast<std::size_t>(c.maxIndex)], c.receive));
        EXPECT_EQ(r.minVar->value(), *fsm::convertValue(c.values[static_cast<std::size_t>(c.minIndex)], c.receive));
    } else {
        EXPECT_EQ(r.maxVar->value(), before);
    }
    // Having elements is enough to keep the event back, even when each of them was skipped.
    EXPECT_EQ(r.f.machine().activeStateName(), "State");
    EXPECT_TRUE(r.a->finished());
}

using V2 = engine::Vec2;
using V3 = engine::Vec3;
using R = engine::Rect;
using S = std::string;

// Rows worth working out: V3(0, 3, 0) has squared length 9 and V3(2, 2, 2) has 12; the Vector2 row
// gives 2, 4 and 0.25; the rect areas are 10 and 9, although the second rect lies further out. As
// text "9" would sort after "10", but as numbers 10 is the maximum. The tiny vector ties with the
// zero one, so index 0 wins both searches.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayGetMinMaxCases,
    ::testing::Values(
        Case{"floats first of equal wins", VarKind::Float, {3.0f, 7.0f, 7.0f, 1.0f}, VarKind::Float, 1, 3},
        Case{"float min tie", VarKind::Float, {2.0f, 5.0f, 2.0f}, VarKind::Float, 1, 0},
        Case{"ints", VarKind::Int, {Value(4), Value(-2), Value(9), Value(-2)}, VarKind::Int, 2, 1},
        Case{"ints into a float variable", VarKind::Int, {Value(4), Value(-2), Value(9)}, VarKind::Float, 2, 1},
        Case{"vector3 by squared length", VarKind::Vector3, {V3(0, 3, 0), V3(2, 2, 2)}, VarKind::Vector3, 1, 0},
        Case{"vector2 by squared length", VarKind::Vector2, {V2(1, 1), V2(-2, 0), V2(0, 0.5f)}, VarKind::Vector2, 1, 2},
        Case{"tiny vectors count as zero", VarKind::Vector3, {V3(1e-6f, 0, 0), V3(0, 0, 0)}, VarKind::Vector3, 0, 0},
        Case{"rects by area", VarKind::Rect, {R{0, 0, 2, 5}, R{9, 9, 3, 3}}, VarKind::Rect, 0, 1},
        Case{"strings as numbers", VarKind::String, {S("9"), S("10"), S("-1.5")}, VarKind::String, 1, 2},
        Case{"strings that spell no number are skipped",
             VarKind::String,
             {S("abc"), S("3"), S(""), S("12x"), S("2")},
             VarKind::String,
             1,
             4},
        Case{"no string spells a number", VarKind::String, {S("a"), S("b")}, VarKind::String, -9, -9},
        Case{"one element", VarKind::Float, {5.0f}, VarKind::Float, 0, 0},
        Case{"objects without mesh renderer are all zero",
             VarKind::Object,
             {Value(fsm::ObjectRef()), Value(fsm::ObjectRef())},
             VarKind::Object,
             0,
             0},
        Case{"elements not fitting the receiving kind are skipped",
             VarKind::Float,
             {1.0f, 2.0f},
             VarKind::Vector3,
             -9,
             -9},
        Case{"unsupported receiving kind writes nothing",
             VarKind::Bool,
             {Value(true), Value(false)},
             VarKind::Bool,
             -9,
             -9}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest wants parameter names made of letters, digits and underscores, and unique
        // within the suite. "float min tie" becomes "float_min_tie"; two labels that differ only
        // in punctuation would collide.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ArrayGetMinMax, SceneObjectsByMeshRendererVolume) {
    // The array starts empty because the objects can only be made once the fixture and its world
    // exist.
    MinMaxRun r(VarKind::Object, {}, VarKind::Object, VarKind::Object);
    auto* small = r.f.object("Small");
    small->addComponent<engine::MeshRenderer>()->size = {1, 1, 2};  // 2
    auto* big = r.f.object("Big");
    big->addComponent<engine::MeshRenderer>()->size = {1, 1, 1};
    // The scale has to count for this test to pass: unscaled, this renderer's volume would be 1,
    // below the 2 of Small, and the maximum would be index 0.
    big->transform().setLocalScale({2, 2, 2});  // 8
    auto* bare = r.f.object("Bare");            // 0
    r.arr->elements() = {Value(fsm::ObjectRef(small)), Value(fsm::ObjectRef(big)), Value(fsm::ObjectRef(bare))};
    r.f.begin();
    EXPECT_EQ(r.maxIndex(), 1);
    EXPECT_EQ(r.minIndex(), 2);
    // Compares object identity, so the variable must refer to the very object that was put in the
    // array.
    EXPECT_EQ(std::get<fsm::ObjectRef>(r.maxVar->value()).get(), big);
    EXPECT_EQ(std::get<fsm::ObjectRef>(r.minVar->value()).get(), bare);
}

TEST(ArrayGetMinMax, SearchesAreIndependent) {
    // The maximum receives a bool (unsupported): only the minimum is written.
    MinMaxRun r(VarKind::Float, {3.0f, 1.0f, 2.0f}, VarKind::Bool, VarKind::Float);
    r.f.begin();
    // An unsupported receiver stops its own search before the index is written, while the minimum
    // search still finds 1.0 at index 1.
    EXPECT_EQ(r.maxIndex(), -9);
    EXPECT_EQ(r.maxVar->value(), Value(false));
    EXPECT_EQ(r.minIndex(), 1);
    EXPECT_EQ(r.minVar->value(), Value(1.0f));
}

TEST(ArrayGetMinMax, EmptyArrayWritesNothingAndSendsIndexOutOfRange) {
    MinMaxRun r(VarKind::Float, {}, VarKind::Float, VarKind::Float);
    r.f.begin();
    EXPECT_EQ(r.maxIndex(), -9);
    EXPECT_EQ(r.minIndex(), -9);
    // Being in Empty shows that the event was sent and its transition taken.
    EXPECT_EQ(r.f.machine().activeStateName(), "Empty");
}

TEST(ArrayGetMinMax, EveryFrameRecomputes) {
    MinMaxRun r(VarKind::Float, {1.0f, 2.0f}, VarKind::Float, VarKind::Float);
    r.a->everyFrame = true;
    r.f.begin();
    EXPECT_EQ(r.maxIndex(), 1);
    // The new contents differ in length and order, so results kept from the first pass (maximum at
    // 1, minimum at 0) would be wrong for both ends.
    r.arr->elements() = {5.0f, 2.0f, -1.0f};
    r.f.frame();
    EXPECT_EQ(r.maxIndex(), 0);
    EXPECT_EQ(r.minIndex(), 2);
    // With everyFrame set the action stays active, which is what lets the second frame search
    // again.
    EXPECT_FALSE(r.a->finished());
}

TEST(ArrayGetMinMax, ErrorCheckCoversBothVariables) {
    struct Case {
        VarKind maxKind, minKind;
        const char* text;
    };
    // The maximum is checked first: the last row has two unsupported kinds but reports only the
    // quaternion. The first row shows that a String receiver passes although the array holds
    // floats, since only the receiving kinds are judged here.
    const std::vector<Case> cases = {
        {VarKind::Float, VarKind::String, ""},
        {VarKind::Bool, VarKind::Float, "A bool can not be processed as a maximum"},
        {VarKind::Float, VarKind::Color, "A color can not be processed as a minimum"},
        {VarKind::Quaternion, VarKind::Enum, "A quaternion can not be processed as a maximum"},
    };
    for (const Case& c : cases) {
        MinMaxRun r(VarKind::Float, {1.0f}, c.maxKind, c.minKind);
        r.f.begin();
        EXPECT_EQ(r.a->errorCheck(), c.text);
    }
}

TEST(ArrayGetMinMax, SupportedTypesInOrder) {
    // Copied into vectors so that one comparison covers content, count and order.
    EXPECT_EQ(
        std::vector<VarKind>(game::ArrayGetMinMax::supportedTypes.begin(), game::ArrayGetMinMax::supportedTypes.end()),
        (std::vector<VarKind>{VarKind::Float, VarKind::Int, VarKind::Rect, VarKind::Vector2, VarKind::Vector3,
                              VarKind::Object, VarKind::String}));
}

TEST(ArrayGetMinMax, ResetValues) {
    game::ArrayGetMinMax a;
    // Turned on first, so the check after reset() proves that it was switched off and not merely
    // off by default.
    a.everyFrame = true;
    a.reset();
    EXPECT_FALSE(a.everyFrame);
    EXPECT_TRUE(a.array.isUnset());
    EXPECT_TRUE(a.maximumValue.isUnset());
    EXPECT_TRUE(a.indexOutOfRange.empty());
}

TEST(ValueHelpers, NumberFromText) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // Surrounding spaces, a leading plus and an exponent are accepted. Text with anything left
    // over, such as "12x", is refused whole and not read as 12. Infinity and NaN are refused as
    // well, and so is 1e99, which lies beyond the largest float of about 3.4e38.
    const std::vector<Case> cases = {{"10", 10.0f},         {" -2.5 ", -2.5f},     {"+3", 3.0f},
                                     {"1e3", 1000.0f},      {"", std::nullopt},    {"abc", std::nullopt},
                                     {"12x", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
                                     {"1e99", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fsm::numberFromText(c.text), c.expected);
    }
}

}  // namespace
