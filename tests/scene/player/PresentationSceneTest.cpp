// The presentation scene through the player: the trace names each effect, and the picture shows
// the health bar's last colour and the frame-rate label in the screen inset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "scene/player/Player.h"

namespace fs = std::filesystem;

namespace {

struct SceneRun {
    std::string trace;
    std::string picture;
};

SceneRun runScene() {
    const fs::path svg = fs::temp_directory_path() / ("presentation-" + std::to_string(::getpid()) + ".svg");
    const auto parsed =
        player::parseArguments({std::string(PROJECT_SOURCE_DIR) + "/scenes/presentation.json", "--svg", svg.string()});
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    EXPECT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::ifstream in(svg, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(svg);
    return {out.str(), s.str()};
}

TEST(PresentationScene, TraceNamesEachEffect) {
    const SceneRun run = runScene();
    const char* lines[] = {
        "Hud/HealthBar: image colour rgba(0.1, 0.8, 0.2, 1)",
        "Hud/HealthBar: image colour rgba(0.9, 0.1, 0.1, 1)",
        "Hud/WorldBar: sprite renderer colour",
        "Hud/Heart: image sprite HeartFull",
        "Hero: cross-fade Idle -> Run over 0.25 (layer Base, from 0)",
        "Hero: trigger Jump set",
        "Hero: trigger Jump: Run -> Jump (layer Base)",
        "Hero: sound Step",
        "(one-shot), volume 0.72 (scale 0.8 of 0.9)",
        "Hero (Moves): Stepping -> Stepping (stepped)",
        "Music: sound Theme (own clip), volume 0.6",
        "Music: kept across scene loads",
        "Smoke/Puff: render mode HorizontalBillboard",
        "gui: label \"FPS: 60\" at 10, 2370 (100 x 20)",
    };
    for (const char* line : lines) EXPECT_NE(run.trace.find(line), std::string::npos) << line;
    // A label is noted when its text changes only: once the rate has settled, no more lines.
    EXPECT_EQ(run.trace.find("gui: label", run.trace.find("\"FPS: 60\"") + 1), std::string::npos);
}

TEST(PresentationScene, PictureShowsTheBarColourAndTheLabel) {
    const SceneRun run = runScene();
    EXPECT_NE(run.picture.find(">Hud/HealthBar rgb(230,26,26)</text>"), std::string::npos);
    EXPECT_NE(run.picture.find(">FPS: 60</text>"), std::string::npos);
    EXPECT_NE(run.picture.find("screen 1080 x 2400"), std::string::npos);
}

}  // namespace
