// The run as one page (play --html): what the recorder keeps from the machines and the world, as
// changes, and the page it writes. The page in a real browser is web/page-test.mjs.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "fsm/Event.h"
#include "scene/player/Page.h"
#include "scene/player/PageAssets.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"
#include "support/PlayInProcess.h"
#include "support/PlayerScenes.h"
#include "support/TempFolder.h"

namespace {

using json = nlohmann::json;
using testing_support::play;
using testing_support::Played;
using testing_support::readWhole;
using testing_support::TempFolder;

// A lamp whose machine goes State -> On on "go", with a float variable and an object that moves.
struct Lamp {
    testing_support::MachineFixture f{"Lamp", "Switch"};
    fsm::State& on = f.machine().addState("On");
    fsm::FsmEvent* go = f.machine().declareEvent("go");
    fsm::Variable& speed = f.var("speed", fsm::VarKind::Float);
    player::PageRecorder page{f.world};
    Lamp() { f.state->addTransition(go, &on); }
    void start() {
        f.begin();
        page.sceneLoaded();
    }
    // One frame as the player steps it.
    void step() {
        page.frameStarts();
        f.world.step(f.dt);
        page.frameEnded();
    }
    long now() const { return f.world.time().frameCount(); }
    json data() const { return json::parse(player::dump(page.data("lamp", {}, {}, "lamp"), -1)); }
};

// The page's data, read back from the page as the browser reads it.
json pageData(const std::string& html) {
    const std::string open = "<script type=\"application/json\" id=\"run\">";
    const std::size_t a = html.find(open), b = html.find("</script>", a);
    if (a == std::string::npos || b == std::string::npos) return {};
    std::string text = html.substr(a + open.size(), b - a - open.size());
    return json::parse(text);  // "<\/" is "</" in JSON
}

}  // namespace

TEST(Page, KeepsStateChangesAndEveryDeliveryWithTheirFrames) {
    Lamp lamp;
    auto& echo = lamp.f.add<testing_support::CountingAction>(&lamp.on);  // sends "echo" when On is entered
    echo.sendOnEnter = fsm::EventRef("echo");
    lamp.start();
    lamp.step();
    lamp.step();
    const long stray = lamp.now();
    lamp.f.machine().sendEvent(fsm::events(lamp.f.world).getOrCreate("stray"));
    lamp.step();
    const long wentOn = lamp.now();
    lamp.f.machine().sendEvent(lamp.go);
    lamp.step();

    const json d = lamp.data();
    ASSERT_EQ(d["machines"].size(), 1u);
    EXPECT_EQ(d["machines"][0]["label"], "Lamp (Switch)");
    EXPECT_EQ(d["machines"][0]["object"], "Lamp");
    ASSERT_EQ(d["definitions"].size(), 1u);
    const json& def = d["definitions"][0];
    EXPECT_EQ(def["states"], json::array({"State", "On"}));
    EXPECT_EQ(def["transitions"], json::parse(R"([[0, 1, "go"]])"));
    const auto nameOf = [&](const json& i) { return d["names"][i.get<std::size_t>()].get<std::string>(); };
    // [frame, machine, state, from, event]
    ASSERT_EQ(d["states"].size(), 2u);
    EXPECT_EQ(d["states"][0], json::array({0, 0, 0, -1, -1})) << "it starts in State";
    const json& change = d["states"][1];
    EXPECT_EQ(change[0], wentOn);
    EXPECT_EQ(change[2], 1);
    EXPECT_EQ(change[3], 0);
    EXPECT_EQ(nameOf(change[4]), "go");
    // [frame, machine, event, state it arrived in, state it leads to, pending, sender]
    const struct {
        long frame;
        const char* event;
        int in, to, by;
    } deliveries[] = {{stray, "stray", 0, -1, -1}, {wentOn, "go", 0, 1, -1}, {wentOn, "echo", 1, -1, 0}};
    std::size_t found = 0;
    for (const json& e : d["events"]) {
        if (nameOf(e[2]) == "FINISHED") continue;
        ASSERT_LT(found, std::size(deliveries));
        SCOPED_TRACE(found);
        EXPECT_EQ(e[0], deliveries[found].frame);
        EXPECT_EQ(nameOf(e[2]), deliveries[found].event);
        EXPECT_EQ(e[3], deliveries[found].in);
        EXPECT_EQ(e[4], deliveries[found].to);
        EXPECT_EQ(e[5], false);
        EXPECT_EQ(e[6], deliveries[found].by) << "-1: from outside the machines";
        ++found;
    }
    EXPECT_EQ(found, std::size(deliveries));
    EXPECT_EQ(d["frames"], lamp.now());
}

TEST(Page, KeepsValuesPositionsAndRunningOnlyWhenTheyChange) {
    Lamp lamp;
    lamp.start();
    // Before each frame's step: what the frame changes.
    const struct {
        float speed;
        float x;  // the lamp's position along X
        bool active;
    } frames[] = {
        {0, 0, true},     {2, 0, true},          {2, 0, true},  // the same value twice is one change
        {2.5f, 1, true},  {2.5f, 1.0004f, true},                // a move under a thousandth of a unit is none
        {2.5f, 1, false},                                       // the object goes inactive: the machine stops running
    };
    for (const auto& f : frames) {
        *lamp.speed.storage<float>() = f.speed;
        lamp.f.owner->transform().setPosition({f.x, 0, 0});
        lamp.f.owner->setActive(f.active);
        lamp.step();
    }
    const json d = lamp.data();
    // [frame, machine, variable, value]
    EXPECT_EQ(d["values"], json::parse("[[0, 0, 0, 0], [1, 0, 0, 2], [3, 0, 0, 2.5]]"));
    // [frame, object, x, z]
    ASSERT_EQ(d["objects"].size(), 1u);
    EXPECT_EQ(d["objects"][0][0], "Lamp");
    EXPECT_EQ(d["positions"], json::parse("[[0, 0, 0, 0], [3, 0, 1000, 0]]")) << "in thousandths";
    // [frame, machine, running]
    EXPECT_EQ(d["running"], json::parse("[[0, 0, true], [5, 0, false]]"));
}

TEST(Page, AMachineThatGoesEndsItsRowAndAnObjectThatGoesToo) {
    Lamp lamp;
    engine::SceneObject* spark = lamp.f.object("Spark");
    lamp.start();
    lamp.step();
    const long gone = lamp.now();
    lamp.f.world.destroy(spark);
    lamp.step();
    const json d = lamp.data();
    ASSERT_EQ(d["objects"].size(), 2u);
    EXPECT_EQ(d["objects"][0], json::array({"Lamp", 0, -1}));
    EXPECT_EQ(d["objects"][1], json::array({"Spark", 0, gone}));
}

TEST(Page, WritesOneSelfContainedPageOrSaysWhatIsMissing) {
    TempFolder dir;
    std::ofstream(dir.file("lamp.json")) << testing_support::kLampScene;
    const std::vector<std::string> args = {dir.file("lamp.json"), "-q", "--frames", "5", "--html", dir.file("p.html")};
    if (const std::string missing = player::pageLibrariesMissing(); !missing.empty()) {
        const std::string error = player::parseArguments(args).error;
        EXPECT_NE(error.find("--html: this player was built without the page's libraries (" + missing),
                  std::string::npos)
            << error;
        GTEST_SKIP() << "the page's libraries were not installed when the player was built: " << missing;
    }
    const Played r = play(args);
    ASSERT_EQ(r.status, player::kRan) << r.err;
    const std::string html = readWhole(dir.file("p.html"));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    for (player::PagePart part : {player::PagePart::Dagre, player::PagePart::Uplot, player::PagePart::Script}) {
        ASSERT_FALSE(player::pagePart(part).empty());
        EXPECT_NE(html.find(player::pagePart(part)), std::string::npos) << "every library is inlined";
    }
    for (const char* fetches : {"<script src", "<link", "@import", "url(http"})
        EXPECT_EQ(html.find(fetches), std::string::npos) << fetches;
    const json d = pageData(html);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scene"], "lamp");
    EXPECT_EQ(d["frames"], 5);
    ASSERT_EQ(d["times"].size(), 5u);
    EXPECT_NEAR(d["times"][2].get<double>(), 2.0 / 60.0, 1e-6);
    // The script's "on" at frame 2 switches the lamp on in that frame.
    ASSERT_EQ(d["states"].size(), 2u);
    EXPECT_EQ(d["states"][1][0], 2);
    EXPECT_EQ(d["definitions"][0]["states"][d["states"][1][2].get<std::size_t>()], "On");
    EXPECT_TRUE(d["picture"].get<std::string>().rfind("<svg", 0) == 0) << "the view from above";
}

TEST(Page, TheArenaPageHoldsEveryFrameInLessThanTwoMegabytes) {
    if (!player::pageLibrariesMissing().empty()) GTEST_SKIP() << "built without the page's libraries";
    TempFolder dir;
    const Played r = play({std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", "-q", "--html",
                           dir.file("arena.html"), "--report", dir.file("arena.json")});
    ASSERT_EQ(r.status, player::kRan) << r.err;
    const std::string html = readWhole(dir.file("arena.html"));
    EXPECT_LE(html.size(), 2u * 1024 * 1024);
    const json d = pageData(html);
    EXPECT_EQ(d["frames"], 300);
    // Every machine of the report is on the page, with its variables.
    const json report = json::parse(readWhole(dir.file("arena.json")));
    for (const json& m : report["machines"]) {
        if (m["object"].is_null()) continue;  // a stored template's, which the run never started
        bool found = false;
        for (const json& p : d["machines"])
            found = found || (p["object"] == m["object"] && p["name"] == m["name"] &&
                              p["variables"].size() == m["variables"].size());
        EXPECT_TRUE(found) << m["object"] << " " << m["name"];
    }
}
