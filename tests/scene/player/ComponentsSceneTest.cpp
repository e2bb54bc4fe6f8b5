// The gameplay-components scene through the player: both paths and the spring's curve are in the
// picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "scene/player/Player.h"

namespace fs = std::filesystem;

namespace {
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(ComponentsScene, PictureShowsThePathsAndTheCurvesSpheres) {
    const fs::path svg = fs::temp_directory_path() / ("components-" + std::to_string(::getpid()) + ".svg");
    const auto parsed = player::parseArguments(
        {std::string(PROJECT_SOURCE_DIR) + "/scenes/components.json", "--quiet", "--svg", svg.string()});
    ASSERT_EQ(parsed.error, "");
    std::ostringstream out, err;
    ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::ifstream in(svg, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(svg);
    const std::string picture = s.str();
    // The shell's and the platform's (and its crate's) tracks.
    EXPECT_NE(picture.find(">Turret/Shell<"), std::string::npos);
    EXPECT_NE(picture.find(">Platform<"), std::string::npos);
    EXPECT_NE(picture.find(">Platform/Crate<"), std::string::npos);
    // The curve's 20 wire spheres in the default (white) debug colour.
    EXPECT_EQ(countOf(picture, "stroke=\"rgb(255,255,255)\""), 20u);
}
