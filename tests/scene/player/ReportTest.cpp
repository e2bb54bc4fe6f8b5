// The player's report of a run's final state, from worlds built in code.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Camera.h"
#include "engine/Http.h"
#include "fsm/EngineTypes.h"
#include "fsm/StockActions.h"
#include "scene/player/Report.h"
#include "support/Fixture.h"

using player::Json;
using testing_support::MachineFixture;

namespace {
// A small scene: a machine waits half a second and moves on; a camera child is turned.
struct ReportRun {
    // Members are destroyed in reverse order, so the recorder below, which is built on f.world,
    // goes before the fixture that owns that world. Keep f first.
    MachineFixture f{"Player", "Brain"};
    fsm::TypeRegistry registry;
    // A pointer, because the recorder can only be made in the constructor body, once the scene has
    // been set up.
    std::unique_ptr<player::TraceRecorder> trace;
    Json report;

    // frames is how many frames run after begin(). The tests below need ten frames to end before
    // the half-second wait does, and forty to end after it.
    explicit ReportRun(int frames) {
        fsm::registerEngineTypes(registry);
        engine::SceneObject* cam = f.object("Eye", f.owner);
        auto* camera = cam->addComponent<engine::Camera>();
        camera->fieldOfView = 45;
        // -0.1f has no exact float form, and widened to double it is no longer -0.1. The test that
        // expects -0.1 therefore also checks that the report writes floats in their short form.
        cam->transform().setLocalPosition({0, 1.5f, -0.1f});
        cam->transform().setLocalEulerAngles({0, 90, 0});
        fsm::State& moved = f.machine().addState("Moved");
        // Moved has to exist first, since the transition holds its address. The event declared
        // here is the one that Wait raises through finishEvent.
        f.state->addTransition(f.machine().declareEvent("go"), &moved);
        auto& w = f.add<fsm::Wait>();
        w.time = fsm::FloatVar(0.5f);
        w.finishEvent = fsm::EventRef("go");
        // As a double this float sum is about 0.30000001, yet the report is expected to hold
        // exactly 0.3.
        f.var("speed", fsm::VarKind::Float).set(0.1f + 0.2f);
        f.var("target", fsm::VarKind::Object).set(fsm::ObjectRef(cam));
        // Attached before begin(), so that the machine's events and state changes fall within its
        // counts.
        trace = std::make_unique<player::TraceRecorder>(f.world);
        f.begin();
        f.frame(frames);
        // Written after the last frame and before the report, so the entry carries the number of
        // the last frame that ran: 39 when frames is 40.
        f.world.log().warning("careful");
        // The report is built once, here. A test that changes the world afterwards must ask for a
        // new one to see the change.
        report = player::buildReport(f.world, &registry, {"test", frames, trace->counts()});
    }
};
}  // namespace

TEST(Report, HoldsObjectsWithTheirComponentsFields) {
    ReportRun r(40);
    const Json& objs = r.report["objects"];
    // The owner comes first and its child second; the assertion stops the test before objs[1] is
    // read from a shorter list.
    ASSERT_EQ(objs.size(), 2u);
    const Json& eye = objs[1];
    EXPECT_EQ(eye["path"], "Player/Eye");
    EXPECT_EQ(eye["activeSelf"], true);
    EXPECT_EQ(eye["activeInHierarchy"], true);
    EXPECT_EQ(eye["position"], Json::array({0.0, 1.5, -0.1}));
    EXPECT_EQ(eye["rotation"]["euler"], Json::array({0.0, 90.0, 0.0}));
    // A turn of 90 degrees about y gives a quaternion whose y part is sin(45°), about 0.7071.
    // Finding it at index 1 fixes the order as x before y. The expected value goes through
    // player::number so that it is rounded as the report's values are.
    EXPECT_EQ(eye["rotation"]["quaternion"][1], player::number(std::sin(glm::radians(45.0))));
    EXPECT_EQ(eye["components"][0]["type"], "Camera");
    EXPECT_EQ(eye["components"][0]["fields"]["fieldOfView"], 45.0);
    // The scene never sets pixelWidth, so 1920 is a default that shows up here if it changes.
    EXPECT_EQ(eye["components"][0]["fields"]["pixelWidth"], 1920);
    // The whole object is compared, so a machine's component must hold these three keys and
    // nothing else. Its states and variables are found under "machines" instead.
    EXPECT_EQ(objs[0]["components"][0], (Json{{"type", "StatecraftFSM"}, {"enabled", true}, {"machine", "Brain"}}));
}

TEST(Report, ActiveFlagsOwnAndEffective) {
    ReportRun r(1);
    // Only the parent is switched off. The child keeps its own flag and loses just the effective
    // one.
    r.f.owner->setActive(false);
    // r.report was made before setActive(), so the object is reported afresh from the live world.
    const Json eye = player::objectReport(*r.f.world.find("Player/Eye"), &r.registry);
    EXPECT_EQ(eye["activeSelf"], true);
    EXPECT_EQ(eye["activeInHierarchy"], false);
}

TEST(Report, HoldsMachinesWithActiveStateAndVariables) {
    struct Case {
        int frames;
        const char* state;
        int stateChanges;
    };
    // The wait is still running after 10 frames, and entering the first state does not count as a
    // change, hence 0. After 40 frames "go" has fired once and the machine rests in Moved.
    for (const Case& c : std::vector<Case>{{10, "State", 0}, {40, "Moved", 1}}) {
        ReportRun r(c.frames);
        const Json& m = r.report["machines"][0];
        EXPECT_EQ(m["object"], "Player");
        EXPECT_EQ(m["name"], "Brain");
        EXPECT_EQ(m["activeState"], c.state);
        EXPECT_EQ(m["variables"][0], (Json{{"name", "speed"}, {"kind", "float"}, {"value", 0.3}}));
        // An object variable is written as the path of its target, which keeps the text free of
        // addresses.
        EXPECT_EQ(m["variables"][1], (Json{{"name", "target"}, {"kind", "object"}, {"value", "Player/Eye"}}));
        EXPECT_EQ(r.report["counts"]["stateChanges"], c.stateChanges);
        EXPECT_EQ(r.report["counts"]["frames"], c.frames);
    }
}

TEST(Report, HoldsTheWholeLogAndItsCounts) {
    ReportRun r(40);
    ASSERT_EQ(r.report["log"].size(), 1u);
    // Frames are numbered from 0, so the last of 40 is 39.
    EXPECT_EQ(r.report["log"][0], (Json{{"frame", 39}, {"level", "warning"}, {"text", "careful"}}));
    // Levels without entries are still listed, with 0.
    EXPECT_EQ(r.report["counts"]["log"], (Json{{"info", 0}, {"warning", 1}, {"error", 0}}));
    EXPECT_EQ(r.report["counts"]["objects"], 2);
    EXPECT_EQ(r.report["counts"]["machines"], 1);
    EXPECT_EQ(r.report["counts"]["events"], 2);  // go, and FINISHED of Moved (it has no actions)
    // The half second spent in Wait is an action's own timing and does not count as a delayed
    // event.
    EXPECT_EQ(r.report["counts"]["delayedEvents"], 0);
}

TEST(Report, TwoRunsGiveIdenticalText) {
    // Two separate worlds stepped equally must give the same text, so nothing that varies between
    // runs, such as clock time or an address, may enter a report.
    ReportRun a(37), b(37);
    EXPECT_EQ(player::dump(a.report), player::dump(b.report));
    // One frame fewer changes at least the frame count and the frame of the warning, 35 instead of
    // 36.
    ReportRun c(36);
    EXPECT_NE(player::dump(a.report), player::dump(c.report));
}

namespace {
// A component with run-time state that no field shows, and an effect it notes when it acts.
class Lamp : public engine::Component {
public:
    const char* typeName() const override { return "Lamp"; }
    // Flips before noting, so the text names the new state. Starting from false, three updates
    // give on, off, on.
    void update() override {
        lit = !lit;
        world().effects().note(gameObject().path(), lit ? "lamp on" : "lamp off");
    }
    // Each begin call needs its own end(). The two values inside the list become its items, giving
    // "bulbs": [2, 3.5].
    void reportState(engine::StateWriter& out) const override {
        out.value("lit", lit);
        out.value("tint", engine::Color{1, 0.5f, 0, 1});
        out.beginList("bulbs");
        out.value("", 2);
        out.value("", 3.5f);
        out.end();
    }
    bool lit = false;
};
}  // namespace

TEST(Report, CarriesComponentStateAndServiceSectionsAndTheTraceNamesEffects) {
    MachineFixture f{"Hall", "Brain"};
    f.owner->addComponent<Lamp>();
    // Declared before the recorder that is given its address, so it outlives it.
    std::ostringstream text;
    player::TraceRecorder trace(f.world);
    trace.setText(&text);
    // The id is kept so that the reporter can be removed further down.
    const int id = f.world.stateReporters().add("phone", [](engine::StateWriter& w) {
        w.beginObject("vibrator");
        w.value("vibrating", true);
        w.end();
        w.value("language", "fr");
    });
    f.begin();
    f.frame(3);
    // No registry is passed, which shows that a component's state is reported without one.
    const Json report = player::buildReport(f.world, nullptr, {"test", 3, trace.counts()});
    // Index 0 is the machine's own component; the lamp was added after it.
    const Json& lamp = report["objects"][0]["components"][1];
    EXPECT_EQ(lamp["type"], "Lamp");
    EXPECT_EQ(lamp["state"], (Json{{"lit", true}, {"tint", player::color({1, 0.5f, 0, 1})}, {"bulbs", {2, 3.5}}}));
    EXPECT_EQ(report["services"], (Json{{"phone", {{"vibrator", {{"vibrating", true}}}, {"language", "fr"}}}}));
    // One note per update over three frames; the second of them is the "lamp off" looked for
    // below.
    EXPECT_EQ(trace.counts().effects, 3u);
    EXPECT_NE(text.str().find("Hall: lamp off\n"), std::string::npos) << text.str();

    // Without reporters the report has no services section, and components without state no state.
    f.world.stateReporters().remove(id);
    const Json bare = player::buildReport(f.world, nullptr, {"test", 3, trace.counts()});
    EXPECT_FALSE(bare.contains("services"));
    // This looks at the machine's component, which writes no state. The lamp at index 1 would
    // still have some.
    EXPECT_FALSE(bare["objects"][0]["components"][0].contains("state"));
}

TEST(Report, AServiceWithNothingToSayIsLeftOut) {
    MachineFixture f{"Hall", "Brain"};
    f.world.stateReporters().add("quiet", [](engine::StateWriter&) {});
    f.world.service<engine::Http>();  // its reporter writes only once a request has been made
    f.begin();
    f.frame();
    player::TraceRecorder trace(f.world);
    EXPECT_FALSE(player::buildReport(f.world, nullptr, {"test", 1, trace.counts()}).contains("services"));

    engine::HttpRequest request(f.world, "http://time.example/api/ip");
    request.send();
    // The request needs a frame to finish: it then counts as a connection error and no longer as
    // in flight.
    f.frame();
    const Json report = player::buildReport(f.world, nullptr, {"test", 2, trace.counts()});
    EXPECT_EQ(report["services"],
              (Json{{"http", {{"transport", "canned"}, {"sent", 1}, {"connection error", 1}, {"inFlight", 0}}}}));
}

TEST(Report, SaysWhenTheLogDroppedEntriesAndKeepsItsLayoutOtherwise) {
    struct Case {
        const char* name;
        // 0 means that the log has no bound, so the second case keeps all 51 entries.
        std::size_t capacity;
        int errors;  // "still broken" errors written, after the run's one warning
        bool dropped;
    };
    const std::vector<Case> cases = {
        {"within the capacity", 100, 5, false},
        {"no bound", 0, 50, false},
        {"over the capacity", 4, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f{"Player", "Brain"};
        f.world.log().setCapacity(c.capacity);
        player::TraceRecorder trace(f.world);
        f.begin();
        // One frame and then one error per pass, so error i carries frame i. The firstFrame and
        // lastFrame checks rest on this.
        for (int i = 0; i < c.errors; ++i) {
            f.frame();
            f.world.log().error("still broken");
        }
        f.world.log().warning("careful");
        const Json report = player::buildReport(f.world, nullptr, {"test", c.errors, trace.counts()});
        std::vector<std::string> keys;
        for (const auto& [k, v] : report.items()) keys.push_back(k);
        // Compared as an ordered list, so the order of the sections is part of what is tested.
        // "logDropped" comes last, and only when entries were dropped.
        std::vector<std::string> expected = {"scene", "frames", "time", "counts", "objects", "machines", "log"};
        if (c.dropped) expected.push_back("logDropped");
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(report["counts"]["log"]["error"], c.errors) << "counts cover every entry";
        EXPECT_EQ(report["counts"]["log"]["warning"], 1);
        const std::size_t kept = c.dropped ? c.capacity : static_cast<std::size_t>(c.errors) + 1;
        ASSERT_EQ(report["log"].size(), kept);
        // The warning was written last, so finding it at the end shows that the newest entries are
        // the ones kept.
        EXPECT_EQ(report["log"].back()["text"], "careful");
        if (!c.dropped) continue;
        const Json& d = report["logDropped"];
        // With 50 errors, one warning and a capacity of 4, 51 - 4 = 47 entries are dropped.
        EXPECT_EQ(d["entries"], c.errors + 1 - static_cast<int>(c.capacity));
        EXPECT_EQ(d["kept"], c.capacity);
        // The texts summarise the whole log and not just the dropped part: the error is counted 50
        // times although 47 entries went, and the warning is listed although it was kept.
        ASSERT_EQ(d["texts"].size(), 2u);
        EXPECT_EQ(d["texts"][0], (Json{{"level", "error"},
                                       {"text", "still broken"},
                                       {"count", c.errors},
                                       {"firstFrame", 0},
                                       {"lastFrame", c.errors - 1}}));  // frames 0..49 ran
        EXPECT_EQ(d["texts"][1]["text"], "careful");
        EXPECT_EQ(d["texts"][1]["count"], 1);
    }
}
