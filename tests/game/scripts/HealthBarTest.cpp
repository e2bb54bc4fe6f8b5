// Both health bars: the gradient's colour at the health fraction, and what happens without a
// gradient, a target or a usable MaxHealth.
#include "game/scripts/HealthBar.h"

#include <gtest/gtest.h>

#include "game/scripts/HealthBarSprite.h"
#include "game/scripts/ScriptTestSupport.h"

namespace {

// Red when empty, green when full.
const std::vector<engine::GradientColorKey> kKeys = {{0.0f, 1, 0, 0}, {1.0f, 0, 1, 0}};
// Starting colour of every target. Its blue of 0.5 appears in no gradient result, since both keys
// have blue 0, so an untouched target can't pass for a half-way one.
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// One row sets up a bar and states the colour and log it must leave. The warning is matched as a
// substring, so a row may give only the part of the text that is the same for both bar types.
struct Case {
    const char* what;
    float current, max;
    bool gradient, target;
    engine::Color want;
    const char* warning;  // "" for none
};

// The fraction is CurrentHealth / MaxHealth: 50 / 100 gives 0.5, midway between red and green, so
// (0.5, 0.5, 0). 300 / 200 gives 1.5 and -10 / 200 gives -0.05, which must come out as the end
// colours. Rows that can't yield a colour expect grey, the colour set beforehand, plus a warning.
const Case kCases[] = {
    {"full health takes the colour at 1", 200, 200, true, true, {0, 1, 0, 1}, ""},
    {"empty takes the colour at 0", 0, 200, true, true, {1, 0, 0, 1}, ""},
    {"half way", 50, 100, true, true, {0.5f, 0.5f, 0, 1}, ""},
    {"above full is not clamped here: the gradient holds its end", 300, 200, true, true, {0, 1, 0, 1}, ""},
    {"below empty", -10, 200, true, true, {1, 0, 0, 1}, ""},
    {"no gradient", 100, 200, false, true, kGrey, "no Gradient; colour unchanged"},
    {"no target", 100, 200, true, false, kGrey, "; colour unchanged"},
    {"MaxHealth 0", 100, 0, true, true, kGrey,
     "MaxHealth is 0, so the health fraction is not a number; colour unchanged"},
    {"MaxHealth 0 and no health", 0, 0, true, true, kGrey, "MaxHealth is 0"},
};

// Runs the whole table against one bar type. The attach function adds the component to be
// coloured, and targetField is the name the bar's warning must use when that component is not
// assigned.
template <class Bar, class Target>
void runCases(const char* typeName, const char* targetField, Target* (*attach)(engine::SceneObject&)) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(typeName) + ": " + c.what);
        engine::World world;
        engine::Gradient gradient("Health", kKeys);
        auto* ui = world.createObject("Ui");
        auto* barObject = world.createObject("Bar", ui);
        // The target sits on the bar's own object even in the "no target" row, where it is just
        // not assigned. Grey there shows that the bar does not go looking for one by itself.
        Target* target = attach(*barObject);
        target->color = kGrey;
        auto* bar = barObject->addComponent<Bar>();
        if (c.gradient) bar->Gradient = &gradient;
        bar->MaxHealth = c.max;
        bar->CurrentHealth = c.current;
        if (c.target) {
            // The two bars name their target field differently. In a template the branch not taken
            // by if constexpr is discarded, so the field that Bar lacks is never compiled.
            if constexpr (std::is_same_v<Bar, game::HealthBar>) bar->image = target;
            else bar->sprite = target;
        }
        const fsm::Operation* op = script_tests::operation(typeName, "UpdateColor");
        ASSERT_NE(op, nullptr);
        // The operation is invoked directly and no frame is stepped, so the colour checked below
        // comes from this one call.
        op->invoke(*bar, {});
        EXPECT_NEAR(target->color.r, c.want.r, 1e-5f);
        EXPECT_NEAR(target->color.g, c.want.g, 1e-5f);
        EXPECT_NEAR(target->color.b, c.want.b, 1e-5f);
        EXPECT_NEAR(target->color.a, c.want.a, 1e-5f);
        if (*c.warning) {
            // Has to be an ASSERT: with no entries in the log, back() on the next line would be
            // undefined.
            ASSERT_EQ(world.log().count(engine::LogLevel::Warning), 1);
            const std::string& text = world.log().entries().back().text;
            // The bar is named by its path from the root, which is why it was created under a
            // parent.
            EXPECT_NE(text.find(std::string(typeName) + " on \"Ui/Bar\": "), std::string::npos) << text;
            EXPECT_NE(text.find(c.warning), std::string::npos) << text;
            if (!c.target) {
                EXPECT_NE(text.find(std::string("no ") + targetField), std::string::npos) << text;
            }
        } else {
            EXPECT_EQ(world.log().count(engine::LogLevel::Warning), 0);
        }
    }
}

TEST(HealthBar, ColoursTheImageByTheHealthFraction) {
    runCases<game::HealthBar, engine::Image>("HealthBar", "image",
                                             [](engine::SceneObject& o) { return o.addComponent<engine::Image>(); });
}

TEST(HealthBarSprite, ColoursTheSpriteRendererByTheHealthFraction) {
    runCases<game::HealthBarSprite, engine::SpriteRenderer>(
        "HealthBarSprite", "sprite", [](engine::SceneObject& o) { return o.addComponent<engine::SpriteRenderer>(); });
}

TEST(HealthBar, FieldsAndDefaults) {
    game::HealthBar bar;
    EXPECT_EQ(script_tests::fieldNames(bar),
              (std::vector<std::string>{"Gradient", "MaxHealth", "CurrentHealth", "image"}));
    EXPECT_EQ(bar.MaxHealth, 200);
    EXPECT_EQ(bar.CurrentHealth, 0);
    game::HealthBarSprite sprite;
    EXPECT_EQ(script_tests::fieldNames(sprite),
              (std::vector<std::string>{"Gradient", "MaxHealth", "CurrentHealth", "sprite"}));
    EXPECT_EQ(sprite.MaxHealth, 200);
}

}  // namespace
