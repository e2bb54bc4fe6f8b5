// The system file layer on a real folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/FileLayer.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

// On ext4 a folder's entries are placed by 64-bit hashes: a 32-bit build without large-file
// offsets lists none of them ("Value too large for defined data type").
TEST(SystemFileLayer, ListsEveryEntryOfAFolderOfManyFiles) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> made;
    for (int i = 0; i < 300; ++i) {
        made.push_back("save-" + std::to_string(i) + ".json");
        std::ofstream(dir.file(made.back())) << i;
    }
    std::vector<std::string> names;
    const int err = sdk::systemFileLayer().listFolder(dir.path(), names);
    ASSERT_EQ(err, 0) << sdk::errorText(err);
    std::sort(made.begin(), made.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, made);
}
