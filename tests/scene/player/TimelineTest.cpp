// The picture's state timeline: what the recorder keeps from the machines, and how it is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "fsm/Event.h"
#include "scene/player/Labels.h"
#include "scene/player/Svg.h"
#include "scene/player/Timeline.h"
#include "support/Fixture.h"

namespace {

// Checks machine histories at two ends. Some tests attach a TimelineRecorder to a world, drive a
// small machine and read the strips, bands and ticks it collected; others fill a Timeline by hand
// and read back the SVG text that renderSvg makes of it. The helpers here turn that text into
// counts, word boxes and band extents, so they depend on the order and spelling of its attributes.
// In the recording tests the recorder exists before the machine begins, so the start state is
// seen.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// A lamp whose machine goes State -> On on "go" and back on "back".
struct Lamp {
    testing_support::MachineFixture f{"Lamp", "Switch"};
    // These members initialise from f, so f must stay declared above them.
    fsm::State& on = f.machine().addState("On");
    fsm::FsmEvent* go = f.machine().declareEvent("go");
    fsm::FsmEvent* back = f.machine().declareEvent("back");
    Lamp() {
        f.state->addTransition(go, &on);
        on.addTransition(back, f.state);
    }
    // Read just before an event is sent, this is the frame the recorder should stamp on the tick
    // and on the band edge.
    long now() const { return f.world.time().frameCount(); }
};

// x and y are the top left corner, in the picture's units.
struct Box {
    float x, y, w, h;
    std::string text;
};

// Every <text> of the picture as the box its words cover (the picture's own width estimate).
std::vector<Box> textBoxes(const std::string& svg) {
    std::vector<Box> boxes;
    // A leading title inside the text element is skipped, so tooltip words don't count as drawn
    // words.
    const std::regex text(R"(<text([^>]*)>(?:<title>[^<]*</title>)?([^<]*)</text>)");
    // The ~ delimiter is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex num(R"~(\b(x|y|font-size)="([-0-9.]+)")~");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string attrs = (*it)[1], words = (*it)[2];
        float x = 0, y = 0, size = 12;
        for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), num); a != std::sregex_iterator(); ++a) {
            const float v = std::stof((*a)[2]);
            if ((*a)[1] == "x") x = v;
            else if ((*a)[1] == "y") y = v;
            else size = v;
        }
        const float w = player::textWidth(words, size);
        // The x attribute is the anchor, not the left edge: with x 100 and width 40, a middle
        // anchor gives a left edge of 80 and an end anchor 60.
        if (attrs.find("text-anchor=\"middle\"") != std::string::npos) x -= w / 2;
        else if (attrs.find("text-anchor=\"end\"") != std::string::npos) x -= w;
        // SVG places text by its baseline, so the box starts one font size higher.
        boxes.push_back({x, y - size, w, size, words});
    }
    return boxes;
}

// Names the first pair of boxes that share area, or returns an empty string if none do. The
// comparisons are strict, so boxes that merely touch, such as 0..10 and 10..20, don't overlap.
std::string firstOverlap(const std::vector<Box>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                return "'" + a.text + "' and '" + b.text + "'";
        }
    return "";
}

// x and width of every band, in order.
std::vector<std::pair<float, float>> bands(const std::string& svg) {
    std::vector<std::pair<float, float>> out;
    for (auto p = svg.find("<rect class=\"band\""); p != std::string::npos;
         p = svg.find("<rect class=\"band\"", p + 1)) {
        float x = 0, y = 0, w = 0;
        // The format fixes the attribute order x, y, width; another order converts fewer than
        // three values. EXPECT is used because ASSERT needs a function returning void.
        EXPECT_EQ(std::sscanf(svg.c_str() + p, "<rect class=\"band\" x=\"%f\" y=\"%f\" width=\"%f\"", &x, &y, &w), 3);
        out.emplace_back(x, w);
    }
    return out;
}

}  // namespace

TEST(Timeline, RecordsEachStateAsABandAndEachEventAsATick) {
    Lamp lamp;
    player::TimelineRecorder rec(lamp.f.world);
    lamp.f.begin();
    const long started = lamp.now();
    lamp.f.frame(3);
    const long wentOn = lamp.now();
    lamp.f.machine().sendEvent(lamp.go);
    lamp.f.frame(2);
    const long stray = lamp.now();
    // Neither state has a transition on this event, so it must leave an unhandled tick without
    // splitting the band of On.
    lamp.f.machine().sendEvent(fsm::events(lamp.f.world).getOrCreate("stray"));
    lamp.f.frame(2);
    const long wentBack = lamp.now();
    lamp.f.machine().sendEvent(lamp.back);
    lamp.f.frame(1);

    const player::Timeline& t = rec.timeline();
    ASSERT_EQ(t.strips.size(), 1u);
    const player::Timeline::Strip& s = t.strips[0];
    EXPECT_EQ(s.machine, "Lamp (Switch)");
    ASSERT_EQ(s.bands.size(), 3u);
    // A band ends in the frame where the next one starts, and -1 marks the band still open.
    const struct {
        long from, to;
        const char* state;
    } wanted[] = {{started, wentOn, "State"}, {wentOn, wentBack, "On"}, {wentBack, -1, "State"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.bands[i].from, wanted[i].from);
        EXPECT_EQ(s.bands[i].to, wanted[i].to);
        EXPECT_EQ(t.states[s.bands[i].state], wanted[i].state);
    }
    EXPECT_EQ(s.bands[0].state, s.bands[2].state);  // one name, one colour
    // The states here have no actions and finish on entry, yet those unhandled FINISHED events add
    // no ticks to the three sent by hand.
    ASSERT_EQ(s.ticks.size(), 3u);
    const struct {
        long frame;
        const char* event;
        bool handled;
    } ticks[] = {{wentOn, "go", true}, {stray, "stray", false}, {wentBack, "back", true}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.ticks[i].frame, ticks[i].frame);
        EXPECT_EQ(t.events[s.ticks[i].event], ticks[i].event);
        EXPECT_EQ(s.ticks[i].handled, ticks[i].handled);
    }
    // Had the clock stood still, all the frame comparisons above would hold without proving
    // anything.
    EXPECT_NE(wentOn, wentBack);
}

// The limit counts ticks, not frames: no frame passes here, and events of the same frame aren't
// merged. Ten sends beyond kMaxTicks leave the list full and ticksDropped at 10.
TEST(Timeline, UnhandledFinishedIsLeftOutAndTicksStayBounded) {
    Lamp lamp;
    player::TimelineRecorder rec(lamp.f.world);
    lamp.f.begin();
    fsm::FsmEvent* finished = fsm::events(lamp.f.world).getOrCreate(fsm::EventTable::kFinished);
    lamp.f.machine().sendEvent(finished);
    EXPECT_TRUE(rec.timeline().strips[0].ticks.empty());
    fsm::FsmEvent* stray = fsm::events(lamp.f.world).getOrCreate("stray");
    const std::size_t extra = 10;
    for (std::size_t i = 0; i < player::Timeline::kMaxTicks + extra; ++i) lamp.f.machine().sendEvent(stray);
    EXPECT_EQ(rec.timeline().strips[0].ticks.size(), player::Timeline::kMaxTicks);
    EXPECT_EQ(rec.timeline().strips[0].ticksDropped, extra);
}

// The load must close the band at the current frame; left at -1 it would be drawn on to the end of
// the run.
TEST(Timeline, ASceneLoadEndsTheOpenBands) {
    Lamp lamp;
    player::TimelineRecorder rec(lamp.f.world);
    lamp.f.begin();
    lamp.f.frame(4);
    const long loaded = lamp.now();
    rec.sceneLoaded();
    ASSERT_EQ(rec.timeline().strips[0].bands.size(), 1u);
    EXPECT_EQ(rec.timeline().strips[0].bands[0].to, loaded);
    // The same machine starting again after the load is drawn on a strip of its own.
    lamp.f.machine().sendEvent(lamp.go);
    EXPECT_EQ(rec.timeline().strips.size(), 2u);
}

TEST(Timeline, BandsSpanTheirFramesAndTicksAreDrawn) {
    player::Timeline t;
    t.states = {"Idle", "Walking a long way round"};
    t.events = {"go", "stop"};
    // Bands are {from, to, state} and ticks {frame, event, handled}, where state and event are
    // indices into the name lists above. The closing 0 is ticksDropped.
    t.strips.push_back({"Guard (Patrol)", {{0, 30, 0}, {30, 45, 1}, {45, -1, 0}}, {{30, 0, true}, {45, 1, true}}, 0});
    t.strips.push_back({"Door (Lock)", {{0, -1, 1}}, {{10, 1, false}}, 0});
    const long frames = 60;
    const std::string svg = player::renderSvg({}, {}, "t", nullptr, &t, frames);
    EXPECT_EQ(count(svg, "class=\"band\""), 4u);
    EXPECT_EQ(count(svg, "class=\"tick\""), 3u);
    EXPECT_EQ(count(svg, "stroke-dasharray=\"2,1\""), 1u);  // the one that took no transition
    // Bands come out strip by strip, so 0 to 2 are the guard's and 3 is the door's.
    const auto b = bands(svg);
    ASSERT_EQ(b.size(), 4u);
    // The guard's bands follow one another and their widths go with their frames (30, 15, 15).
    EXPECT_NEAR(b[0].first + b[0].second, b[1].first, 0.02f);
    EXPECT_NEAR(b[1].first + b[1].second, b[2].first, 0.02f);
    EXPECT_NEAR(b[0].second, 2 * b[1].second, 0.05f);
    EXPECT_NEAR(b[1].second, b[2].second, 0.05f);
    // The door's open band runs to the end of the run: as wide as the guard's three together.
    EXPECT_NEAR(b[3].second, b[0].second + b[1].second + b[2].second, 0.05f);
    EXPECT_NE(svg.find(">Guard (Patrol)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Idle</text>"), std::string::npos);
    EXPECT_NE(svg.find(">go</text>"), std::string::npos);
    // The open end is shown as the run's frame count, 60, not as -1.
    EXPECT_NE(svg.find("<title>Door (Lock): Walking a long way round, frames 0-60</title>"), std::string::npos);
    EXPECT_EQ(firstOverlap(textBoxes(svg)), "");

    // Without a timeline the picture has none.
    EXPECT_EQ(player::renderSvg({}, {}, "t").find("class=\"timeline\""), std::string::npos);
}

TEST(Timeline, NamesThatDoNotFitTheirBandStayInTheTooltip) {
    player::Timeline t;
    t.states = {"A state with a name far too long for two frames", "Idle"};
    t.events = {};
    t.strips.push_back({"M (F)", {{0, 2, 0}, {2, -1, 1}}, {}, 0});
    // Over 600 frames the first band gets 2/600 of the width, too little for its name, while Idle
    // has 598 frames to fit in.
    const std::string svg = player::renderSvg({}, {}, "t", nullptr, &t, 600);
    EXPECT_EQ(svg.find(">A state with a name far too long for two frames</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>M (F): A state with a name far too long for two frames, frames 0-2</title>"),
              std::string::npos);
    EXPECT_NE(svg.find(">Idle</text>"), std::string::npos);
}

TEST(Timeline, CrowdedLabelsDoNotCoverOneAnother) {
    // Twelve objects ending at almost the same place, and a machine with an event every frame.
    engine::World world;
    std::vector<engine::SceneObject*> crates;
    for (int i = 0; i < 12; ++i) crates.push_back(world.createObject("Crate number " + std::to_string(i)));
    player::PathRecorder paths;
    for (int step = 0; step < 5; ++step) {
        // After the last step the crates differ by at most 0.11 in x and 0.22 in z, so their name
        // labels compete for the same spot.
        for (int i = 0; i < 12; ++i)
            crates[i]->transform().setPosition({static_cast<float>(step) + 0.01f * i, 0, 0.02f * i});
        paths.sample(world);
    }
    player::Timeline t;
    t.states = {"Idle", "Busy"};
    t.events = {"ping", "pong"};
    player::Timeline::Strip s{"Crate number 0 (Brain)", {{0, 20, 0}, {20, -1, 1}}, {}, 0};
    // Even frames are ping and odd ones pong, with every third handled: 60 ticks on one strip, far
    // more than can all be labelled.
    for (long f = 0; f < 60; ++f) s.ticks.push_back({f, static_cast<std::uint32_t>(f % 2), f % 3 == 0});
    t.strips.push_back(s);
    t.strips.push_back({"Crate number 1 (Brain)", {{0, -1, 0}}, {{5, 0, true}, {6, 1, true}}, 0});
    // Paths and timeline share one picture, so the overlap check also covers labels of one against
    // the other.
    const std::string svg = player::renderSvg(paths.tracks(), {}, "crowd", nullptr, &t, 60);
    const std::vector<Box> boxes = textBoxes(svg);
    EXPECT_EQ(firstOverlap(boxes), "");
    // Every object keeps its name in the picture, and some event names found room.
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(svg.find(">Crate number " + std::to_string(i) + "</text>"), std::string::npos);
    EXPECT_GT(count(svg, ">ping</text>"), 1u);
}

// Each sceneLoaded retires the current strip, so the next change of state opens another under the
// same label. The titles then number the repeats from 2 and leave the first as it is.
TEST(Timeline, CopiesOfOneTemplateAreToldApartByNumber) {
    Lamp lamp;
    player::TimelineRecorder rec(lamp.f.world);
    lamp.f.begin();
    // The same label three times over: copies of one template, as a pool makes them.
    rec.sceneLoaded();
    lamp.f.machine().sendEvent(lamp.go);
    rec.sceneLoaded();
    lamp.f.machine().sendEvent(lamp.back);
    const player::Timeline& t = rec.timeline();
    ASSERT_EQ(t.strips.size(), 3u);
    EXPECT_EQ(t.strips[0].title(), "Lamp (Switch)");
    EXPECT_EQ(t.strips[1].title(), "Lamp #2 (Switch)");
    EXPECT_EQ(t.strips[2].title(), "Lamp #3 (Switch)");
    // No frame is stepped in this test, so one is added to give the picture a span of at least one
    // frame.
    const std::string svg = player::renderSvg({}, {}, "t", nullptr, &t, lamp.now() + 1);
    EXPECT_NE(svg.find(">Lamp #2 (Switch)</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title>Lamp #3 (Switch): "), std::string::npos);
}

TEST(Timeline, AMachineChangingStateEveryFrameDrawsAboutOneBandPerPixel) {
    player::Timeline t;
    t.states = {"A", "B"};
    player::Timeline::Strip s{"Blinker (Blink)", {}, {}, 0};
    const long frames = 200000;
    // One band per frame, the last left open.
    for (long f = 0; f < frames; ++f) s.bands.push_back({f, f + 1 == frames ? -1 : f + 1, std::uint32_t(f % 2)});
    t.strips.push_back(s);
    const std::string svg = player::renderSvg({}, {}, "t", nullptr, &t, frames);
    const auto b = bands(svg);
    // 200000 bands must shrink to fewer than 2000 rectangles by merging those too narrow to see,
    // yet more than 100 must remain so that the strip isn't reduced to one block.
    EXPECT_LT(b.size(), 2000u);
    EXPECT_GT(b.size(), 100u);
    EXPECT_NE(svg.find("states in frames 0-"), std::string::npos) << "a grey band counts what it stands for";
    // Merged bands may miss their neighbour by about a pixel, hence a wider tolerance than the
    // 0.02 used for the plain bands.
    for (std::size_t i = 1; i < b.size(); ++i) EXPECT_NEAR(b[i - 1].first + b[i - 1].second, b[i].first, 1.01f);
}
