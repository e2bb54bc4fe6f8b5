// JSON forms of values and fields, as the scene file, the script writer and the report write them.
#include <gtest/gtest.h>

#include "scene/load/ValueWriter.h"
#include "support/Fixture.h"

using Json = scene::OrderedJson;

// Pins the JSON that the value writer produces for numbers, angles, rotations, fields and
// variables, and the layout of its readable text. Most tests are tables of an input beside its
// expected form, given straight to the writer's functions without loading a scene. A world is
// created only where an object is referred to, because objects are written as their path in it.
TEST(ValueWriter, NumbersAreRoundedToSixSignificantDigitsAndMinusZeroIsZero) {
    struct Case {
        double in;
        const char* out;
    };
    // Six digits are counted from the first nonzero one, so 123456789 becomes 123457000.0 and a
    // tiny value such as -1e-30 is kept, sign included. Only a true minus zero loses its sign. The
    // float 0.1 is about 0.10000000149 as a double, and the rounding brings it back to 0.1.
    const std::vector<Case> cases = {
        {0.1 + 0.2, "0.3"},           {-0.0, "0.0"},         {1.0 / 3.0, "0.333333"},
        {123456789.0, "123457000.0"}, {-2.5e-7, "-2.5e-07"}, {static_cast<float>(0.1), "0.1"},
        {-1e-30, "-1e-30"},
    };
    // Compared as text, because as JSON values 0.0 and -0.0 are equal and a stray minus sign would
    // go unnoticed.
    for (const Case& c : cases) EXPECT_EQ(scene::dump(scene::number(c.in), -1), c.out) << c.in;
    // JSON has no numbers for these, so they are written as strings.
    EXPECT_EQ(scene::number(std::nan("")), Json("nan"));
    EXPECT_EQ(scene::number(-INFINITY), Json("-inf"));
}

// Floats near 360 are about 3e-5 apart, so 359.9999999f is already 360 when the writer gets it. It
// has to come out as 0.
TEST(ValueWriter, EulerAnglesNeverRoundTo360) {
    EXPECT_EQ(scene::euler(engine::Vec3(359.9999999f, 90.0f, 0.0f)), Json::array({0.0, 90.0, 0.0}));
}

// q and -q are one rotation: the first component clearly away from 0, in the order w, x, y, z, is
// made positive, so that the drift of an ulp around a half turn (w = 0) cannot flip the report.
TEST(ValueWriter, QuaternionSignIsSetByTheFirstComponentClearlyAwayFromZero) {
    const float ulp = 6e-8f;  // one ulp of 1, the size of the noise in w at a half turn
    struct Case {
        const char* what;
        engine::Quat q;  // (w, x, y, z)
        Json written;    // [x, y, z, w]
    };
    // The limit for a component to count lies between 0.0005, which is passed over, and 0.002,
    // which decides the sign. With w = 6e-8 and y = -1, w is too small, so y decides: the whole
    // quaternion is negated, giving y = 1 and w = -6e-08. The small component keeps its value and
    // is not cleared to 0.
    const std::vector<Case> cases = {
        {"w negative", engine::Quat(-1, 0, 0, 0), Json::array({0.0, 0.0, 0.0, 1.0})},
        {"w positive", engine::Quat(0.6f, 0, -0.8f, 0), Json::array({0.0, -0.8, 0.0, 0.6})},
        {"half turn, w a little above 0", engine::Quat(ulp, 0, -1, 0), Json::array({0.0, 1.0, 0.0, -6e-08})},
        {"half turn, w a little below 0", engine::Quat(-ulp, 0, -1, 0), Json::array({0.0, 1.0, 0.0, 6e-08})},
        {"half turn about x", engine::Quat(0, -1, 0, 0), Json::array({1.0, 0.0, 0.0, 0.0})},
        {"half turn, x too small to count", engine::Quat(0, 0.0005f, 0, -1), Json::array({-0.0005, 0.0, 1.0, 0.0})},
        {"w just past the threshold", engine::Quat(-0.002f, 0, 1, 0), Json::array({0.0, -1.0, 0.0, 0.002})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene::quat(c.q), c.written) << c.what;
        // The negated input must give the same JSON, or the written form would depend on which of
        // the two the engine happened to hold.
        EXPECT_EQ(scene::quat(-c.q), c.written) << c.what << ", negated";
    }
}

TEST(ValueWriter, FieldsAreWrittenAsTheSceneFileWritesThem) {
    engine::World world;
    engine::SceneObject* arm = world.createObject("Arm", world.createObject("Player"));
    static const fsm::EnumInfo planes{"AxisPlane", {{"XZ", 0}, {"XY", 1}}};
    // The numbers behind the enumerators have to match the table above, XY being 1, since the
    // table is where the written name comes from.
    enum class Plane { XZ, XY } plane = Plane::XY;

    fsm::FloatVar inlineFloat(2.5f);
    fsm::FloatVar namedFloat = fsm::FloatVar::named("speed");
    fsm::OwnerTarget owner;
    fsm::OwnerTarget specified;
    specified.option = fsm::OwnerTarget::SpecifyObject;
    specified.gameObject = fsm::ObjectVar(fsm::ObjectRef(arm));
    fsm::EventRef empty, go("go");
    std::vector<fsm::IntVar> ints{fsm::IntVar(1), fsm::IntVar::named("n")};
    engine::Ref<engine::SceneObject> objectField(arm);
    engine::Vec3 v3(1, 2, 3);
    fsm::ArrayVar array = fsm::ArrayVar::named("list");

    // The cases take the addresses of the variables above, so those must be declared first and
    // outlive the table.
    struct Case {
        const char* name;
        fsm::FieldRef ref;
        Json expected;
    };
    // A holder with a value of its own is written as the bare value, and one that names a variable
    // as {"var": name}; in a list this is decided for each element. Lists spell out Json::array
    // because braces around a string and a value would make an object.
    const std::vector<Case> cases = {
        {"inline holder", &inlineFloat, 2.5},
        {"holder naming a variable", &namedFloat, Json{{"var", "speed"}}},
        {"owner", &owner, "owner"},
        {"specified object", &specified, Json{{"object", "Player/Arm"}}},
        {"empty event", &empty, nullptr},
        {"event", &go, "go"},
        {"list of holders", &ints, Json::array({1, Json{{"var", "n"}}})},
        {"object reference", &objectField, "Player/Arm"},
        {"vector", &v3, Json::array({1.0, 2.0, 3.0})},
        {"enum", fsm::enumField(plane, planes), "XY"},
        {"array holder", &array, Json{{"var", "list"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(scene::fieldJson(c.ref), c.expected) << c.name;
}

TEST(ValueWriter, VariablesOfEveryKind) {
    engine::World world;
    engine::SceneObject* o = world.createObject("Thing");
    fsm::VariableSet vars;
    vars.add("f", fsm::VarKind::Float)->set(1.5f);
    vars.add("o", fsm::VarKind::Object)->set(fsm::ObjectRef(o));
    // Added but not set, so it refers to no object and must be written as null.
    vars.add("none", fsm::VarKind::Object);
    fsm::Variable* list = vars.add("list", fsm::VarKind::Array);
    list->elementKind = fsm::VarKind::Int;
    list->elements() = {std::int32_t{1}, std::int32_t{2}};
    vars.add("c", fsm::VarKind::Color)->set(engine::Color{1, 0.5f, 0, 1});
    // JSON values compare 1 and 1.0 as equal, so these checks cover the values and their
    // structure, not how the numbers are spelled.
    EXPECT_EQ(scene::variableValue(*vars.find("f")), Json(1.5));
    EXPECT_EQ(scene::variableValue(*vars.find("o")), Json("Thing"));
    EXPECT_EQ(scene::variableValue(*vars.find("none")), Json(nullptr));
    EXPECT_EQ(scene::variableValue(*vars.find("list")), Json::array({1, 2}));
    EXPECT_EQ(scene::variableValue(*vars.find("c")), Json::array({1.0, 0.5, 0.0, 1.0}));
}

// A list of plain values stays on one line, and so does an object of plain values inside a list.
// Whatever holds a nonempty list or object is spread over several lines, while empty ones stay as
// [] and {}. Keys keep the order they were read in, and -2.0 keeps its decimal while 3 gains none.
TEST(ValueWriter, ReadableDumpKeepsPlainListsOnOneLineAndParsesBack) {
    const Json j = Json::parse(R"({"a": [1.5, -2.0, 3], "b": {"c": "x", "d": [ {"e": null}, [] ]}, "f": {}})");
    EXPECT_EQ(scene::dumpReadable(j),
              "{\n"
              "  \"a\": [1.5, -2.0, 3],\n"
              "  \"b\": {\n"
              "    \"c\": \"x\",\n"
              "    \"d\": [\n"
              "      { \"e\": null },\n"
              "      []\n"
              "    ]\n"
              "  },\n"
              "  \"f\": {}\n"
              "}");
    EXPECT_EQ(Json::parse(scene::dumpReadable(j)), j);
}
