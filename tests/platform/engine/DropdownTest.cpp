/*
 * Checks how a dropdown holds its selected index: a picked value is clamped to the options, and
 * listeners hear the resulting index only when it differs from the old one. Each test adds the
 * component to the fixture's owner object, then fills the options and picks through setValue.
 */
#include "engine/Dropdown.h"

#include <gtest/gtest.h>

#include "support/Fixture.h"

using engine::Dropdown;
using testing_support::MachineFixture;

namespace {

struct PickCase {
    const char* label;
    std::int32_t start;
    std::int32_t pick;
    std::int32_t selected;
    std::vector<std::int32_t> heard;
};

class DropdownPick : public testing::TestWithParam<PickCase> {};

TEST_P(DropdownPick, KeepsTheIndexWithinTheOptionsAndTellsOfChanges) {
    const PickCase& c = GetParam();
    MachineFixture f;
    auto* d = f.owner->addComponent<Dropdown>();
    d->addOptions({"English", "Français", "Deutsch"});
    // The start index is set silently and before the listener is added, so heard records only what
    // the pick causes.
    d->setValueWithoutNotify(c.start);
    std::vector<std::int32_t> heard;
    d->onValueChanged([&](std::int32_t i) { heard.push_back(i); });
    d->setValue(c.pick);
    EXPECT_EQ(d->value(), c.selected);
    EXPECT_EQ(heard, c.heard);
}

// With three options, picking 7 from 0 selects 2 and tells 2, not 7. Picking 9 from 2 clamps to 2
// again, so nothing is told.
INSTANTIATE_TEST_SUITE_P(Cases, DropdownPick,
                         testing::Values(PickCase{"Second", 0, 1, 1, {1}}, PickCase{"SameAgain", 1, 1, 1, {}},
                                         PickCase{"PastTheEndTakesTheLast", 0, 7, 2, {2}},
                                         PickCase{"NegativeTakesTheFirst", 2, -1, 0, {0}},
                                         PickCase{"ClampedToTheSame", 2, 9, 2, {}}),
                         [](const testing::TestParamInfo<PickCase>& i) { return std::string(i.param.label); });

TEST(Dropdown, OptionsAreAppendedAndListenersCanLeave) {
    MachineFixture f;
    auto* d = f.owner->addComponent<Dropdown>();
    d->addOptions({"Choose"});
    d->addOptions({"English", "Français"});
    EXPECT_EQ(d->options(), (std::vector<std::string>{"Choose", "English", "Français"}));
    int calls = 0;
    // The returned id is what removeListener needs later.
    const int id = d->onValueChanged([&](std::int32_t) { ++calls; });
    d->setValue(1);
    d->removeListener(id);
    d->setValue(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d->value(), 2);
}

// With no option to clamp to, picking 3 keeps 0 and tells nobody.
TEST(Dropdown, WithoutOptionsTheIndexStaysZero) {
    MachineFixture f;
    auto* d = f.owner->addComponent<Dropdown>();
    int calls = 0;
    d->onValueChanged([&](std::int32_t) { ++calls; });
    d->setValue(3);
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(calls, 0);
}

}  // namespace
