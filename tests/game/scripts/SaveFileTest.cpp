// SaveFile commits the save cache once on each pause, resume, focus change and quit, whatever the
// event says, and on Save() called by name from a machine; nothing else commits.
#include <gtest/gtest.h>

#include <functional>

#include "fsm/StockActions.h"
#include "game/scripts/SaveFile.h"
#include "game/scripts/ScriptTestSupport.h"
#include "sdk/SaveData.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"
#include "support/TempFolder.h"

using testing_support::MachineFixture;

namespace {

// The reference data is bound to the cache belonging to f.world, so f has to be declared before
// it. The constructor opens the folder before the component exists, so commits have somewhere to
// go from the start.
struct SaveFileRun {
    MachineFixture f;
    testing_support::TempFolder dir;
    game::SaveFile* saver = nullptr;
    sdk::SaveData& data = sdk::SaveData::of(f.world);

    SaveFileRun() {
        // An empty string means success; otherwise the text would show up in the failure message.
        EXPECT_EQ(data.open(dir.path()), "");
        saver = f.owner->addComponent<game::SaveFile>();
    }
    // The keys as a fresh start would read them from the folder.
    sdk::SaveKeys onDisk() {
        // A second world has its own cache, so the keys returned can only have come from the
        // folder, not from the memory of the world under test.
        engine::World other;
        sdk::SaveData& d = sdk::SaveData::of(other);
        EXPECT_EQ(d.open(dir.path()), "");
        return d.keys();
    }
};

struct TriggerCase {
    const char* name;
    std::function<void(engine::World&)> send;
};

class SaveFileTrigger : public ::testing::TestWithParam<TriggerCase> {};

// The key is set after the start and one frame, and the count is still 0 then, so the single
// commit must come from the event sent next.
TEST_P(SaveFileTrigger, CommitsOnceAndTheKeysReachTheFile) {
    SaveFileRun r;
    r.f.begin();
    r.f.frame();
    r.data.set("coins", std::int32_t{12});
    EXPECT_EQ(r.data.commits(), 0);
    GetParam().send(r.f.world);
    EXPECT_EQ(r.data.commits(), 1);
    EXPECT_FALSE(r.data.unsaved());
    EXPECT_EQ(r.onDisk(), (sdk::SaveKeys{{"coins", std::int32_t{12}}}));
}

// Pause and focus appear with both flag values, because the component has to commit whichever way
// the change goes.
INSTANTIATE_TEST_SUITE_P(
    Events, SaveFileTrigger,
    ::testing::Values(TriggerCase{"Paused", [](engine::World& w) { w.sendApplicationPause(true); }},
                      TriggerCase{"Resumed", [](engine::World& w) { w.sendApplicationPause(false); }},
                      TriggerCase{"FocusLost", [](engine::World& w) { w.sendApplicationFocus(false); }},
                      TriggerCase{"FocusGained", [](engine::World& w) { w.sendApplicationFocus(true); }},
                      TriggerCase{"Quit", [](engine::World& w) { w.sendApplicationQuit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// No key is set here, yet four events give four commits: they are neither merged nor skipped when
// nothing is unsaved.
TEST(SaveFile, OneTripToTheBackgroundCommitsForEachEvent) {
    SaveFileRun r;
    r.f.begin();
    r.f.frame();
    r.f.world.sendApplicationFocus(false);
    r.f.world.sendApplicationPause(true);
    r.f.world.sendApplicationPause(false);
    r.f.world.sendApplicationFocus(true);
    EXPECT_EQ(r.data.commits(), 4);
    EXPECT_EQ(r.data.failedCommits(), 0);
}

TEST(SaveFile, FramesAloneCommitNothing) {
    SaveFileRun r;
    r.f.begin();
    r.data.set("coins", std::int32_t{1});
    r.f.frame(120);
    EXPECT_EQ(r.data.commits(), 0);
    EXPECT_TRUE(r.data.unsaved());
    // The component asks for no per-frame callbacks, which is why 120 frames leave the key
    // unsaved.
    EXPECT_EQ(r.saver->framePhases(), 0);
}

TEST(SaveFile, SaveIsCallableByNameFromAMachine) {
    SaveFileRun r;
    fsm::TypeRegistry registry;
    game::registerScriptTypes(registry);
    // The registry has to be in place before begin(), as the action finds the component type and
    // its method by name when it runs.
    fsm::useRegistry(r.f.world, &registry);
    auto& call = r.f.add<fsm::CallMethod>();
    call.component = fsm::StringVar("SaveFile");
    call.methodName = fsm::StringVar("Save");
    // Set before begin() too: the machine calls Save while starting, and the commit is counted
    // without a frame in between.
    r.data.set("level", std::string("2-1"));
    r.f.begin();
    EXPECT_EQ(r.data.commits(), 1);
    EXPECT_EQ(r.onDisk(), (sdk::SaveKeys{{"level", std::string("2-1")}}));
    EXPECT_EQ(r.f.world.log().count(engine::LogLevel::Error), 0);
}

TEST(SaveFile, RegisteredWithNoFieldsAndOneOperation) {
    const fsm::TypeInfo* t = script_tests::gameRegistry().find("SaveFile");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->operations.size(), 1u);
    EXPECT_EQ(t->operations[0].name, "Save");
    EXPECT_TRUE(t->operations[0].params.empty());
    game::SaveFile s;
    testing_support::FieldLister names;
    t->describe(s, names);
    EXPECT_TRUE(names.fields.empty());
}

// Uses the plain fixture, since SaveFileRun would open a folder. commits() counts attempts, failed
// ones included, so two events give 2 and 2. The key stays unsaved after a failure, which leaves
// it for a later trigger to write.
TEST(SaveFile, AFailedCommitIsLoggedAndTheNextTriggerTriesAgain) {
    MachineFixture f;
    f.owner->addComponent<game::SaveFile>();
    sdk::SaveData& data = sdk::SaveData::of(f.world);  // never opened: no folder
    f.begin();
    f.frame();
    data.set("coins", std::int32_t{3});
    f.world.sendApplicationPause(true);
    f.world.sendApplicationPause(false);
    EXPECT_EQ(data.commits(), 2);
    EXPECT_EQ(data.failedCommits(), 2);
    EXPECT_EQ(f.world.log().count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(data.unsaved());
}

}  // namespace
