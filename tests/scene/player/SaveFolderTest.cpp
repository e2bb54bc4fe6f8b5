// The player's save folder: --save-dir keeps the save between runs, the default is a fresh
// temporary folder that is gone after the run, and a folder that cannot be used stops the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scene/player/Player.h"
#include "scene/player/SaveFolder.h"
#include "sdk/SaveData.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kScene = std::string(PROJECT_SOURCE_DIR) + "/scenes/save_data.json";

// Parses and runs as the command line would, and returns the player's status. A parse error is
// recorded without stopping, because gtest's ASSERT macros need a function that returns void. The
// two text pointers may be null when a test has no use for the output.
int play(std::vector<std::string> args, std::string* errText = nullptr, std::string* outText = nullptr) {
    std::ostringstream out, err;
    const player::ParseResult parsed = player::parseArguments(args);
    EXPECT_EQ(parsed.error, "");
    const int status = player::runPlayer(parsed.options, {out, err, false});
    if (errText) *errText = err.str();
    if (outText) *outText = out.str();
    return status;
}

// Reads the save straight from disk, apart from any running world. A missing file hands the parser
// an empty text, and callers check the optional before they use the keys.
std::optional<sdk::SaveKeys> savedIn(const std::string& folder) {
    std::ifstream in(folder + "/save.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return sdk::parseSaveText(s.str());
}

TEST(PlayerSaveDir, OptionIsParsed) {
    const auto r = player::parseArguments({"x.json", "--save-dir", "saves"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.saveDir, "saves");
    EXPECT_EQ(player::parseArguments({"x.json"}).options.saveDir, "");
    // An equals sign with nothing after it is an error, so a forgotten name does not quietly
    // select the temporary folder.
    EXPECT_EQ(player::parseArguments({"x.json", "--save-dir="}).error, "--save-dir needs a folder name");
}

TEST(PlayerSaveDir, SaveStaysInTheFolderAndTheNextRunReadsIt) {
    testing_support::TempFolder dir;
    ASSERT_EQ(play({kScene, "--quiet", "--save-dir", dir.path()}), player::kRan);
    const auto keys = savedIn(dir.path());
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->at("coins"), sdk::SaveValue(std::int32_t{12}));
    // The key has to be absent altogether; a stored value of false would also fail here.
    EXPECT_EQ(keys->count("tutorialDone"), 0u);
    EXPECT_EQ(keys->at("checkpoint"), sdk::SaveValue(engine::Vec3(12, 0, -3.5f)));

    // The second run finds the coins: the wallet's first state reads them.
    const std::string report = dir.file("report.json");
    std::string out;
    // Run without --quiet this time, since the trace line checked at the end is read from the
    // captured output.
    ASSERT_EQ(play({kScene, "--save-dir", dir.path(), "--report", report}, nullptr, &out), player::kRan);
    std::ifstream in(report);
    // The false turns off exceptions: broken JSON gives a discarded value, which the next line
    // reports as an ordinary test failure.
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(r.is_discarded());
    // Starts as false, so the test also fails if no machine in the report has such a variable.
    bool hadSave = false;
    for (const auto& m : r["machines"])
        for (const auto& v : m["variables"])
            if (v["name"] == "hadSave") hadSave = v["value"].get<bool>();
    EXPECT_TRUE(hadSave);
    EXPECT_EQ(r["services"]["saveData"]["keys"]["coins"]["value"], 12);
    EXPECT_NE(out.find("Game (Wallet): Load -> Playing (loaded)"), std::string::npos) << out;
}

TEST(PlayerSaveDir, TraceNamesEveryCommit) {
    testing_support::TempFolder dir;
    std::string out;
    ASSERT_EQ(play({kScene, "--save-dir", dir.path()}, nullptr, &out), player::kRan);
    // The colon after the number keeps "commit 1" from matching a longer number such as "commit
    // 10". Together with the check for a seventh, this pins the run to six commits.
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(out.find("save data: commit " + std::to_string(n) + ": "), std::string::npos) << n << "\n" << out;
    EXPECT_EQ(out.find("save data: commit 7"), std::string::npos);
    EXPECT_EQ(out.find(dir.path()), std::string::npos) << "no folder in the trace";
}

TEST(PlayerSaveDir, AnUnreadableSaveIsMovedAsideAndShownInTheTrace) {
    testing_support::TempFolder dir;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the player opens the file.
    std::ofstream(dir.file("save.json")) << "{ torn";
    std::string out;
    // A damaged save does not stop the run: the status is the normal one and the trouble appears
    // as an error in the trace.
    ASSERT_EQ(play({kScene, "--save-dir", dir.path()}, nullptr, &out), player::kRan);
    EXPECT_NE(out.find("[error] save data: \"save.json\" is not a readable save file"), std::string::npos) << out;
    std::ifstream aside(dir.file("save.json.unreadable-1"));
    std::string kept;
    std::getline(aside, kept);
    EXPECT_EQ(kept, "{ torn");
    EXPECT_TRUE(savedIn(dir.path()).has_value()) << "the run saved afresh beside it";
}

TEST(PlayerSaveDir, FolderThatCannotBeCreatedStopsTheRun) {
    testing_support::TempFolder dir;
    // A plain file stands where the parent folder would have to be, so creating the folder fails
    // whatever rights the user running the test has.
    std::ofstream(dir.file("plain")) << "a file";
    std::string err;
    EXPECT_EQ(play({kScene, "--quiet", "--save-dir", dir.file("plain/saves")}, &err), player::kBadUsage);
    EXPECT_NE(err.find("play: save data: cannot create the save folder \"" + dir.file("plain/saves") + "\""),
              std::string::npos)
        << err;
}

TEST(PlayerSaveDir, DefaultFolderIsFreshAndRemovedAfterTheRun) {
    // Kept outside the block, because the folder object is gone by the time its path is checked.
    std::string path;
    {
        engine::World world;
        // Declared after the world and therefore destroyed before it, so the folder is cleaned up
        // while the world still exists.
        player::SaveFolder folder;
        ASSERT_EQ(folder.open(world, ""), "");
        path = folder.path();
        EXPECT_TRUE(folder.temporary());
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(fs::is_empty(path));
        sdk::SaveData::of(world).set("coins", std::int32_t{1});
        // Puts a real file in the folder, so the check after the block covers removing a folder
        // with content and not just an empty one.
        ASSERT_TRUE(sdk::SaveData::of(world).storeCachedFile());
        EXPECT_TRUE(fs::exists(path + "/save.json"));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(PlayerSaveDir, AGivenFolderIsKept) {
    testing_support::TempFolder dir;
    {
        engine::World world;
        player::SaveFolder folder;
        // The test does not create "kept" itself, so open() has to. The check after the block then
        // shows that the destructor leaves a named folder alone.
        ASSERT_EQ(folder.open(world, dir.file("kept")), "");
        EXPECT_FALSE(folder.temporary());
    }
    EXPECT_TRUE(fs::is_directory(dir.file("kept")));
}

}  // namespace
