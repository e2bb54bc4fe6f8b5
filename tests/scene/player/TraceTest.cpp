// The player's readable and JSON-lines trace.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sstream>

#include "fsm/StockActions.h"
#include "scene/player/Trace.h"
#include "support/CountingAction.h"
#include "support/Fixture.h"

using player::Json;
using testing_support::CountingAction;
using testing_support::MachineFixture;

namespace {
// Runs machines with a TraceRecorder attached to their world and compares what it writes, as text
// lines and as JSON records, with the expected happenings. The order is the same throughout: build
// the recorder, give it its streams, begin the machines so that their starts are traced, cause
// something, then flush before reading the streams. The last two tests call the formatting
// functions directly, without a recorder. A final newline yields no extra empty entry here.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
// The text after the frame and time columns.
std::vector<std::string> bodies(const std::string& s) {
    std::vector<std::string> out;
    // The prefix is 5 + 1 + 8 + 2 = 16 characters, and stays so up to frame 99999 and time
    // 9999.999. A line shorter than that makes substr throw.
    for (const std::string& l : lines(s)) out.push_back(l.substr(player::tracePrefix(0, 0).size()));
    return out;
}

// Two machines on two objects, already started. Door has a transition on open but none on knock,
// and Bell has none at all, so both the handled and the unhandled case are at hand.
struct Traced {
    MachineFixture f{"Door", "Logic"};
    testing_support::MachineFixture* other = nullptr;
    std::ostringstream text, json;
    // Declared after the streams, so it is destroyed before them while it still points at them.
    std::unique_ptr<player::TraceRecorder> trace;
    fsm::FsmEvent* open = nullptr;
    fsm::FsmEvent* knock = nullptr;
    Traced() {
        fsm::State& opened = f.machine().addState("Open");
        open = f.machine().declareEvent("open");
        knock = f.machine().declareEvent("knock");
        f.state->addTransition(open, &opened);
        auto* second = f.addMachine(f.object("Bell"), "Ring");
        second->machine().addState("Idle");
        trace = std::make_unique<player::TraceRecorder>(f.world);
        trace->setText(&text);
        trace->setJson(&json);
        // Must follow setText and setJson, or the start lines would be missing from the streams.
        f.begin();
    }
};
}  // namespace

TEST(Trace, StartsStateChangesWithTheirEventAndLogLines) {
    Traced t;
    t.f.frame();
    t.f.machine().sendEvent(t.open);
    t.f.world.log().warning("hinge squeaks");
    t.trace->flush();
    // The FINISHED events of the empty states don't appear in the text, although they are counted
    // as unhandled.
    EXPECT_EQ(bodies(t.text.str()),
              (std::vector<std::string>{"Door (Logic): starts in State", "Bell (Ring): starts in Idle",
                                        "Door (Logic): State -> Open (open)", "[warning] hinge squeaks"}));
    EXPECT_EQ(t.trace->counts().stateChanges, 1u);
    // Two starts plus Open. A start is an entry but not a change, so stateChanges stays at 1.
    EXPECT_EQ(t.trace->counts().statesEntered, 3u);
}

TEST(Trace, UnhandledDeliveriesOfOneEventInOneFrameShareALine) {
    Traced t;
    fsm::broadcastEventByName(t.f.world, "knock");
    t.trace->flush();
    const auto b = bodies(t.text.str());
    ASSERT_EQ(b.size(), 3u);
    // One line names both machines, each with the state it was in when the event arrived.
    EXPECT_EQ(b[2], "event knock: no transition in Door (Logic) [State], Bell (Ring) [Idle]");
    EXPECT_EQ(t.trace->counts().unhandledEvents, 4u);  // knock twice, and FINISHED of both empty start states
}

namespace {
// Sends two events from one enter: the second arrives while the first's change of state is held.
class TwoSends : public fsm::StateAction {
public:
    FSM_TYPE(TwoSends)
    void enter() override {
        // The change to A is held until enter returns, so the machine is still in State when the
        // second event is sent.
        sendEvent(fsm::EventRef("first"));
        sendEvent(fsm::EventRef("second"));
    }
};
}  // namespace

// Both events have a transition from State, so the second is refused for its timing and not for
// want of a target. Its line comes before the change to A, which is carried out after the enter,
// and B is never entered.
TEST(Trace, AnEventBehindAHeldChangeOfStateIsReportedAsPending) {
    MachineFixture f("Door", "Logic");
    fsm::State& a = f.machine().addState("A");
    fsm::State& b = f.machine().addState("B");
    f.state->addTransition(f.machine().declareEvent("first"), &a);
    f.state->addTransition(f.machine().declareEvent("second"), &b);
    f.add<TwoSends>();
    std::ostringstream text;
    player::TraceRecorder trace(f.world);
    trace.setText(&text);
    f.begin();
    trace.flush();
    EXPECT_EQ(
        bodies(text.str()),
        (std::vector<std::string>{"Door (Logic): starts in State",
                                  "Door (Logic): event second ignored in State: a change of state is already pending",
                                  "Door (Logic): State -> A (first)"}));
}

TEST(Trace, JsonLinesCarryTheSameHappenings) {
    Traced t;
    t.f.frame();
    t.f.machine().sendEvent(t.knock);
    t.f.machine().sendEvent(t.open);
    t.f.world.log().info("done");
    t.trace->flush();
    std::vector<Json> records;
    for (const std::string& l : lines(t.json.str())) records.push_back(Json::parse(l));
    // Start entries, each followed by the FINISHED of an empty state, then frame 1's happenings.
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[0]["kind"], "state");
    EXPECT_EQ(records[0]["to"], "State");
    // A start has no previous state, which is written as null and not left out.
    EXPECT_EQ(records[0]["from"], nullptr);
    EXPECT_EQ(records[1]["event"], "FINISHED");
    EXPECT_EQ(records[2]["machine"], "Bell (Ring)");
    // Comparing the whole object also catches a missing or an extra key. The time goes through
    // player::number so that both sides are rounded alike.
    EXPECT_EQ(records[4], (Json{{"frame", 1},
                                {"time", player::number(1.0 / 60.0)},
                                {"kind", "event"},
                                {"machine", "Door (Logic)"},
                                {"object", "Door"},
                                {"name", "Logic"},
                                {"event", "knock"},
                                {"state", "State"},
                                {"target", nullptr},
                                {"handled", false},
                                {"pending", false}}));
    // A handled event gives two records, the delivery with its target and then the change of
    // state.
    EXPECT_EQ(records[5]["event"], "open");
    EXPECT_EQ(records[5]["target"], "Open");
    EXPECT_EQ(records[6]["kind"], "state");
    EXPECT_EQ(records[6]["from"], "State");
    EXPECT_EQ(records[6]["event"], "open");
    EXPECT_EQ(
        records[8],
        (Json{
            {"frame", 1}, {"time", player::number(1.0 / 60.0)}, {"kind", "log"}, {"level", "info"}, {"text", "done"}}));
}

TEST(Trace, DelayedEventsAreShownWhenScheduled) {
    MachineFixture f("Door", "Logic");
    f.machine().declareEvent("close");
    auto& a = f.add<CountingAction>();
    std::ostringstream text;
    player::TraceRecorder trace(f.world);
    trace.setText(&text);
    f.begin();
    // No frame is stepped afterwards, so the line must come from the scheduling itself and not
    // from the delivery 1.5 s later.
    a.sendDelayedEvent(fsm::EventRef("close"), 1.5f);
    trace.flush();
    EXPECT_EQ(bodies(text.str()).back(), "Door (Logic): schedules close in 1.5 s");
    EXPECT_EQ(trace.counts().delayedEvents, 1u);
}

namespace {
// Logs from inside the world's step, when the clock has already advanced.
class LogsInUpdate : public engine::Component {
public:
    static constexpr const char* kTypeName = "LogsInUpdate";
    const char* typeName() const override { return kTypeName; }
    void update() override { world().log().info("inside the step"); }
};
}  // namespace

// beginFrame fixes the frame and time for all lines up to the next beginFrame. Without that, the
// line logged inside step(0.5) would pair frame 0 with time 0.5, as the clock has moved by then.
TEST(Trace, OneFrameHasOneTimeThoughTheClockAdvancesAtTheStartOfTheStep) {
    Traced t;
    t.f.object("Logger")->addComponent<LogsInUpdate>();
    t.trace->beginFrame();
    t.f.world.log().info("before the step");
    t.f.world.step(0.5f);
    t.trace->beginFrame();
    t.f.world.log().info("after the step");
    t.trace->flush();
    const std::string text = t.text.str();
    EXPECT_NE(text.find(player::tracePrefix(0, 0.0) + "[info] before the step"), std::string::npos) << text;
    EXPECT_NE(text.find(player::tracePrefix(0, 0.0) + "[info] inside the step"), std::string::npos) << text;
    EXPECT_NE(text.find(player::tracePrefix(1, 0.5) + "[info] after the step"), std::string::npos) << text;
    EXPECT_NE(t.json.str().find(R"("frame":0,"time":0.0,"kind":"log","level":"info","text":"inside the step")"),
              std::string::npos)
        << t.json.str();
    EXPECT_EQ(t.json.str().find(R"("frame":0,"time":0.5)"), std::string::npos) << t.json.str();
}

TEST(Trace, TextIsPrintableOnOneLine) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"two\nlines", "two\\nlines"},
        {"tab\tand\rreturn", "tab\\tand\\rreturn"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"c1 \xC2\x9B csi", "c1 \\u009b csi"},
        {"caf\xC3\xA9 \xC2\xA0nbsp", "caf\xC3\xA9 \xC2\xA0nbsp"},
        {"\n", "\\n"},
        {"\x01\x02", "\\x01\\x02"},
        {"\xC2\x80\xC2\x9F", "\\u0080\\u009f"},
        {"ends in a lead byte \xC2", "ends in a lead byte \xC2"},
        {std::string("nul \0 inside", 12), "nul \\x00 inside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(player::printable(c.in), c.out) << c.in;
        // The appending form leaves what the buffer held before in front.
        std::string buffer = "kept: ";
        player::appendPrintable(buffer, c.in);
        EXPECT_EQ(buffer, "kept: " + c.out) << c.in;
    }
    // Plain text is passed over a word of eight bytes at a time: what needs showing is found at every
    // place in a word and across two.
    for (const Case& c : cases)
        for (std::size_t at = 0; at <= 17; ++at) {
            // The padding is 17 characters in all, so the case slides across two whole words. With
            // at = 4, the C2 of the c1 case is byte 7 and its 9B byte 8, so the pair is split
            // between words.
            const std::string before(at, 'a'), after(17 - at, 'b');
            EXPECT_EQ(player::printable(before + c.in + after), before + c.out + after) << at << " " << c.in;
        }
}

// Every text line begins with the frame and the time as "%5ld %8.3f  " writes them, rounding and
// padding included.
TEST(Trace, ThePrefixIsTheFrameAndTimeAsPrintfWritesThem) {
    struct Case {
        long frame;
        double time;
    };
    // The values cover near ties (0.0005, 2.0005), carries into a new digit (0.9995, 99999.9999),
    // a negative zero, and numbers that outgrow their column, such as frame 100000.
    const Case cases[] = {
        {0, 0.0},         {1, 0.016666666666666666}, {12, 0.2},         {599, 9.983333333333333},
        {99999, 1666.65}, {100000, 0.0005},          {7, 0.0015},       {7, 2.0005},
        {7, 0.9995},      {7, 99999.9999},           {7, 123456.75},    {-3, -0.25},
        {7, -0.0},        {LONG_MAX, 1e30},          {LONG_MIN, 1e300},
    };
    for (const Case& c : cases) {
        char expected[48];
        // snprintf cuts its output at 47 characters plus the terminator. 1e300 alone prints over
        // 300, so tracePrefix has to cut at the same place to match.
        std::snprintf(expected, sizeof expected, "%5ld %8.3f  ", c.frame, c.time);
        EXPECT_EQ(player::tracePrefix(c.frame, c.time), expected) << c.frame << " " << c.time;
    }
}
