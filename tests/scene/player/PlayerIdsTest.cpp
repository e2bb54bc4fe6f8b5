// play --ids: each machine definition of a scene once, the machines built from it, its ids.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scene/player/Player.h"

namespace {

// Holds what one --ids run gave: its exit status and the text it wrote to stdout. The -1 is only a
// starting value, which runPlayer's result overwrites.
struct Listed {
    int status = -1;
    std::string out;
};

// Goes through the real argument parser and runs the player on string streams. What lands in err
// is dropped, so the tests here see stdout alone. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
Listed listIds(const std::string& scene) {
    const player::ParseResult parsed = player::parseArguments({"--ids", scene});
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    Listed l;
    l.status = player::runPlayer(parsed.options, {out, err, false});
    l.out = out.str();
    return l;
}

TEST(PlayerIds, TheArenaGuardsShareOnePatrolAndItsIds) {
    const Listed l = listIds(std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json");
    ASSERT_EQ(l.status, player::kRan);
    // The text ends with the start of the next machine's line, so an extra line after Patrol's
    // last one fails the match.
    EXPECT_NE(l.out.find("machine Patrol (NorthGuard/Patrol, EastGuard/Patrol)\n"
                         "  Patrol/Walk  start state\n"
                         "  Patrol/Walk/0  TranslateAdvanced\n"
                         "  Patrol/Walk/1  Wait\n"
                         "  Patrol/Walk@FINISHED  transition to Patrol/Turn\n"
                         "  Patrol/Turn  state\n"
                         "  Patrol/Turn/0  RotateAdvanced\n"
                         "  Patrol/Turn@FINISHED  transition to Patrol/Walk\n"
                         "machine "),
              std::string::npos)
        << l.out;
    // Listed once however many machines use it; a machine written inline is its own definition.
    EXPECT_EQ(l.out.find("Patrol/Walk/0"), l.out.rfind("Patrol/Walk/0"));
    EXPECT_NE(l.out.find("machine Gun (NorthGuard/Gun)\n"), std::string::npos);
    // EastGuard's Gun is listed under its own path, apart from the Gun that NorthGuard uses.
    EXPECT_NE(l.out.find("machine EastGuard/Gun (EastGuard/Gun)\n"), std::string::npos);
    EXPECT_NE(l.out.find("  Shell/Life@launch  transition to Shell/Life/Fly\n"), std::string::npos)
        << "a stored template's machine, with its global transition";
}

TEST(PlayerIds, ABadSceneGivesItsErrorsAndStatusOne) {
    const Listed l = listIds(std::string(PROJECT_SOURCE_DIR) + "/tests/scene/no-such-scene.json");
    EXPECT_EQ(l.status, player::kBadScene);
    EXPECT_NE(l.out.find("error"), std::string::npos) << l.out;
}

}  // namespace
