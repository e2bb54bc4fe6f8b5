/*
 * Checks an action that compares a list of bools with a list of expected values, element by
 * element, and reports the outcome as an event, a stored result and optional log text. The table
 * runs one entry into the state per row, and the single tests cover what a row cannot show:
 * behaviour over several frames, an inline bool, a one-shot check and reset. Fields and variables
 * are filled in before f.begin(), because entering the state already runs the first check. A
 * recorder made before that call therefore sees the entry event as well.
 */
#include "game/actions/Logic/BoolMultiCondition.h"

#include <gtest/gtest.h>

#include "support/EventRecorder.h"
#include "support/Fixture.h"

using game::BoolMultiCondition;
using testing_support::EventRecorder;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// The three string lists are complete expectations, so an extra event or log line fails a row just
// as a missing one does.
struct EnterCase {
    const char* label;
    std::vector<bool> values;      // one bool variable b0, b1, ... per entry
    std::vector<bool> conditions;  // expected values (inline)
    bool result;
    std::vector<std::string> events;
    std::vector<std::string> info;
    std::vector<std::string> errors;
};

// Compared verbatim, so the markup tags and punctuation are part of the expected text.
const char* kFatal =
    "<color=red>BoolMultiCondition Action Fatal Error:</color> The number of <i>Booleans</i> and "
    "<i>Conditions</i> must be equal!";

class BoolMultiConditionEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(BoolMultiConditionEnter, ChecksOnEnter) {
    const EnterCase& c = GetParam();
    MachineFixture f;
    auto& a = f.add<BoolMultiCondition>();
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const std::string name = "b" + std::to_string(i);
        f.var(name, fsm::VarKind::Bool).set(c.values[i]);
        a.booleans.push_back(fsm::BoolVar::named(name));
    }
    // Filled by a loop of its own so that a row can give the two lists different lengths.
    for (bool cond : c.conditions) a.conditions.push_back(cond);
    a.passEvent = fsm::EventRef("pass");
    a.failEvent = fsm::EventRef("fail");
    a.result = fsm::BoolVar::named("result");
    // Starts as the opposite of the expected value, so a match proves that the action wrote it. In
    // the LengthMismatch row it goes from true to false although no event is sent.
    f.var("result", fsm::VarKind::Bool).set(!c.result);
    a.everyFrame = true;
    a.debug = true;
    EventRecorder rec(f.world);
    f.begin();
    EXPECT_EQ(f.value<bool>("result"), c.result);
    EXPECT_EQ(rec.received, c.events);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Info), c.info);
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Error), c.errors);
    // A length mismatch finishes even with everyFrame on; otherwise the action keeps watching.
    EXPECT_EQ(a.finished(), !c.errors.empty());
}

// Comparison reports just the first difference: {false, true, false} against three trues differs
// at 0 and 2, yet only Element 0 is logged. Two empty lists have equal length and no difference,
// so they pass with a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoolMultiConditionEnter,
    testing::Values(
        EnterCase{"EmptyListsPass", {}, {}, true, {"FSM:pass"}, {"All 0 boolean conditions passed."}, {}},
        EnterCase{
            "AllMatch", {true, false}, {true, false}, true, {"FSM:pass"}, {"All 2 boolean conditions passed."}, {}},
        EnterCase{"FirstOfTwoMismatchesReportsFirst",
                  {false, true, false},
                  {true, true, true},
                  false,
                  {"FSM:fail"},
                  {"Failure at bool <b>Element 0: (b0)</b> against its pass condition of <b>True.</b>"},
                  {}},
        EnterCase{"MismatchAgainstFalse",
                  {true, true, true},
                  {true, false, false},
                  false,
                  {"FSM:fail"},
                  {"Failure at bool <b>Element 1: (b1)</b> against its pass condition of <b>False.</b>"},
                  {}},
        EnterCase{"LengthMismatch", {true, true, true}, {true, true}, false, {}, {}, {kFatal}}),
    [](const testing::TestParamInfo<EnterCase>& i) { return std::string(i.param.label); });

// A bool given inline has no variable behind it, so the log shows empty parentheses where a row
// above shows (b0).
TEST(BoolMultiCondition, InlineEntryLogsEmptyName) {
    MachineFixture f;
    auto& a = f.add<BoolMultiCondition>();
    a.booleans.push_back(false);
    a.conditions.push_back(true);
    a.debug = true;
    f.begin();
    EXPECT_EQ(
        logTexts(f.world, engine::LogLevel::Info),
        std::vector<std::string>{"Failure at bool <b>Element 0: ()</b> against its pass condition of <b>True.</b>"});
}

TEST(BoolMultiCondition, EdgeTriggeredWithinAStayAndAgainAfterReentry) {
    MachineFixture f;
    fsm::State& other = f.machine().addState("Other");
    // The two transitions let the test leave the state and come back, which is the only way here
    // to enter it a second time.
    f.state->addTransition(f.machine().declareEvent("leave"), &other);
    other.addTransition(f.machine().declareEvent("back"), f.state);
    auto& a = f.add<BoolMultiCondition>();
    f.var("x", fsm::VarKind::Bool).set(true);
    f.var("ok", fsm::VarKind::Bool);
    a.booleans = {fsm::BoolVar::named("x")};
    a.conditions = {true};
    a.passEvent = fsm::EventRef("pass");
    a.failEvent = fsm::EventRef("fail");
    a.result = fsm::BoolVar::named("ok");
    a.everyFrame = true;
    EventRecorder rec(f.world);
    f.begin();

    struct Step {
        bool x;
        std::vector<std::string> events;  // all events so far
        bool ok;
    };
    // Entry has already sent one pass, so the first two steps add nothing while x stays true. Only
    // a change of outcome sends an event: step 2 adds the fail and step 4 the next pass, while the
    // stored result agrees with x after each step.
    const std::vector<Step> steps{
        {true, {"FSM:pass"}, true},
        {true, {"FSM:pass"}, true},
        {false, {"FSM:pass", "FSM:fail"}, false},
        {false, {"FSM:pass", "FSM:fail"}, false},
        {true, {"FSM:pass", "FSM:fail", "FSM:pass"}, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        f.value<bool>("x") = steps[i].x;
        f.frame();
        EXPECT_EQ(rec.received, steps[i].events) << "step " << i;
        EXPECT_EQ(f.value<bool>("ok"), steps[i].ok) << "step " << i;
    }
    // Re-entering clears the last outcome: the current outcome's event goes out again.
    f.machine().sendEvent(fsm::events(f.world).find("leave"));
    f.machine().sendEvent(fsm::events(f.world).find("back"));
    // Two passes came from entry and step 4; the third comes from re-entry although x was true
    // throughout. The frames that follow must not add a fourth.
    EXPECT_EQ(rec.count("FSM:pass"), 3);
    f.frame(2);
    EXPECT_EQ(rec.count("FSM:pass"), 3);
}

TEST(BoolMultiCondition, EveryFrameOffChecksOnceAndFinishes) {
    MachineFixture f;
    auto& a = f.add<BoolMultiCondition>();
    f.var("x", fsm::VarKind::Bool).set(true);
    a.booleans = {fsm::BoolVar::named("x")};
    a.conditions = {true};
    a.failEvent = fsm::EventRef("fail");
    f.begin();
    EXPECT_TRUE(a.finished());
    // Made after entry, so it can only hear later frames. With x now false, an action still
    // running would send fail.
    EventRecorder rec(f.world);
    f.value<bool>("x") = false;
    f.frame(2);
    EXPECT_TRUE(rec.received.empty());
}

TEST(BoolMultiCondition, ResetValues) {
    BoolMultiCondition a;
    a.booleans.push_back(true);
    a.everyFrame = a.debug = true;
    a.passEvent = fsm::EventRef("x");
    a.reset();
    EXPECT_TRUE(a.booleans.empty());
    EXPECT_TRUE(a.conditions.empty());
    EXPECT_TRUE(a.passEvent.empty());
    EXPECT_TRUE(a.failEvent.empty());
    EXPECT_TRUE(a.result.isUnset());
    EXPECT_FALSE(a.everyFrame);
    EXPECT_FALSE(a.debug);
}

}  // namespace
