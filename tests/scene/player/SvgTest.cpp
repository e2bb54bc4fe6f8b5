// The player's picture of a run seen from above.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "scene/player/Svg.h"

namespace {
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
        runner->transform().setPosition({static_cast<float>(i), 7.0f, static_cast<float>(2 * i)});
        paths.sample(world);
    }
    paths.sample(world);  // no movement: no new point
    ASSERT_EQ(paths.tracks().size(), 2u);
    EXPECT_EQ(paths.tracks()[0].points.size(), 5u);
    EXPECT_EQ(paths.tracks()[0].points.back(), engine::Vec2(4, 8));  // (x, z): height is dropped
    EXPECT_EQ(paths.tracks()[1].points.size(), 1u);

    const std::string svg = player::renderSvg(paths.tracks(), {}, "demo");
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
    d.color = engine::Color{0, 0, 1, 1};
    d.wireSphere({1, 5, 1}, 2);
    const std::string svg = player::renderSvg({}, d.shapes(), "t");
    EXPECT_EQ(count(svg, "stroke=\"rgb(255,0,0)\""), 1u);
    EXPECT_EQ(count(svg, "<circle"), 1u);
    EXPECT_NE(svg.find("stroke=\"rgb(0,0,255)\""), std::string::npos);
}
