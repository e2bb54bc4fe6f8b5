// WorldTimeAPI over the network transport against a misbehaving server on 127.0.0.1: each kind of
// trouble ends within the request's deadline with its log line, and the fetch routine retries,
// restarts after the timeout sum or ends, as the answer calls for.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Http.h"
#include "engine/World.h"
#include "game/scripts/WorldTimeAPI.h"
#include "support/HostileHttpServer.h"

using game::WorldTimeAPI;
using testing_support::HostileHttpServer;
using Script = HostileHttpServer::Script;

namespace {

// Wall-clock limit for one wait, far above the 600 ms request deadline, so that a hang becomes a
// failed test and a slow machine does not.
constexpr auto kBound = std::chrono::seconds(20);

struct NetTime {
    engine::World world;
    WorldTimeAPI* time = nullptr;
    explicit NetTime(const std::string& base) {
        auto& http = world.service<engine::Http>();
        // Sends the component's requests to the local server while keeping their path, which lets
        // a test check the request line "/api/ip". Transport and limits are set before the
        // component is added, so they already hold for its first request.
        http.setTransport(engine::redirectTransport(base, engine::makeNetworkTransport()));
        http.limits.deadlineMs = 600;
        http.limits.connectTimeoutMs = 400;
        world.beginLoad();
        time = world.createObject("Time")->addComponent<WorldTimeAPI>();
        world.endLoad();
    }
    // Frames of 1/60 s until `done` holds or the bound passes.
    template <class F>
    bool runUntil(F done) {
        const auto until = std::chrono::steady_clock::now() + kBound;
        // Two clocks run here. Deadlines of the requests count real milliseconds, while the
        // routine's wait and timeout sum count 1/60 s a step, however short the pass really was.
        // The sleep gives the network side time to work.
        while (!done() && std::chrono::steady_clock::now() < until) {
            world.step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition that became true in the last step before the bound still
        // counts.
        return done();
    }
    bool logged(const std::string& text) { return world.log().contains(text); }
};

struct Case {
    const char* label;
    HostileHttpServer::Script script;
    const char* line;  // the log line the trouble ends with
    // True for failures that the routine retries, false for answers that arrived but could not be
    // read, which end it.
    bool keepsFetching;
};

}  // namespace

TEST(WorldTimeAPINetwork, EachTroubleEndsWithItsLineAndTheRoutineRetriesOrEnds) {
    const Case cases[] = {
        {"drip", Script::drip(R"({"datetime":"2024-02-29T23:59:58"})", std::chrono::milliseconds(1000)),
         "Error: No complete answer within 600 ms", true},
        {"headers then silence", Script::headersThenSilence(), "Error: No complete answer within 600 ms", true},
        {"status 500", Script::answer(500, "{}"), "Error: HTTP status 500", true},
        {"malformed JSON", Script::answer(200, "{datetime:"),
         "The time service's answer could not be read: not valid JSON at byte 2", false},
        {"missing datetime", Script::answer(200, R"({"utc_offset":"+05:30"})"),
         "The time service's answer has no \"datetime\"", false},
        {"invalid date", Script::answer(200, R"({"datetime":"2024-02-30T23:59:58+05:30"})"),
         "The time service's datetime \"2024-02-30T23:59:58+05:30\" could not be read", false},
        {"200 MB body", Script::endlessBody(200u * 1024 * 1024, false), "The time service's answer could not be read",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared before the NetTime, so the world and its pending request are torn down first,
        // while the server still exists.
        HostileHttpServer server(c.script);
        NetTime n(server.base());
        // Looks for an entry that begins with the expected text, since some cases give only the
        // first part of a longer message.
        ASSERT_TRUE(n.runUntil([&] {
            for (const auto& e : n.world.log().entries())
                if (e.text.rfind(c.line, 0) == 0) return true;
            return false;
        }));
        EXPECT_FALSE(n.time->IsTimeLodaed);
        EXPECT_EQ(n.time->fetching(), c.keepsFetching);
        if (c.keepsFetching) {
            // 0.2 s later the next request goes out.
            ASSERT_TRUE(n.runUntil([&] { return server.connections() >= 2; }));
        } else {
            // 30 steps are 0.5 s of game time, well past the 0.2 s wait, so a routine that was
            // still polling would have sent its second request by now.
            for (int i = 0; i < 30; ++i) n.world.step(1.0f / 60);
            EXPECT_EQ(n.world.service<engine::Http>().sent(), 1);
        }
        EXPECT_EQ(server.lastRequestLine(), "GET /api/ip HTTP/1.1");
    }
}

TEST(WorldTimeAPINetwork, RefusedConnectionsRestartAfterTheTimeoutSum) {
    testing_support::RefusingPort refusing;
    NetTime n(refusing.base());
    // Each refused request adds one frame's 1/60 s: about sixty of them reach the one second sum.
    ASSERT_TRUE(n.runUntil([&] { return n.logged("Timeout reached. Restarting the request."); }));
    EXPECT_TRUE(n.logged("Error: Cannot connect to the host"));
    int errors = 0;
    for (const auto& e : n.world.log().entries()) errors += e.text == "Error: Cannot connect to the host";
    // The failure that completes the sum logs the timeout line and no error line, so sixty
    // failures leave 59 errors. The margin of one on both sides allows for rounding when 1/60 is
    // summed in floats.
    EXPECT_GE(errors, 58);
    EXPECT_LE(errors, 60);
    EXPECT_TRUE(n.time->fetching());
    EXPECT_FALSE(n.time->IsTimeLodaed);
}

TEST(WorldTimeAPINetwork, AGoodAnswerLoadsTheTime) {
    HostileHttpServer server(Script::answer(200, R"({"datetime":"2024-02-29T23:59:58.123456+05:30"})"));
    NetTime n(server.base());
    ASSERT_TRUE(n.runUntil([&] { return n.time->IsTimeLodaed; }));
    EXPECT_TRUE(n.logged("Success."));
    engine::DateTime want;
    ASSERT_TRUE(engine::DateTime::fromParts(2024, 2, 29, 23, 59, 58, 0, want));
    EXPECT_EQ(n.time->GetCurrentDateTime(), want);  // read in the frame that stored it
}

TEST(WorldTimeAPINetwork, DestroyingTheInstanceMidRequestLeavesNoThread) {
    HostileHttpServer server(Script::headersThenSilence());
    // Counted after the server has started, so its own threads are part of the baseline and only
    // what the request adds shows up below.
    const int before = testing_support::threadCount();
    NetTime n(server.base());
    // No request goes out before the first step, so the longer deadline applies to it. With 10 s
    // to go, the thread can end below only through the cancellation, not because the request timed
    // out.
    n.world.service<engine::Http>().limits.deadlineMs = 10000;
    ASSERT_TRUE(n.runUntil([&] { return server.connections() >= 1; }));
    EXPECT_EQ(testing_support::threadCount(), before + 1);
    n.world.destroy(&n.time->gameObject());
    // The destruction takes effect in this step. The thread must be gone when it returns, as the
    // count is read directly afterwards without waiting.
    n.world.step(1.0f / 60);
    EXPECT_EQ(testing_support::threadCount(), before);
    EXPECT_EQ(n.world.service<engine::Http>().cancelled(), 1);
}
