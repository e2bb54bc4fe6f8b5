// ENOSPC and EIO on every step of a commit: the old save file stays whole and readable (after the
// rename, the new one is), the error is logged with the step and the system's text, the keys stay
// unsaved, no descriptor is asked to fsync twice, and the next commit writes everything afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/SaveData.h"
#include "support/FaultyFiles.h"
#include "support/MemoryFiles.h"
#include "support/TempFolder.h"

using sdk::CommitStep;
using sdk::SaveData;
using testing_support::FaultyFiles;

namespace {

struct FaultCase {
    const char* name;
    CommitStep step;
    int error;
    int nth;            // which call of the step fails (writes come in small pieces, see below)
    bool newFileAfter;  // the rename had happened: the new file is in place
};

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

const FaultCase kFaults[] = {
    {"OpenNoSpace", CommitStep::Open, ENOSPC, 1, false},
    {"OpenIoError", CommitStep::Open, EIO, 1, false},
    {"FirstWriteNoSpace", CommitStep::Write, ENOSPC, 1, false},
    {"LaterWriteNoSpace", CommitStep::Write, ENOSPC, 3, false},  // part of the file is written
    {"LaterWriteIoError", CommitStep::Write, EIO, 3, false},
    {"FsyncNoSpace", CommitStep::Fsync, ENOSPC, 1, false},
    {"FsyncIoError", CommitStep::Fsync, EIO, 1, false},
    {"CloseIoError", CommitStep::Close, EIO, 1, false},
    {"CloseNoSpace", CommitStep::Close, ENOSPC, 1, false},
    {"RenameNoSpace", CommitStep::Rename, ENOSPC, 1, false},
    {"RenameIoError", CommitStep::Rename, EIO, 1, false},
    {"FolderFsyncIoError", CommitStep::FsyncFolder, EIO, 1, true},
    {"FolderFsyncNoSpace", CommitStep::FsyncFolder, ENOSPC, 1, true},
};

const sdk::SaveKeys kOld{{"coins", std::int32_t{10}}, {"name", std::string("old")}};
const sdk::SaveKeys kNew{{"coins", std::int32_t{25}},
                         {"name", std::string("new and longer, so it takes several writes")},
                         {"spot", engine::Vec3(1, 2, 3)}};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void setAll(SaveData& s, const sdk::SaveKeys& keys) {
    std::vector<std::string> names;
    for (const auto& [k, v] : s.keys()) names.push_back(k);
    for (const auto& k : names) s.erase(k);
    for (const auto& [k, v] : keys) s.set(k, v);
}

class CommitFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CommitFault, OldFileStaysErrorIsLoggedAndTheNextCommitSucceeds) {
    const FaultCase& c = GetParam();
    testing_support::TempFolder dir;
    FaultyFiles files(sdk::systemFileLayer());
    files.limitWrites(40);
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path(), &files), "");
    setAll(s, kOld);
    ASSERT_TRUE(s.storeCachedFile());
    const std::string oldText = readText(dir.file("save.json"));

    setAll(s, kNew);
    const int opensBefore = files.calls(CommitStep::Open);
    files.failAt(c.step, c.error, c.nth);
    EXPECT_FALSE(s.storeCachedFile());

    // On disk: one whole save file, the old one unless the rename had already happened.
    const auto onDisk = sdk::parseSaveText(readText(dir.file("save.json")));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, c.newFileAfter ? kNew : kOld);
    if (!c.newFileAfter) {
        EXPECT_EQ(readText(dir.file("save.json")), oldText);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.json.tmp")));

    // Logged with the step and the system's own text; the keys stay unsaved.
    const std::string expected = std::string("commit 2 failed at ") + sdk::commitStepName(c.step);
    bool logged = false;
    for (const auto& e : w.log().entries())
        logged = logged || (e.level == engine::LogLevel::Error && e.text.find(expected) != std::string::npos &&
                            e.text.find(sdk::errorText(c.error)) != std::string::npos);
    EXPECT_TRUE(logged) << expected;
    EXPECT_TRUE(s.unsaved());
    ASSERT_TRUE(s.lastCommit().has_value());
    EXPECT_FALSE(s.lastCommit()->ok);
    EXPECT_EQ(s.lastCommit()->step, c.step);
    EXPECT_EQ(s.lastCommit()->error, c.error);

    // The next commit starts over on a new descriptor and writes the whole file.
    EXPECT_TRUE(s.storeCachedFile());
    EXPECT_FALSE(s.unsaved());
    EXPECT_EQ(sdk::parseSaveText(readText(dir.file("save.json"))), kNew);
    EXPECT_EQ(files.calls(CommitStep::Open), opensBefore + 2);
    for (const auto& [fd, count] : files.fsyncsByDescriptor()) EXPECT_LE(count, 1) << "descriptor " << fd;
    EXPECT_EQ(s.commits(), 3);
    EXPECT_EQ(s.failedCommits(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CommitFault, ::testing::ValuesIn(kFaults), caseName);

// The same faults on the file system that models a power cut: whatever a failed commit did, a
// crash right after it leaves a whole save file (a failed fsync must not be papered over by a
// second one that the kernel answers with success).
class CommitFaultThenPowerCut : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CommitFaultThenPowerCut, LeavesAWholeSaveFile) {
    const FaultCase& c = GetParam();
    testing_support::MemoryFiles mem;
    mem.put("/save/save.json", sdk::saveText(kOld));
    FaultyFiles files(mem);
    files.limitWrites(40);
    {
        engine::World w;
        SaveData& s = SaveData::of(w);
        ASSERT_EQ(s.open("/save", &files), "");
        setAll(s, kNew);
        files.failAt(c.step, c.error, c.nth);
        EXPECT_FALSE(s.storeCachedFile());
    }
    mem.crash();
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open("/save", &mem), "");
    EXPECT_EQ(w.log().count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(s.keys() == kOld || s.keys() == kNew);
    if (!c.newFileAfter) {
        EXPECT_EQ(s.keys(), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CommitFaultThenPowerCut, ::testing::ValuesIn(kFaults), caseName);

}  // namespace
