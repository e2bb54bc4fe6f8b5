// The crash-point enumerator: a commit is cut short after each of its steps in turn (every single
// write included) and the machine then loses power or the process dies. Started again, the save
// file is the old one or the new one, whole, never anything else, and nothing is left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "sdk/SaveData.h"
#include "support/FaultyFiles.h"
#include "support/MemoryFiles.h"
#include "support/TempFolder.h"

using sdk::CommitStep;
using sdk::SaveData;
using testing_support::FaultyFiles;

namespace {

enum class Backing { PowerCut, ProcessDeath };

struct CrashCase {
    const char* name;
    Backing backing;
    bool hadFile;  // a save file existed before the commit
};

const sdk::SaveKeys kOld{{"coins", std::int32_t{10}}, {"name", std::string("old")}};
const sdk::SaveKeys kNew{{"coins", std::int32_t{25}},
                         {"name", std::string("a longer name that takes a few writes")},
                         {"where", engine::Vec2(4, 5)},
                         {"music", false}};

// One place the commit can stop: after the nth call of a step.
struct CrashPoint {
    CommitStep step;
    int nth;
};

struct Outcome {
    bool whole = false;  // the save file is a whole save file, or there is none where none was
    bool isNew = false;
    bool leftovers = false;
};

class Runner {
public:
    explicit Runner(const CrashCase& c) : case_(c) {}

    // The calls of each step a commit makes, counted on a commit that runs through.
    std::vector<CrashPoint> points() {
        std::vector<CrashPoint> out;
        Setup s(*this);
        FaultyFiles counter(*s.base);
        counter.limitWrites(16);
        engine::World w;
        SaveData& data = SaveData::of(w);
        EXPECT_EQ(data.open(s.folder, &counter), "");
        int before[sdk::kCommitStepCount];
        for (int i = 0; i < sdk::kCommitStepCount; ++i) before[i] = counter.calls(static_cast<CommitStep>(i));
        for (const auto& [k, v] : kNew) data.set(k, v);
        EXPECT_TRUE(data.storeCachedFile());
        for (int i = 0; i < sdk::kCommitStepCount; ++i)
            for (int n = 1; n <= counter.calls(static_cast<CommitStep>(i)) - before[i]; ++n)
                out.push_back({static_cast<CommitStep>(i), n});
        return out;
    }

    Outcome crashAt(CrashPoint p) {
        Setup s(*this);
        FaultyFiles files(*s.base);
        files.limitWrites(16);
        {
            engine::World w;
            SaveData& data = SaveData::of(w);
            EXPECT_EQ(data.open(s.folder, &files), "");
            for (const auto& [k, v] : kNew) data.set(k, v);
            files.crashAfter(p.step, p.nth);
            data.storeCachedFile();
            EXPECT_TRUE(files.crashed());
        }
        if (s.mem) s.mem->crash();

        Outcome o;
        engine::World w;
        SaveData& data = SaveData::of(w);
        const std::string err = data.open(s.folder, s.base);
        const bool movedAside = w.log().count(engine::LogLevel::Error) > 0;
        if (!err.empty() || movedAside) return o;
        std::vector<std::string> names;
        s.base->listFolder(s.folder, names);
        for (const auto& n : names) o.leftovers = o.leftovers || n != SaveData::kFileName;
        if (data.keys() == kNew) o.whole = o.isNew = true;
        else if (case_.hadFile) o.whole = data.keys() == kOld;
        else o.whole = !s.base->exists(data.filePath());
        return o;
    }

private:
    struct Setup {
        explicit Setup(Runner& r) {
            if (r.case_.backing == Backing::PowerCut) {
                mem = std::make_unique<testing_support::MemoryFiles>();
                base = mem.get();
                folder = "/save";
                mem->makeFolders(folder);
                if (r.case_.hadFile) mem->put(folder + "/save.json", sdk::saveText(kOld));
            } else {
                tmp = std::make_unique<testing_support::TempFolder>();
                base = &sdk::systemFileLayer();
                folder = tmp->path();
                if (r.case_.hadFile) {
                    int fd = -1;
                    std::size_t n = 0;
                    const std::string text = sdk::saveText(kOld);
                    base->openForWrite(tmp->file("save.json"), fd);
                    base->write(fd, text, n);
                    base->close(fd);
                }
            }
        }
        std::unique_ptr<testing_support::MemoryFiles> mem;
        std::unique_ptr<testing_support::TempFolder> tmp;
        sdk::FileLayer* base = nullptr;
        std::string folder;
    };
    CrashCase case_;
};

class CrashPoints : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashPoints, EveryPointLeavesTheOldFileOrTheNewOneWhole) {
    Runner r(GetParam());
    const std::vector<CrashPoint> points = r.points();
    ASSERT_GE(points.size(), 6u + 3u);  // every step, and the text needs several writes
    int newOnes = 0;
    for (const CrashPoint& p : points) {
        SCOPED_TRACE(std::string("crash after ") + sdk::commitStepName(p.step) + " #" + std::to_string(p.nth));
        const Outcome o = r.crashAt(p);
        EXPECT_TRUE(o.whole);
        EXPECT_FALSE(o.leftovers);
        // Until the rename the old file is what there is; once the folder is synced the new one is.
        if (p.step < CommitStep::Rename) {
            EXPECT_FALSE(o.isNew);
        }
        if (p.step == CommitStep::FsyncFolder) {
            EXPECT_TRUE(o.isNew);
        }
        newOnes += o.isNew;
    }
    EXPECT_GE(newOnes, 1);
}

INSTANTIATE_TEST_SUITE_P(Backings, CrashPoints,
                         ::testing::Values(CrashCase{"PowerCutOverAnOldFile", Backing::PowerCut, true},
                                           CrashCase{"PowerCutOnFirstSave", Backing::PowerCut, false},
                                           CrashCase{"ProcessDeathOverAnOldFile", Backing::ProcessDeath, true},
                                           CrashCase{"ProcessDeathOnFirstSave", Backing::ProcessDeath, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
