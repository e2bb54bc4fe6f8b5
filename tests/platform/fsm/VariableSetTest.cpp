// A machine's variables keep their addresses however many are added later, are found by name and
// listed in the order they were added; those reserved together sit side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <utility>
#include <vector>

#include "fsm/Variables.h"

namespace {

TEST(VariableSet, AddressesStayAndReservedOnesSitTogether) {
    struct Case {
        const char* what;
        std::size_t reserved;  // reserved before the first add (0: none)
        int count;
        int reserveAgainAt = -1;  // after this many adds, room for 5 more is reserved
    };
    const std::vector<Case> cases = {
        {"a few, no reserve", 0, 3},
        {"many, no reserve", 0, 100},
        {"exactly the reserve", 10, 10},
        {"past the reserve", 10, 37},
        {"one reserved, more added", 1, 9},
        {"as many as are searched along the list", 0, 16},
        {"one more: looked up by index", 0, 17},
        {"room reserved again and left unused", 10, 10, 10},
        {"room reserved again and partly used", 10, 12, 10},
        {"room reserved again while the last room is half full", 4, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsm::VariableSet vars;
        if (c.reserved) vars.reserve(c.reserved);
        std::vector<fsm::Variable*> made;
        for (int i = 0; i < c.count; ++i) {
            if (i == c.reserveAgainAt) vars.reserve(5);
            fsm::Variable* v = vars.add("v" + std::to_string(i), fsm::VarKind::Float);
            ASSERT_NE(v, nullptr);
            *v->storage<float>() = static_cast<float>(i);
            made.push_back(v);
        }
        EXPECT_EQ(vars.add("v0", fsm::VarKind::Int), nullptr) << "a taken name";
        EXPECT_EQ(vars.add("v" + std::to_string(c.count - 1), fsm::VarKind::Int), nullptr) << "the last name";
        EXPECT_EQ(vars.find("v" + std::to_string(c.count)), nullptr) << "a name never added";
        EXPECT_EQ(vars.find("v1", fsm::VarKind::Int), nullptr) << "a name of another kind";
        if (c.reserveAgainAt == c.count) vars.reserve(5);
        ASSERT_EQ(vars.all().size(), made.size());
        EXPECT_EQ(std::vector<fsm::Variable*>(vars.all().begin(), vars.all().end()), made) << "walked in order";
        for (int i = 0; i < c.count; ++i) {
            const std::string name = "v" + std::to_string(i);
            EXPECT_EQ(vars.all()[static_cast<std::size_t>(i)], made[static_cast<std::size_t>(i)]);
            EXPECT_EQ(vars.find(name), made[static_cast<std::size_t>(i)]);
            EXPECT_EQ(made[static_cast<std::size_t>(i)]->name(), name);
            EXPECT_EQ(*made[static_cast<std::size_t>(i)]->storage<float>(), static_cast<float>(i));
        }
        // Those added into one reserved room sit side by side.
        const std::size_t together =
            c.reserveAgainAt >= 0 ? std::min<std::size_t>(c.reserved, c.reserveAgainAt) : c.reserved;
        for (std::size_t i = 1; i < together && i < made.size(); ++i) EXPECT_EQ(made[i], made[i - 1] + 1);
    }
}

}  // namespace

namespace {

using fsm::Value;
using fsm::VarKind;

// Every kind starts at its zero value, takes a value of its own type through set and storage, and
// refuses one of another type.
TEST(VariableSet, EachKindKeepsItsValueInItsOwnType) {
    struct Case {
        VarKind kind;
        Value value;
        Value other;  // of another type
    };
    const std::vector<Case> cases = {
        {VarKind::Float, 2.5f, std::int32_t{2}},
        {VarKind::Int, std::int32_t{-7}, 1.0f},
        {VarKind::Bool, true, std::int32_t{1}},
        {VarKind::String, std::string(40, 'x'), 1.0f},  // longer than any short-string buffer
        {VarKind::Vector2, fsm::Vec2(1, 2), fsm::Vec3(1, 2, 3)},
        {VarKind::Vector3, fsm::Vec3(1, 2, 3), fsm::Vec2(1, 2)},
        {VarKind::Color, fsm::Color{0.1f, 0.2f, 0.3f, 0.4f}, fsm::Rect{}},
        {VarKind::Rect, fsm::Rect{1, 2, 3, 4}, fsm::Color{}},
        {VarKind::Quaternion, fsm::Quat(0.5f, 0.5f, 0.5f, 0.5f), fsm::Vec3(0)},
        {VarKind::Object, fsm::ObjectRef(), fsm::AssetRef()},
        {VarKind::Asset, fsm::AssetRef(), fsm::ObjectRef()},
        {VarKind::Enum, std::int32_t{3}, 3.0f},
    };
    fsm::VariableSet vars;
    std::vector<fsm::Variable*> made;
    for (const Case& c : cases) made.push_back(vars.add(std::string(fsm::varKindName(c.kind)), c.kind));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        fsm::Variable& v = *made[i];
        SCOPED_TRACE(fsm::varKindName(c.kind));
        EXPECT_EQ(v.value(), fsm::zeroValue(c.kind));
        EXPECT_FALSE(v.set(c.other));
        EXPECT_EQ(v.value(), fsm::zeroValue(c.kind)) << "a refused value writes nothing";
        EXPECT_TRUE(v.set(c.value));
        EXPECT_EQ(v.value(), c.value);
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                ASSERT_NE(v.storage<T>(), nullptr);
                EXPECT_EQ(*v.storage<T>(), x);
            },
            c.value);
        EXPECT_EQ(v.storage<std::string>() == nullptr, c.kind != VarKind::String);
    }
    // Values written through storage are what the boxed value shows.
    *made[0]->storage<float>() = -1.0f;
    EXPECT_EQ(made[0]->value(), Value(-1.0f));
}

// Values of variables added together sit side by side; those added later keep their place.
TEST(VariableSet, ValuesOfAReservedSetSitTogetherAndNeverMove) {
    fsm::VariableSet vars;
    vars.reserve(10);
    std::vector<float*> values;
    for (int i = 0; i < 10; ++i) values.push_back(vars.add("f" + std::to_string(i), VarKind::Float)->storage<float>());
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], values[i - 1] + 1);
    for (std::size_t i = 0; i < values.size(); ++i) *values[i] = static_cast<float>(i);
    for (int i = 0; i < 1000; ++i) vars.add("s" + std::to_string(i), i % 2 ? VarKind::String : VarKind::Vector3);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(vars.find("f" + std::to_string(i))->storage<float>(), values[i]);
        EXPECT_EQ(*values[i], static_cast<float>(i));
    }
    EXPECT_TRUE(vars.find("s1")->set(std::string(100, 'y')));
    EXPECT_EQ(std::get<std::string>(vars.find("s1")->value()), std::string(100, 'y'));
}

}  // namespace

namespace {

// Reserving the bytes valueBytes gives for the kinds, in the order they are added, is room for all
// of them in one block, whatever the mix of their sizes and alignments.
TEST(VariableSet, ReservedValueBytesHoldAnyMixOfKinds) {
    const std::vector<fsm::VarKind> kinds = {VarKind::Bool,  VarKind::String, VarKind::Bool,    VarKind::Vector3,
                                             VarKind::Int,   VarKind::Object, VarKind::Bool,    VarKind::Quaternion,
                                             VarKind::Float, VarKind::Asset,  VarKind::Vector2, VarKind::Color,
                                             VarKind::Enum,  VarKind::Bool,   VarKind::Array,   VarKind::Int};
    const std::size_t bytes = fsm::VariableSet::valueBytes(kinds);
    fsm::VariableSet vars;
    vars.reserve(kinds.size(), bytes);
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        fsm::Variable* v = vars.add("v" + std::to_string(i), kinds[i]);
        const auto at = std::visit(
            [&](const auto& zero) {
                using T = std::decay_t<decltype(zero)>;
                return std::pair(reinterpret_cast<std::uintptr_t>(v->storage<T>()), sizeof(T));
            },
            v->value());
        lowest = std::min(lowest, at.first);
        highest = std::max(highest, at.first + at.second);
    }
    EXPECT_LE(highest - lowest, bytes) << "every value in the one reserved block";
}

}  // namespace

namespace {

// Only an enum variable keeps an enum, and only an array keeps elements; other kinds answer with
// nothing, and what is written to them reaches nobody.
TEST(VariableSet, EnumsAndElementsBelongToTheirKindsOnly) {
    const fsm::EnumInfo* someEnum = reinterpret_cast<const fsm::EnumInfo*>(&someEnum);  // only compared
    std::pmr::monotonic_buffer_resource arena;
    for (std::pmr::memory_resource* source :
         {static_cast<std::pmr::memory_resource*>(nullptr), static_cast<std::pmr::memory_resource*>(&arena)}) {
        SCOPED_TRACE(source ? "values in an arena" : "values in the set's own blocks");
        fsm::VariableSet vars(source);
        fsm::Variable* e = vars.add("e", VarKind::Enum);
        fsm::Variable* list = vars.add("list", VarKind::Array);
        fsm::Variable* n = vars.add("n", VarKind::Int);
        e->setEnumType(someEnum);
        n->setEnumType(someEnum);
        EXPECT_EQ(e->enumType(), someEnum);
        EXPECT_EQ(n->enumType(), nullptr);
        EXPECT_EQ(list->enumType(), nullptr);
        EXPECT_TRUE(e->set(std::int32_t{2}));
        EXPECT_EQ(e->value(), Value(std::int32_t{2})) << "the enum beside the value leaves the value alone";

        list->elements() = {std::string(40, 'a'), std::string(40, 'b')};  // on the heap, freed with the set
        n->elements().push_back(1.0f);
        e->elements().push_back(2.0f);
        EXPECT_EQ(list->elements().size(), 2u);
        EXPECT_TRUE(n->elements().empty());
        EXPECT_TRUE(std::as_const(*e).elements().empty());
        EXPECT_EQ(list->value(), Value(0.0f)) << "an array's own value";
        EXPECT_EQ(*list->storage<float>(), 0.0f);
        for (int i = 0; i < 100; ++i) vars.add("more" + std::to_string(i), VarKind::Array)->elements().resize(3);
        EXPECT_EQ(std::get<std::string>(vars.find("list")->elements()[1]), std::string(40, 'b'));
    }
}

}  // namespace
