// SaveKeyDelete removes a key and marks the cache unsaved; a missing key changes nothing.
#include <gtest/gtest.h>

#include "game/actions/SaveData/SaveKeyDelete.h"
#include "sdk/SaveData.h"
#include "support/Fixture.h"
#include "support/TempFolder.h"

using testing_support::MachineFixture;

namespace {

// keysLeft counts what remains of the two keys the test writes, coins and gems.
struct DeleteCase {
    const char* name;
    const char* key;
    std::size_t keysLeft;
    bool unsaved;
    int errors;
};

class SaveKeyDeleteCases : public ::testing::TestWithParam<DeleteCase> {};

// Deleting coins leaves 1 key and an unsaved cache, while asking for stars leaves both keys and
// the saved state as they were.
TEST_P(SaveKeyDeleteCases, RemovesOnlyThatKey) {
    const DeleteCase& c = GetParam();
    MachineFixture f;
    auto& a = f.add<game::SaveKeyDelete>();
    a.key = fsm::StringVar(c.key);
    sdk::SaveData& data = sdk::SaveData::of(f.world);
    // Start from a saved cache, so the unsaved mark comes from the delete alone.
    testing_support::TempFolder dir;
    ASSERT_EQ(data.open(dir.path()), "");
    data.set("coins", std::int32_t{3});
    data.set("gems", std::int32_t{1});
    ASSERT_TRUE(data.storeCachedFile());
    // Entering the start state runs the action, so the cache has to be filled and stored before
    // this.
    f.begin();
    EXPECT_EQ(data.keys().size(), c.keysLeft);
    // Holds in each case, because the key was either removed or not there to begin with.
    EXPECT_EQ(data.has(c.key), false);
    EXPECT_TRUE(data.has("gems"));
    EXPECT_EQ(data.unsaved(), c.unsaved);
    // A missing key is a normal outcome and logs no error; only the empty key does.
    EXPECT_EQ(f.world.log().count(engine::LogLevel::Error), c.errors);
    EXPECT_TRUE(a.finished());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveKeyDeleteCases,
                         ::testing::Values(DeleteCase{"Present", "coins", 1, true, 0},
                                           DeleteCase{"Missing", "stars", 2, false, 0},
                                           DeleteCase{"EmptyKey", "", 2, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
