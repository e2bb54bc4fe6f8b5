// Named axes and the binding that actions read them through.
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One binding serves all steps of a case, so a stale one would show. In the second case it moves
// from Horizontal (0.25) to Vertical (0.75), ignores Horizontal being set to 0.1, and reads that
// 0.1 once it is asked for Horizontal again.
TEST(AxisBinding, FollowsItsAxisAndRebindsOnlyWhenTheNameChanges) {
    struct Step {
        const char* set;  // axis set before the read ("" none)
        float value;
        std::string name;  // name the binding is read with
        float smoothed;    // expected reading
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"an axis nobody set reads 0, then what is set later",
         {{"", 0, "Horizontal", 0.0f},
          {"Horizontal", 0.5f, "Horizontal", 0.5f},
          {"Horizontal", -1, "Horizontal", -1.0f}}},
        {"a new name binds the other axis",
         {{"Horizontal", 0.25f, "Horizontal", 0.25f},
          {"Vertical", 0.75f, "Vertical", 0.75f},
          {"Horizontal", 0.1f, "Vertical", 0.75f},
          {"", 0, "Horizontal", 0.1f}}},
        {"axes added after binding leave the bound one in place",
         {{"A", 1, "A", 1.0f}, {"B", 2, "A", 1.0f}, {"C", 3, "A", 1.0f}, {"A", 4, "A", 4.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Input input;
        engine::AxisBinding binding;
        for (const Step& s : c.steps) {
            // The raw value is the negative of the smoothed one, so a mix-up of the two readings
            // fails.
            if (*s.set) input.setAxis(s.set, s.value, -s.value);
            const engine::AxisReadings& r = binding.get(input, s.name);
            EXPECT_EQ(r.smoothed, s.smoothed) << s.name;
            EXPECT_EQ(r.raw, s.smoothed == 0.0f ? 0.0f : -s.smoothed) << s.name;
            EXPECT_EQ(input.getAxis(s.name), s.smoothed);
        }
    }
}

// A caller may keep the reference that readings returns. A container that moves its elements as it
// grows would leave it dangling; 1000 more axes would bring that out, and the last write must show
// through the old pointer.
TEST(AxisBinding, ReadingsKeepTheirAddressWhileAxesAreAdded) {
    engine::Input input;
    const engine::AxisReadings* first = &input.readings("First");
    for (int i = 0; i < 1000; ++i) input.setAxis("Axis" + std::to_string(i), 0.5f);
    EXPECT_EQ(&input.readings("First"), first);
    input.setAxisRaw("First", 1.0f);
    EXPECT_EQ(first->raw, 1.0f);
}
