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
