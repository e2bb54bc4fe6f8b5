// The player with --time-service: the world-time scene's requests reach a server on 127.0.0.1,
// whose time the report then shows; the script's canned answers are not used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <unistd.h>

#include "game/scripts/WorldTimeAPI.h"
#include "scene/player/Player.h"
#include "support/HostileHttpServer.h"

namespace fs = std::filesystem;
using testing_support::HostileHttpServer;

TEST(PlayerTimeService, RequestsGoToTheGivenHostAndItsTimeIsLoaded) {
    HostileHttpServer server(HostileHttpServer::Script::answer(200, R"({"datetime":"2031-07-04T12:00:00+00:00"})"));
    const fs::path report = fs::temp_directory_path() / ("timeservice-" + std::to_string(::getpid()) + ".json");
    const auto parsed = player::parseArguments({std::string(PROJECT_SOURCE_DIR) + "/scenes/worldtime.json", "--frames",
                                                "90", "--time-service", server.base(), "--report", report.string()});
    ASSERT_EQ(parsed.error, "");
    std::ostringstream out, err;
    ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in);
    fs::remove(report);

    EXPECT_GE(server.connections(), 2);
    EXPECT_EQ(server.lastRequestLine(), "GET /api/ip HTTP/1.1");
    const nlohmann::json& state = r["objects"][0]["components"][0]["state"];
    EXPECT_EQ(r["objects"][0]["path"], "TimeService");
    EXPECT_EQ(state["IsTimeLodaed"], true);
    EXPECT_EQ(state["base"], "2031-07-04 12:00:00.0000000");
    EXPECT_EQ(r["services"]["http"]["transport"], "network at " + server.base());
    EXPECT_NE(out.str().find("http: canned answer not used: requests go to the network"), std::string::npos);
    EXPECT_NE(out.str().find("http: GET " + server.base() + "/api/ip"), std::string::npos) << out.str().substr(0, 2000);
    // Every trace line of a request names the server it went to, the answer's line too.
    EXPECT_NE(out.str().find("http: " + server.base() + "/api/ip: success 200"), std::string::npos)
        << out.str().substr(0, 2000);
    EXPECT_EQ(out.str().find(game::WorldTimeAPI::apiUrl()), std::string::npos) << out.str().substr(0, 2000);
}

// A run against a server that answers each request after a random delay, recorded, then replayed
// with the server gone: the same trace and report, the answers arriving in the recorded frames.
TEST(PlayerTimeService, ARecordedRunReplaysWithoutTheServer) {
    const fs::path dir = fs::temp_directory_path() / ("timeservice-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string replay = (dir / "r.json").string();
    std::ostringstream out, err;
    {
        HostileHttpServer::Script script =
            HostileHttpServer::Script::answer(200, R"({"datetime":"2031-07-04T12:00:00+00:00"})");
        script.maxDelay = std::chrono::milliseconds(150);
        HostileHttpServer server(script);
        const auto parsed = player::parseArguments({std::string(PROJECT_SOURCE_DIR) + "/scenes/worldtime.json",
                                                    "--frames", "90", "--time-service", server.base(), "--record",
                                                    replay, "--report", (dir / "recorded.json").string()});
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
        EXPECT_GE(server.connections(), 1);
    }
    // The answers came from the server, so the replay has something of its own to give back.
    EXPECT_NE(out.str().find("/api/ip: success 200"), std::string::npos) << out.str().substr(0, 2000);
    const auto again = player::parseArguments({"--replay", replay, "--report", (dir / "replayed.json").string()});
    ASSERT_EQ(again.error, "");
    std::ostringstream out2, err2;
    EXPECT_EQ(player::runPlayer(again.options, {out2, err2, false}), player::kRan) << err2.str();
    EXPECT_EQ(err2.str(), "");
    EXPECT_EQ(out2.str(), out.str());
    auto whole = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(whole(dir / "replayed.json"), whole(dir / "recorded.json"));
    fs::remove_all(dir);
}
