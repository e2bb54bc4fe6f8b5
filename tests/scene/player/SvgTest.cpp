// The player's picture of a run seen from above.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "game/scripts/FPSCounter.h"
#include "game/scripts/HealthBar.h"
#include "scene/player/Svg.h"

namespace {
// Counts occurrences of a text. The search resumes one character after each match, so overlapping
// matches count as well.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}
}  // namespace

TEST(Svg, MovingObjectsGetAPolylineAndStillOnesADot) {
    engine::World world;
    engine::SceneObject* runner = world.createObject("Runner");
    world.createObject("Rock & <Stone>");
    player::PathRecorder paths;
    for (int i = 0; i < 5; ++i) {
        // The height stays at 7 while x and z change, so a recorder that took y by mistake would
        // give a different last point.
        runner->transform().setPosition({static_cast<float>(i), 7.0f, static_cast<float>(2 * i)});
        paths.sample(world);
    }
    paths.sample(world);  // no movement: no new point
    ASSERT_EQ(paths.tracks().size(), 2u);
    EXPECT_EQ(paths.tracks()[0].points.size(), 5u);
    EXPECT_EQ(paths.tracks()[0].points.back(), engine::Vec2(4, 8));  // (x, z): height is dropped
    EXPECT_EQ(paths.tracks()[1].points.size(), 1u);

    const std::string svg = player::renderSvg(paths.tracks(), {}, "demo");
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // text begins with the svg tag.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    // The second object was sampled six times but has a single point, so only the runner gets a
    // line.
    EXPECT_EQ(count(svg, "<polyline"), 1u);
    EXPECT_NE(svg.find(">Runner</text>"), std::string::npos);
    EXPECT_NE(svg.find("Rock &amp; &lt;Stone&gt;"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(Svg, ZGoesUpThePicture) {
    engine::World world;
    engine::SceneObject* o = world.createObject("Climber");
    player::PathRecorder paths;
    // The first sample records the starting point. Without it the track would have one point and
    // no polyline to parse.
    paths.sample(world);
    o->transform().setPosition({0, 0, 10});
    paths.sample(world);
    const std::string svg = player::renderSvg(paths.tracks(), {}, "t");
    // polyline points="x1,y1 x2,y2": the second point (z = 10) is higher, so its y is smaller.
    const auto p = svg.find("points=\"") + 8;
    float x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(svg.c_str() + p, "%f,%f %f,%f", &x1, &y1, &x2, &y2), 4);
    // The move was along z alone, so the horizontal position must not change.
    EXPECT_FLOAT_EQ(x1, x2);
    EXPECT_LT(y2, y1);
}

TEST(Svg, DebugLinesAndSpheresAreDrawnInTheirColour) {
    engine::World world;
    engine::DebugDraw& d = engine::debugDraw(world);
    d.line({0, 0, 0}, {3, 0, 4}, engine::Color{1, 0, 0, 1});
    // A line is given its own colour, while the sphere takes the current one, so this has to be
    // set before the sphere is drawn.
    d.color = engine::Color{0, 0, 1, 1};
    d.wireSphere({1, 5, 1}, 2);
    const std::string svg = player::renderSvg({}, d.shapes(), "t");
    // Exactly one red stroke shows that the sphere did not take over the line's colour.
    EXPECT_EQ(count(svg, "stroke=\"rgb(255,0,0)\""), 1u);
    EXPECT_EQ(count(svg, "<circle"), 1u);
    EXPECT_NE(svg.find("stroke=\"rgb(0,0,255)\""), std::string::npos);
}

TEST(Svg, TheScreenInsetShowsHealthBarColoursAndTheLastLabels) {
    player::ScreenInset inset;
    // A width of 1080 is drawn on 180 pixels, so everything in the inset is divided by 6, as the
    // expected positions below are.
    inset.width = 1080;
    inset.height = 2400;
    // The 0.5 tests rounding: 0.5 x 255 is 127.5 and is expected as 128.
    inset.swatches.push_back({"Hud/Bar", engine::Color{1, 0.5f, 0, 1}});
    engine::GuiLabel label;
    label.rect = {10, 2370, 100, 20};
    label.text = "FPS: <60>";
    label.style.alignment = engine::TextAnchor::LowerLeft;
    label.style.fontSize = 24;
    label.style.normal.textColor = {1, 1, 1, 1};
    inset.labels.push_back(label);
    const std::string svg = player::renderSvg({}, {}, "t", &inset);
    EXPECT_NE(svg.find("screen 1080 x 2400"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"rgb(255,128,0)\""), std::string::npos);
    EXPECT_NE(svg.find(">Hud/Bar rgb(255,128,0)</text>"), std::string::npos);
    // The label sits at its rectangle's lower-left corner, scaled to the inset's 180 pixels.
    const auto at = svg.find(">FPS: &lt;60&gt;</text>");
    ASSERT_NE(at, std::string::npos);
    // The search lands on the label's text, so step back to the tag that opens it and read the
    // position from there.
    const auto open = svg.rfind("<text ", at);
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + open, "<text x=\"%f\" y=\"%f\"", &x, &y), 2);
    // The inset's background is found by its fill. Measuring the label from that rectangle's
    // corner keeps the test independent of where the inset sits in the picture.
    const auto insetAt = svg.find("fill=\"#2b2b2b\"");
    ASSERT_NE(insetAt, std::string::npos);
    const auto rectOpen = svg.rfind("<rect ", insetAt);
    float ix = 0, iy = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + rectOpen, "<rect x=\"%f\" y=\"%f\"", &ix, &iy), 2);
    EXPECT_NEAR(x - ix, 10.0f / 6.0f, 0.01f);
    // The lower edge is 2370 + 20 = 2390, and a sixth of that is about 398.33. The left edge gives
    // 10 / 6, about 1.67.
    EXPECT_NEAR(y - iy, 2390.0f / 6.0f, 0.01f);
    EXPECT_NE(svg.find("fill=\"rgb(255,255,255)\">FPS"), std::string::npos);

    // Without an inset argument the picture has no screen part at all.
    const std::string without = player::renderSvg({}, {}, "t");
    EXPECT_EQ(without.find("screen 1080"), std::string::npos);
}

TEST(Svg, InsetCollectsHealthBarsAndTheLastFramesLabels) {
    engine::World world;
    // Red at 0 and green at 1. Full health, 100 of 100, has to pick the green end, which is the
    // swatch colour expected below.
    engine::Gradient gradient("G", {{0, 1, 0, 0}, {1, 0, 1, 0}});
    auto* bar = world.createObject("Bar");
    auto* image = bar->addComponent<engine::Image>();
    auto* hb = bar->addComponent<game::HealthBar>();
    hb->Gradient = &gradient;
    hb->image = image;
    hb->MaxHealth = 100;
    hb->CurrentHealth = 100;
    hb->UpdateColor();
    world.createObject("Hud")->addComponent<game::FPSCounter>();
    // The label exists only after a frame has run, so one step is needed before the inset is
    // collected.
    world.step(0.02f);
    const player::ScreenInset inset = player::screenInset(world);
    EXPECT_EQ(inset.width, world.screen().width());
    ASSERT_EQ(inset.swatches.size(), 1u);
    EXPECT_EQ(inset.swatches[0].name, "Bar");
    EXPECT_EQ(inset.swatches[0].color, (engine::Color{0, 1, 0, 1}));
    ASSERT_EQ(inset.labels.size(), 1u);
    // A step of 0.02 s alone would be 50 frames per second. The label says 500, which matches
    // 0.002 s, a tenth of the step: after a single frame the counter's rate has not settled yet.
    EXPECT_EQ(inset.labels[0].text, "FPS: 500");
}
