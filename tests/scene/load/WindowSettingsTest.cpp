// The scene's settings for the live window: its event and the axes its keys and sticks drive.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

// Checks how a scene's window settings are read: the event the window sends and the axes for
// moving and looking. load puts the window JSON under test into a fixed scene whose Hero machine
// changes state on "Jump". That machine makes the event setting visible in the diagnostics,
// because an event that nothing sends draws a warning while the load still succeeds. diagnostics
// joins the messages so that a test can search them all.
const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

scene::LoadResult load(engine::World& w, const std::string& window) {
    return scene::loadSceneText(R"({"settings": {"window": )" + window + R"(}, "objects": [ { "name": "Hero",
      "machines": [ { "name": "Legs", "events": ["Jump"], "startState": "Idle", "states": [
        { "name": "Idle", "transitions": { "Jump": "Up" } }, { "name": "Up" } ] } ] } ] })",
                                "w.json", registry(), w);
}

// One "path: message" line per diagnostic, warnings included, and an empty string when there are
// none.
std::string diagnostics(const scene::LoadResult& r) {
    std::string out;
    for (const scene::Diagnostic& d : r.diagnostics) out += d.path + ": " + d.message + "\n";
    return out;
}

}  // namespace

TEST(WindowSettings, NameTheEventAndTheAxes) {
    // In each pair the first name is the x axis and the second the y axis, so "Strafe" goes to
    // moveX and "Walk" to moveY.
    engine::World w;
    const scene::LoadResult r = load(w, R"({ "event": "Jump", "move": ["Strafe", "Walk"], "look": ["Turn", "Tilt"] })");
    ASSERT_TRUE(r.ok) << diagnostics(r);
    // The window sends the event, so the machine handling it is not warned that nothing does.
    EXPECT_EQ(r.diagnostics.size(), 0u) << diagnostics(r);
    const scene::WindowSettings& s = r.settings.window;
    EXPECT_EQ(s.event, "Jump");
    EXPECT_EQ(s.moveX, "Strafe");
    EXPECT_EQ(s.moveY, "Walk");
    EXPECT_EQ(s.lookX, "Turn");
    EXPECT_EQ(s.lookY, "Tilt");
}

TEST(WindowSettings, LeftOutTheyAreTheUsualAxesAndNoEvent) {
    engine::World w;
    const scene::LoadResult r = load(w, "{}");
    ASSERT_TRUE(r.ok) << diagnostics(r);
    const scene::WindowSettings& s = r.settings.window;
    // An empty name is how the settings say that the window sends no event. A scene cannot write
    // "" itself: that is a load error.
    EXPECT_EQ(s.event, "");
    EXPECT_EQ(s.moveX, "Horizontal");
    EXPECT_EQ(s.moveY, "Vertical");
    EXPECT_EQ(s.lookX, "Mouse X");
    EXPECT_EQ(s.lookY, "Mouse Y");
    // Nothing sends "Jump" now: the usual warning.
    EXPECT_NE(diagnostics(r).find("Jump"), std::string::npos) << diagnostics(r);
}

TEST(WindowSettings, BadOnesSayWhereAndWhat) {
    const struct {
        const char* window;
        const char* diagnostic;
    } cases[] = {
        {R"("Jump")", "/settings/window: settings window: expected an object"},
        {R"({ "event": 3 })", "/settings/window/event: settings window event: expected a string"},
        {R"({ "event": "" })", "/settings/window/event: settings window event: expected an event name"},
        {R"({ "move": ["Horizontal"] })", "/settings/window/move: settings window move: expected two axis names"},
        {R"({ "look": ["Mouse X", ""] })", "/settings/window/look: settings window look: expected two axis names"},
        {R"({ "keys": 1 })", "/settings/window/keys: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // A fresh World for each case keeps a failed load from affecting the next one.
        engine::World w;
        const scene::LoadResult r = load(w, c.window);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(diagnostics(r).find(c.diagnostic), std::string::npos) << diagnostics(r);
    }
}
