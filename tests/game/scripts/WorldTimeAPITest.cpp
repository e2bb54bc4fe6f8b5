// WorldTimeAPI on canned answers: one instance per run, the fetch routine's rules, reading the
// answer's date and time, and the current date-time.
#include "game/scripts/WorldTimeAPI.h"

#include <gtest/gtest.h>

#include "engine/Http.h"
#include "engine/World.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::DateTime;
using engine::HttpAnswer;
using engine::HttpResult;
using game::WorldTimeAPI;

namespace {

// Invalid parts fail the calling test through EXPECT_TRUE, but the call still returns, so a
// mistyped expected date shows up as its own failure beside the comparison that used it.
DateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    DateTime out;
    EXPECT_TRUE(DateTime::fromParts(y, mo, d, h, mi, s, ms, out));
    return out;
}

HttpAnswer body(const std::string& text) { return {HttpResult::Success, 200, "", text}; }
// A protocol error carries its code and an error text but no body. The routine logs that text
// after "Error: ", which is why status(500) shows up as "Error: HTTP status 500".
HttpAnswer status(long code) { return {HttpResult::ProtocolError, code, "HTTP status " + std::to_string(code), ""}; }

const char* kGetting = "Getting real datetime...";
const char* kTimeout = "Timeout reached. Restarting the request.";

// A world whose requests get the canned answer; frames of `dt` seconds.
struct TimeWorld {
    engine::World world;
    // Shared with the Http service and kept here as well, so a test can replace the answer between
    // frames while the component goes on polling. Until setAnswer is called, requests fail with
    // "No network connection".
    std::shared_ptr<engine::CannedHttpTransport> canned = std::make_shared<engine::CannedHttpTransport>();
    // The timeout tests count on this value: 0.25 s is longer than the 0.2 s wait, so a wait ends
    // after one frame, and four failures add up to exactly 1 s with no float error.
    float dt = 0.25f;

    TimeWorld() { world.service<engine::Http>().setTransport(canned); }

    // The component is created inside a load, and endLoad has already made it the instance or
    // asked for its destruction. Callers can therefore check Instance and destroyRequested before
    // stepping a frame, while the first request goes out in the next frame.
    WorldTimeAPI* add(const std::string& name = "Time") {
        world.beginLoad();
        WorldTimeAPI* t = world.createObject(name)->addComponent<WorldTimeAPI>();
        world.endLoad();
        return t;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // The log texts from entry `from` on.
    std::vector<std::string> log(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto& e = world.log().entries();
        for (std::size_t i = from; i < e.size(); ++i) out.push_back(e[i].text);
        return out;
    }
    int sent() { return world.service<engine::Http>().sent(); }
};

}  // namespace

// The public flag is not offered as a field and the fetch routine is not offered as an operation.
// The one callable entry returns text, since its result kind is String.
TEST(WorldTimeAPI, NoFieldsOneOperationAndTheEndpoint) {
    WorldTimeAPI t;
    EXPECT_FALSE(t.IsTimeLodaed);
    EXPECT_TRUE(script_tests::fieldNames(t).empty());
    const fsm::Operation* get = script_tests::operation("WorldTimeAPI", "GetCurrentDateTime");
    ASSERT_NE(get, nullptr);
    EXPECT_FALSE(get->isRoutine);
    EXPECT_EQ(get->result, fsm::VarKind::String);
    EXPECT_EQ(script_tests::operation("WorldTimeAPI", "GetRealDateTimeFromAPI"), nullptr);
    const std::string& url = WorldTimeAPI::apiUrl();
    // The last seven characters are compared because "/api/ip" is seven long. The check below uses
    // rfind with position 0, which can match only at the start, so it is a prefix test that
    // accepts http and https alike.
    EXPECT_EQ(url.substr(url.size() - 7), "/api/ip");
    EXPECT_EQ(url.rfind("http", 0), 0u);
}

TEST(WorldTimeAPI, TheFirstInstanceSurvivesSceneLoadsAndLaterOnesDestroyThemselves) {
    TimeWorld w;
    WorldTimeAPI* first = w.add("Time");
    EXPECT_EQ(WorldTimeAPI::Instance(w.world), first);
    EXPECT_TRUE(first->gameObject().surviveSceneLoad());
    // The fetch routine starts with the first frame, so fetching() is checked after a step and not
    // straight after the load.
    w.frame();
    EXPECT_TRUE(first->fetching());

    // A second one in the same scene, and one in a loaded scene.
    WorldTimeAPI* second = w.add("Second");
    // Destruction is requested during the load but carried out by the next frame. The pointer is
    // still good for these two checks, and the object can no longer be found after the step.
    EXPECT_TRUE(second->destroyRequested());
    EXPECT_FALSE(second->gameObject().surviveSceneLoad());
    w.frame();
    EXPECT_EQ(w.world.find("Second"), nullptr);

    // The scene change has to leave three things in place: the surviving object, its role as the
    // instance, and its running routine. "Other" is there to show that the new scene did load, so
    // the absence of "Time2" means it removed itself.
    w.world.loadScene([](engine::World& world) {
        world.createObject("Other");
        world.createObject("Time2")->addComponent<WorldTimeAPI>();
    });
    w.frame();
    EXPECT_NE(w.world.find("Other"), nullptr);
    EXPECT_EQ(w.world.find("Time2"), nullptr);
    EXPECT_NE(w.world.find("Time"), nullptr);
    EXPECT_EQ(WorldTimeAPI::Instance(w.world), first);
    EXPECT_TRUE(first->fetching());
    EXPECT_EQ(w.world.routines().count(), 1);  // only the first one fetches
}

TEST(WorldTimeAPI, ADestroyedInstanceMakesWayForTheNextOne) {
    TimeWorld w;
    WorldTimeAPI* first = w.add("Time");
    w.frame();
    // Removal takes effect in the following frame. By then the instance slot must be empty and the
    // routine stopped, otherwise the next component would take itself for a duplicate and be
    // destroyed.
    w.world.destroy(&first->gameObject());
    w.frame();
    EXPECT_EQ(WorldTimeAPI::Instance(w.world), nullptr);
    EXPECT_EQ(w.world.routines().count(), 0);
    WorldTimeAPI* next = w.add("Time again");
    EXPECT_EQ(WorldTimeAPI::Instance(w.world), next);
    EXPECT_FALSE(next->destroyRequested());
}

// Each failure adds the length of one frame to a sum, not the real time spent waiting. At 0.25 s
// per frame the sums are 0.25, 0.5, 0.75 and 1.0, and the fourth failure logs the timeout in place
// of its error and sets the sum back to 0.
TEST(WorldTimeAPI, FailuresSumOneFrameEachAndRestartWithoutAWaitAtTheTimeout) {
    TimeWorld w;  // 0.25 s frames: the fourth failure in a row reaches the 1 s sum
    w.add();
    w.frame(14);
    const std::string error = "Error: No network connection";
    EXPECT_EQ(w.log(), (std::vector<std::string>{
                           kGetting, error,            // sum 0.25
                           kGetting, error,            // 0.5
                           kGetting, error,            // 0.75
                           kGetting, kTimeout,         // 1.0: no "Error: " line, and at once:
                           kGetting, error,            // 0.25 again
                           kGetting, error,            // 0.5
                           kGetting, error, kGetting,  // 0.75
                       }));
    // Frames: the request of frame 0 is answered in 1, its 0.2 s wait ends in 2; the timeout in
    // frame 7 sends the next request in that same frame.
    const auto& e = w.world.log().entries();
    // Entries 0 to 5 are three pairs of request and error in frames 0 to 5, so entry 6 is the
    // fourth request. Entry 7 is the timeout and entry 8 the request that follows it without a
    // wait.
    EXPECT_EQ(e[6].frame, 6);
    EXPECT_EQ(e[7].frame, 7);
    EXPECT_EQ(e[8].frame, 7);
    EXPECT_EQ(e[7].level, engine::LogLevel::Error);
    EXPECT_EQ(e[1].level, engine::LogLevel::Error);
    EXPECT_EQ(e[0].level, engine::LogLevel::Info);
}

// An HTTP error status goes through the same sum as a lost connection. The eight frames hold three
// logged errors, then the timeout and the restarted request in frame 7.
TEST(WorldTimeAPI, ProtocolErrorsCountAsFailuresToo) {
    TimeWorld w;
    w.canned->setAnswer(status(500));
    w.add();
    w.frame(8);
    EXPECT_EQ(w.log(), (std::vector<std::string>{kGetting, "Error: HTTP status 500", kGetting, "Error: HTTP status 500",
                                                 kGetting, "Error: HTTP status 500", kGetting, kTimeout, kGetting}));
}

TEST(WorldTimeAPI, ASuccessStoresTheTimeResetsTheSumAndPollingGoesOn) {
    TimeWorld w;
    WorldTimeAPI* t = w.add();
    w.frame(4);  // two failures: sum 0.5; the request of frame 4 gets the body
    // Set between frames 3 and 4, while the routine is in its wait, so no request is under way
    // that could still get the old answer.
    w.canned->setAnswer(body(R"({"abbreviation":"IST","datetime":"2024-02-29T23:59:58.123456+05:30","dst":false})"));
    const std::size_t mark = w.world.log().entries().size();
    w.frame(8);
    EXPECT_TRUE(t->IsTimeLodaed);
    EXPECT_EQ(w.log(mark), (std::vector<std::string>{kGetting, "Success.", kGetting, "Success.", kGetting, "Success.",
                                                     kGetting, "Success."}));
    // Failing again starts from 0: three errors before the timeout, not one.
    w.canned->setAnswer(HttpAnswer{HttpResult::ConnectionError, 0, engine::CannedHttpTransport::kNoNetwork, ""});
    const std::size_t mark2 = w.world.log().entries().size();
    // Had the success kept the earlier sum of 0.5, the first failure here would give 0.75 and the
    // second would already reach 1.0. Three errors before the timeout show that the count began
    // again at 0.
    w.frame(8);
    const std::string error = "Error: No network connection";
    EXPECT_EQ(w.log(mark2), (std::vector<std::string>{kGetting, error, kGetting, error, kGetting, error, kGetting,
                                                      kTimeout, kGetting}));
    EXPECT_TRUE(t->IsTimeLodaed);  // never cleared
}

// An answer that arrives but cannot be read is treated differently from a failed request: one
// error is logged, the routine ends, and no retry follows. The clock keeps running from the base
// it had before.
TEST(WorldTimeAPI, AnAnswerThatCannotBeReadEndsTheFetchingForGood) {
    struct Case {
        const char* label;
        HttpAnswer answer;
        const char* error;
    };
    const Case cases[] = {
        {"malformed JSON", body("{datetime:"), "The time service's answer could not be read: not valid JSON at byte 2"},
        {"not an object", body(R"(["2024-02-29T10:00:00"])"),
         "The time service's answer could not be read: the text is an array, not a JSON object"},
        {"no datetime", body(R"({"utc_offset":"+00:00"})"), "The time service's answer has no \"datetime\""},
        {"datetime of another kind", body(R"({"datetime":1709251198})"),
         "The time service's answer could not be read: member \"datetime\" is a number, not a string"},
        {"invalid date", body(R"({"datetime":"2024-02-30T10:00:00+00:00"})"),
         "The time service's datetime \"2024-02-30T10:00:00+00:00\" could not be read: '2024-02-30 10:00:00' is not "
         "a date and time: '2024-02-30 10:00:00' does not match the pattern 'yyyy-M-d H:mm:ss': day 30 does not "
         "exist in month 2 of 2024"},
        {"no time", body(R"({"datetime":"2024-02-29"})"),
         "The time service's datetime \"2024-02-29\" could not be read"},
        {"a data-processing error counts as an answer",
         HttpAnswer{HttpResult::DataProcessingError, 0, "The answer is larger than 65536 bytes", ""},
         "The time service's answer could not be read: not valid JSON at byte 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TimeWorld w;
        w.canned->setAnswer(c.answer);
        WorldTimeAPI* t = w.add();
        // Taken before the first frame, so the last check can demand the exact real time that
        // passed: 2 + 20 frames of 250 ms, or 5.5 s.
        const DateTime base = t->GetCurrentDateTime();
        w.frame(2);
        // Fatal on purpose, because the next lines index entries 0 and 1.
        ASSERT_EQ(w.log().size(), 2u);
        EXPECT_EQ(w.log()[0], kGetting);
        // Compares the beginning of the line, which lets a case such as "no time" leave out the
        // detail that follows. The log line is printed when the match fails.
        EXPECT_EQ(w.log()[1].rfind(c.error, 0), 0u) << w.log()[1];
        EXPECT_EQ(w.world.log().entries()[1].level, engine::LogLevel::Error);
        EXPECT_FALSE(t->fetching());
        w.frame(20);
        EXPECT_EQ(w.sent(), 1);  // no further requests
        EXPECT_FALSE(t->IsTimeLodaed);
        EXPECT_EQ(t->GetCurrentDateTime(), base + engine::TimeSpan(22 * 250 * engine::kTicksPerMillisecond));
    }
}

// The base is two seconds short of the end of year 9999. Five seconds later the sum would fall in
// year 10000, so the result is held at the last tick, and repeated reads must not log the message
// again.
TEST(WorldTimeAPI, TheCurrentDateTimeStopsAtTheLastDayTheDateTypeHoldsAndSaysSoOnce) {
    TimeWorld w;
    w.canned->setAnswer(body(R"({"datetime":"9999-12-31T23:59:58.000000+00:00"})"));
    WorldTimeAPI* t = w.add();
    w.frame(2);
    ASSERT_TRUE(t->IsTimeLodaed) << ::testing::PrintToString(w.log());
    // Cuts off the fraction: the date and time to the second take 19 characters.
    EXPECT_EQ(t->GetCurrentDateTime().toString().substr(0, 19), "9999-12-31 23:59:58");
    w.canned->setAnswer(status(503));  // no newer time comes
    w.frame(20);                       // five seconds later
    EXPECT_EQ(t->GetCurrentDateTime().toString(), "9999-12-31 23:59:59.9999999");
    EXPECT_EQ(t->GetCurrentDateTime().year(), 9999);
    std::vector<std::string> said;
    for (const std::string& line : w.log())
        if (line.find("runs past") != std::string::npos) said.push_back(line);
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_EQ(said[0],
              "WorldTimeAPI: the current date-time runs past 9999-12-31 23:59:59.9999999, the last the date type "
              "holds; it stays there");
}

// The date must stand at the very start with a four-digit year, while the time of day is searched
// for. The offset is not applied and the fraction is dropped without rounding, so
// 23:59:59.999999-08:00 gives 23:59:59 on the same day.
TEST(WorldTimeAPI, ParseDateTimeTakesTheDateAtTheStartAndTheFirstTimeOfDay) {
    struct Case {
        const char* datetime;
        std::optional<DateTime> want;
    };
    const Case cases[] = {
        {"2024-02-29T23:59:58.123456+05:30", at(2024, 2, 29, 23, 59, 58)},
        {"2024-02-29T23:59:58Z", at(2024, 2, 29, 23, 59, 58)},
        {"1999-12-31T23:59:59.999999-08:00", at(1999, 12, 31, 23, 59, 59)},
        {"2024-02-29 23:59:58", at(2024, 2, 29, 23, 59, 58)},
        {"2024-01-05 at 10:20:30, then 11:22:33", at(2024, 1, 5, 10, 20, 30)},
        {"2024-01-05T0:20:30", std::nullopt},                 // one-digit hour: no time of day found
        {"2024-01-05T100:20:30", at(2024, 1, 5, 0, 20, 30)},  // the first two:two:two, as found
        {"2023-02-29T10:00:00", std::nullopt},
        {"2024-02-30T10:00:00", std::nullopt},
        {"2024-13-01T10:00:00", std::nullopt},
        {"2024-02-29T24:00:00", std::nullopt},
        {"2024-02-29T23:60:00", std::nullopt},
        {"2024-02-29", std::nullopt},
        {"23:59:58", std::nullopt},
        {"x2024-02-29T23:59:58", std::nullopt},
        {"24-02-29T23:59:58", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datetime);
        // Starts at 3 ticks, a value no case expects, so a parse that reports success without
        // writing its result is caught.
        DateTime out(3);
        std::string error;
        const bool ok = WorldTimeAPI::ParseDateTime(c.datetime, out, &error);
        EXPECT_EQ(ok, c.want.has_value()) << error;
        if (c.want) EXPECT_EQ(out, *c.want) << out.toString();
        else EXPECT_FALSE(error.empty());
    }
}

TEST(WorldTimeAPI, WithoutNetworkTheCurrentTimeFollowsTheDeviceClock) {
    TimeWorld w;
    w.dt = 1.0f / 60;
    // A chosen start date sets the device clock apart from the default one, and the three frames
    // before add() make real time nonzero. A component that counted from the start of the run
    // instead of its own start would be 0.05 s ahead.
    w.world.time().setDeviceStartTicks(at(2026, 5, 1, 8, 0, 0).ticks());
    w.frame(3);  // the component comes after some real time has passed
    WorldTimeAPI* t = w.add();
    EXPECT_EQ(t->GetCurrentDateTime(), DateTime(w.world.time().deviceNowTicks()));
    w.frame(600);
    EXPECT_FALSE(t->IsTimeLodaed);
    const DateTime device(w.world.time().deviceNowTicks());
    const auto diff = (t->GetCurrentDateTime() - device).ticks();
    // Elapsed time is rounded to whole milliseconds before it is added, so the result may differ
    // from the device clock by up to half a millisecond either way.
    EXPECT_LE(std::abs(diff), engine::kTicksPerMillisecond / 2);  // the device's time to the millisecond
    // Adding whole milliseconds cannot change the part below a millisecond, so it must still be
    // that of the start time.
    EXPECT_EQ(t->GetCurrentDateTime().ticks() % engine::kTicksPerMillisecond,
              at(2026, 5, 1, 8, 0, 0).ticks() % engine::kTicksPerMillisecond);
}

TEST(WorldTimeAPI, TheCurrentTimeIsTheServicesTimeAdvancedByRealTimeSinceTheAnswer) {
    TimeWorld w;
    w.canned->setAnswer(body(R"({"datetime":"2024-02-29T23:59:58.123456+05:30"})"));
    // At half speed the 0.2 s wait needs two frames of 0.125 s game time. The single frame stepped
    // below therefore cannot bring a new request or a new base.
    w.world.time().setTimeScale(0.5f);  // real time, not game time, advances it
    WorldTimeAPI* t = w.add();
    w.frame(2);  // answered in frame 1, at real time 0.5
    ASSERT_TRUE(t->IsTimeLodaed);
    EXPECT_EQ(t->GetCurrentDateTime(), at(2024, 2, 29, 23, 59, 58));
    w.frame();  // 0.25 s of real time, 0.125 s of game time
    EXPECT_EQ(t->GetCurrentDateTime(), at(2024, 2, 29, 23, 59, 58, 250));
    // With time scale 0 the 0.2 s wait never ends: no new request, no new base, and the time runs on.
    w.world.time().setTimeScale(0);
    w.frame(2);
    const int sent = w.sent();
    const DateTime before = t->GetCurrentDateTime();
    // Twelve frames of 0.25 s are 3 s of real time, and the unchanged request count proves that
    // the gain comes from the clock and not from a newer answer.
    w.frame(12);
    EXPECT_EQ(w.sent(), sent);
    EXPECT_EQ(t->GetCurrentDateTime() - before, engine::TimeSpan(3 * engine::kTicksPerSecond));
}

TEST(WorldTimeAPI, ElapsedRealTimeIsAFloatRoundedToWholeMillisecondsHalvesAwayFromZero) {
    struct Case {
        float dt;
        int frames;
        std::int64_t ms;
    };
    // The exact halves tell the rounding rules apart: 62.5 gives 63, where half-to-even would give
    // 62, but 187.5 gives 188 under both. The last case also needs the product in a wider type
    // than float. Near 100000000 a float moves in steps of 8 and cannot hold 100000297.
    const Case cases[] = {
        {0.0625f, 1, 63},                 // 62.5 ms: away from zero, not to even
        {0.0078125f, 1, 8},               // 7.8125
        {0.0009765625f, 1, 1},            // 0.9765625
        {0.00048828125f, 1, 0},           // 0.48828125
        {0.0625f, 3, 188},                // 187.5
        {4096.0f + 0.0625f, 1, 4096063},  // 4096.0625 s, exact in a float
        {100000.3f, 1, 100000297},        // 100000.296875 s as a float
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        TimeWorld w;
        w.world.time().setTimeScale(0);  // no answer is handled: the base stays the device's
        WorldTimeAPI* t = w.add();
        const DateTime base = t->GetCurrentDateTime();
        w.dt = c.dt;
        w.frame(c.frames);
        EXPECT_EQ((t->GetCurrentDateTime() - base).ticks(), c.ms * engine::kTicksPerMillisecond);
    }
}

TEST(WorldTimeAPI, ReportsItsStateAndCallsReadTheDateAsText) {
    TimeWorld w;
    w.canned->setAnswer(body(R"({"datetime":"2024-02-29T23:59:58+00:00"})"));
    WorldTimeAPI* t = w.add();
    const fsm::Operation* get = script_tests::operation("WorldTimeAPI", "GetCurrentDateTime");
    // No answer has come yet, so this is the device clock, which starts at 2026-01-01 in a test
    // world that sets nothing else.
    EXPECT_EQ(std::get<std::string>(get->call(*t, {})), "2026-01-01 00:00:00.0000000");
    w.frame(2);
    EXPECT_EQ(std::get<std::string>(get->call(*t, {})), "2024-02-29 23:59:58.0000000");
    w.frame();
    EXPECT_EQ(std::get<std::string>(get->call(*t, {})), "2024-02-29 23:59:58.2500000");

    // Records scalar values as "name=value" in the order they are reported and drops vectors,
    // colours and nesting. The using declaration is needed because the overrides would otherwise
    // hide the remaining value overloads of the base.
    struct Lines : engine::StateWriter {
        std::vector<std::string> out;
        void value(std::string_view n, bool v) override {
            out.push_back(std::string(n) + "=" + (v ? "true" : "false"));
        }
        void value(std::string_view n, std::int64_t v) override {
            out.push_back(std::string(n) + "=" + std::to_string(v));
        }
        void value(std::string_view n, double v) override { out.push_back(std::string(n) + "=" + std::to_string(v)); }
        void value(std::string_view n, std::string_view v) override {
            out.push_back(std::string(n) + "=" + std::string(v));
        }
        void value(std::string_view, const engine::Vec2&) override {}
        void value(std::string_view, const engine::Vec3&) override {}
        void value(std::string_view, const engine::Color&) override {}
        void beginObject(std::string_view) override {}
        void beginList(std::string_view) override {}
        void end() override {}
        using engine::StateWriter::value;
    } lines;
    t->reportState(lines);
    // The reported base is the stored time of the answer, still 23:59:58, although the current
    // date-time read just before has moved on to 58.25.
    EXPECT_EQ(lines.out,
              (std::vector<std::string>{"IsTimeLodaed=true", "base=2024-02-29 23:59:58.0000000", "fetching=true"}));
}
