// The player's picture of a run seen from above.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/Debug.h"
#include "game/scripts/FPSCounter.h"
#include "game/scripts/HealthBar.h"
#include "scene/player/Labels.h"
#include "scene/player/Svg.h"

namespace {
// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}
}  // namespace

TEST(Svg, MovingObjectsGetAPolylineAndStillOnesADot) {
    engine::World world;
    engine::SceneObject* runner = world.createObject("Runner");
    // The name holds characters that SVG text must escape, and the object never moves.
    world.createObject("Rock & <Stone>");
    player::PathRecorder paths;
    for (int i = 0; i < 5; ++i) {
        // x = i and z = 2i, so the five samples give (0, 0) to (4, 8) on the ground plane.
        runner->transform().setPosition({static_cast<float>(i), 7.0f, static_cast<float>(2 * i)});
        paths.sample(world);
    }
    paths.sample(world);  // no movement: no new point
    ASSERT_EQ(paths.tracks().size(), 2u);
    EXPECT_EQ(paths.tracks()[0].points.size(), 5u);
    EXPECT_EQ(paths.tracks()[0].points.back(), engine::Vec2(4, 8));  // (x, z): height is dropped
    EXPECT_EQ(paths.tracks()[1].points.size(), 1u);

    const std::string svg = player::renderSvg(paths.tracks(), {}, "demo");
    // With a start position of 0, rfind can only match at the very beginning, so this checks what
    // the text starts with.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(count(svg, "<polyline"), 1u);
    EXPECT_NE(svg.find(">Runner</text>"), std::string::npos);
    EXPECT_NE(svg.find("Rock &amp; &lt;Stone&gt;"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(Svg, ZGoesUpThePicture) {
    engine::World world;
    engine::SceneObject* o = world.createObject("Climber");
    player::PathRecorder paths;
    // Takes the origin as the first point; without it the path would have one point and no line to
    // read.
    paths.sample(world);
    o->transform().setPosition({0, 0, 10});
    paths.sample(world);
    const std::string svg = player::renderSvg(paths.tracks(), {}, "t");
    // polyline points="x1,y1 x2,y2": the second point (z = 10) is higher, so its y is smaller.
    const auto p = svg.find("points=\"") + 8;
    float x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(svg.c_str() + p, "%f,%f %f,%f", &x1, &y1, &x2, &y2), 4);
    EXPECT_FLOAT_EQ(x1, x2);
    EXPECT_LT(y2, y1);
}

TEST(Svg, DebugLinesAndSpheresAreDrawnInTheirColour) {
    engine::World world;
    engine::DebugDraw& d = engine::debugDraw(world);
    d.line({0, 0, 0}, {3, 0, 4}, engine::Color{1, 0, 0, 1});
    // The line above was given its colour as an argument, while the sphere takes the current one,
    // so this must be set before wireSphere().
    d.color = engine::Color{0, 0, 1, 1};
    d.wireSphere({1, 5, 1}, 2);
    // No tracks are passed, so the shapes alone must be enough to make a picture.
    const std::string svg = player::renderSvg({}, d.shapes(), "t");
    EXPECT_EQ(count(svg, "stroke=\"rgb(255,0,0)\""), 1u);
    EXPECT_EQ(count(svg, "<circle"), 1u);
    EXPECT_NE(svg.find("stroke=\"rgb(0,0,255)\""), std::string::npos);
}

TEST(Svg, TheScreenInsetShowsHealthBarColoursAndTheLastLabels) {
    player::ScreenInset inset;
    inset.width = 1080;
    inset.height = 2400;
    inset.swatches.push_back({"Hud/Bar", engine::Color{1, 0.5f, 0, 1}});
    engine::GuiLabel label;
    // Screen y runs downwards, so the lower edge of this rectangle is at 2370 + 20 = 2390.
    label.rect = {10, 2370, 100, 20};
    label.text = "FPS: <60>";
    label.style.alignment = engine::TextAnchor::LowerLeft;
    label.style.fontSize = 24;
    label.style.normal.textColor = {1, 1, 1, 1};
    inset.labels.push_back(label);
    const std::string svg = player::renderSvg({}, {}, "t", &inset);
    EXPECT_NE(svg.find("screen 1080 x 2400"), std::string::npos);
    // A channel of 0.5 is 127.5 out of 255 and is rounded up to 128.
    EXPECT_NE(svg.find("fill=\"rgb(255,128,0)\""), std::string::npos);
    EXPECT_NE(svg.find(">Hud/Bar rgb(255,128,0)</text>"), std::string::npos);
    // The label sits at its rectangle's lower-left corner, scaled to the inset's 180 pixels.
    const auto at = svg.find(">FPS: &lt;60&gt;</text>");
    ASSERT_NE(at, std::string::npos);
    // Searches backwards from the label's text to the tag that opens it, since the position stands
    // there.
    const auto open = svg.rfind("<text ", at);
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + open, "<text x=\"%f\" y=\"%f\"", &x, &y), 2);
    // The inset's background is found by its fill colour, and its corner serves as the origin for
    // the label's position.
    const auto insetAt = svg.find("fill=\"#2b2b2b\"");
    ASSERT_NE(insetAt, std::string::npos);
    const auto rectOpen = svg.rfind("<rect ", insetAt);
    float ix = 0, iy = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + rectOpen, "<rect x=\"%f\" y=\"%f\"", &ix, &iy), 2);
    // 1080 screen pixels shrink to 180, a factor of 6. The label therefore lies 10 / 6, about
    // 1.67, to the right of the corner and 2390 / 6, about 398.33, below it.
    EXPECT_NEAR(x - ix, 10.0f / 6.0f, 0.01f);
    EXPECT_NEAR(y - iy, 2390.0f / 6.0f, 0.01f);
    EXPECT_NE(svg.find("fill=\"rgb(255,255,255)\">FPS"), std::string::npos);

    const std::string without = player::renderSvg({}, {}, "t");
    EXPECT_EQ(without.find("screen 1080"), std::string::npos);
}

TEST(Svg, InsetCollectsHealthBarsAndTheLastFramesLabels) {
    engine::World world;
    // Each key begins with its place on the gradient: red at 0, green at 1. Full health, 100 of
    // 100, therefore gives the green expected below.
    engine::Gradient gradient("G", {{0, 1, 0, 0}, {1, 0, 1, 0}});
    auto* bar = world.createObject("Bar");
    auto* image = bar->addComponent<engine::Image>();
    auto* hb = bar->addComponent<game::HealthBar>();
    hb->Gradient = &gradient;
    hb->image = image;
    hb->MaxHealth = 100;
    hb->CurrentHealth = 100;
    // Colours the image now, so the swatch does not depend on the bar's own updates.
    hb->UpdateColor();
    world.createObject("Hud")->addComponent<game::FPSCounter>();
    // The inset shows the labels of the last frame, so a frame has to run before it is collected.
    world.step(0.02f);
    const player::ScreenInset inset = player::screenInset(world);
    EXPECT_EQ(inset.width, world.screen().width());
    ASSERT_EQ(inset.swatches.size(), 1u);
    EXPECT_EQ(inset.swatches[0].name, "Bar");
    EXPECT_EQ(inset.swatches[0].color, (engine::Color{0, 1, 0, 1}));
    ASSERT_EQ(inset.labels.size(), 1u);
    EXPECT_EQ(inset.labels[0].text, "FPS: 500");
}

TEST(PathRecorder, ALongRunKeepsEachPathBoundedWithItsStartItsShapeAndWhereItEnded) {
    engine::World world;
    world.beginLoad();
    engine::SceneObject* walker = world.createObject("Walker");
    world.createObject("Still");
    world.endLoad();
    player::PathRecorder paths;
    constexpr long kSamples = 50000;
    for (long i = 0; i < kSamples; ++i) {
        // x grows by one with each sample and so gives its number, while z climbs to 99 and falls
        // back to 0, a shape that thinning has to cope with.
        walker->transform().setPosition({static_cast<float>(i), 0, static_cast<float>(i % 100)});
        paths.sample(world);
    }
    ASSERT_EQ(paths.tracks().size(), 2u);
    const player::ObjectTrack& w = paths.tracks()[0];
    // The two bounds together say that a long path is thinned to stay under the limit, but never
    // to half of it or less.
    EXPECT_LT(w.points.size(), player::PathRecorder::kMaxPoints);
    EXPECT_GT(w.points.size(), player::PathRecorder::kMaxPoints / 2);
    EXPECT_EQ(w.points.front(), engine::Vec2(0, 0));
    // The last sample is (49999, 99). It must be present even when the spacing of the kept points
    // would skip it.
    EXPECT_EQ(w.points.back(), engine::Vec2(kSamples - 1, (kSamples - 1) % 100)) << "where it ended";
    // Strictly rising x shows that thinning neither reorders points nor leaves the end point in
    // twice.
    for (std::size_t i = 1; i < w.points.size(); ++i) ASSERT_GT(w.points[i].x, w.points[i - 1].x) << "in order";
    EXPECT_GT(paths.sampledEvery(), 1);
    EXPECT_EQ(paths.tracks()[1].points.size(), 1u);
}

namespace {

// The x of every object label (the only <text> with stroke="none") and its estimated width.
std::vector<std::pair<float, float>> objectLabels(const std::string& svg) {
    std::vector<std::pair<float, float>> out;
    for (auto p = svg.find("<text x=\""); p != std::string::npos; p = svg.find("<text x=\"", p + 1)) {
        // Runs from the opening tag up to the closing one, so the label's text is whatever follows
        // the last '>'.
        const std::string tag = svg.substr(p, svg.find("</text>", p) - p);
        if (tag.find("stroke=\"none\"") == std::string::npos) continue;
        float x = 0, size = 0;
        std::sscanf(tag.c_str(), "<text x=\"%f\"", &x);
        std::sscanf(tag.c_str() + tag.find("font-size=\""), "font-size=\"%f\"", &size);
        // The text is measured as it stands in the SVG. An escaped character such as &amp; would
        // count as several, so this suits plain names.
        out.emplace_back(x, player::textWidth(tag.substr(tag.rfind('>') + 1), size));
    }
    return out;
}

// Reads the number of the first match of name at or after before. name is matched as plain text,
// so a short one like "x" must not occur earlier, inside before or another word. Gives -1 when
// before is not found or no number follows.
float attribute(const std::string& svg, const std::string& before, const char* name) {
    const auto at = svg.find(before);
    float v = -1;
    if (at != std::string::npos) std::sscanf(svg.c_str() + svg.find(name, at) + std::strlen(name), "=\"%f\"", &v);
    return v;
}

}  // namespace

TEST(Svg, NamesNeverRunUnderTheScreenInset) {
    // Thirty objects walk to the right edge of the view, where the inset stands.
    std::vector<player::ObjectTrack> tracks;
    // The paths all end at x = 10 with z from 0 to 0.29, so the names crowd together at the right
    // edge.
    for (int i = 0; i < 30; ++i)
        tracks.push_back({"Walker number " + std::to_string(i), {engine::Vec2(0, 0), engine::Vec2(10, 0.01f * i)}});
    player::ScreenInset inset;
    inset.width = 1080;
    inset.height = 2400;
    inset.swatches.push_back({"Hud/Bar", engine::Color{1, 0, 0, 1}});
    const std::string svg = player::renderSvg(tracks, {}, "walk", &inset);
    // The newline is part of the search text: the inset's rectangle must directly follow the
    // opening of its group.
    const float insetAt = attribute(svg, "<g font-family=\"sans-serif\">\n<rect", "x");
    // Also catches the -1 that attribute() returns when there is no inset to be found.
    ASSERT_GT(insetAt, 0) << svg;
    const auto labels = objectLabels(svg);
    // All thirty names must be drawn, so the check below cannot pass by leaving some out.
    ASSERT_EQ(labels.size(), 30u);
    for (const auto& [x, w] : labels) EXPECT_LE(x + w, insetAt + 0.01f) << "a name runs under the inset";
}

TEST(Svg, TheViewIsFittedToThePathsNotStretchedToTheCamerasShapes) {
    const std::vector<player::ObjectTrack> tracks = {{"Hero", {engine::Vec2(0, 0), engine::Vec2(10, 5)}},
                                                     {"Far away", {engine::Vec2(5000, 5000)}}};
    engine::DebugShape frustum;
    frustum.kind = engine::DebugShape::Kind::Line;
    frustum.a = {-1000, 0, -1000};
    frustum.b = {1000, 0, 1000};
    const std::string svg = player::renderSvg(tracks, {frustum}, "fit");
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The hero has the only path with more than one point, so the first points list is its own.
    const auto at = svg.find("points=\"");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(svg.c_str() + at, "points=\"%f,%f %f,%f", &x1, &y1, &x2, &y2), 4);
    const float width = attribute(svg, "<svg", "width");
    EXPECT_GT(x2 - x1, 0.8f * width) << "the hero's path spans the view";
    // The object at (5000, 5000) has a single point and must not widen the view either.
    EXPECT_EQ(svg.find(">Far away</text>"), std::string::npos) << "a still object out of view is not named";
    // Shapes that reach beyond the view are cut off at its edge instead of enlarging it.
    EXPECT_NE(svg.find("clip-path=\"url(#view)\""), std::string::npos);
}
