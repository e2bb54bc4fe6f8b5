// Checked outputs: a write that fails keeps the system's reason, so nothing is lost silently.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene/player/Output.h"

namespace fs = std::filesystem;

// Drives an output file through failures at different moments and checks that the system's reason
// is kept. Each row gives a path, whether open and close should succeed and the expected error
// text; the parameterised test below runs the rows. A separate test attaches a file to a
// descriptor that is already closed.
struct OutputCase {
    const char* name;
    const char* path;  // "@" is a fresh temporary folder
    bool opens;
    bool closes;        // after writing
    const char* error;  // the reason once it failed
};

class Output : public ::testing::TestWithParam<OutputCase> {};

TEST_P(Output, OpensWritesAndSaysWhyItFailed) {
    const OutputCase& c = GetParam();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("play-output-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = c.path;
    // A path without @, such as /dev/full, is used as it stands.
    if (const auto at = path.find('@'); at != std::string::npos) path.replace(at, 1, dir.string());
    player::OutputFile f;
    EXPECT_EQ(f.open(path), c.opens);
    if (c.opens) {
        // Large enough that a buffer of ordinary size cannot hold it all until close.
        f << std::string(200000, 'x') << "end\n";
        EXPECT_EQ(f.close(), c.closes);
    }
    EXPECT_EQ(f.error(), c.error);
    if (c.opens && c.closes) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // 200000 characters plus the four of "end" and its newline.
        EXPECT_EQ(s.str().size(), 200004u);
    }
    fs::remove_all(dir);
}

// /dev/full can be opened but refuses data for lack of space, so its failure shows after the open.
const OutputCase kOutputs[] = {
    {"AFileInAFolderThatExists", "@/out.txt", true, true, ""},
    {"AFullDevice", "/dev/full", true, false, "No space left on device"},
    {"AMissingFolder", "@/none/out.txt", false, false, "No such file or directory"},
    {"AFolder", "@", false, false, "Is a directory"},
};

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, Output, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<OutputCase>& i) { return std::string(i.param.name); });

TEST(Output, ADescriptorThatIsClosedIsHeldAndFailsAtTheFirstWrite) {
    for (const bool write : {false, true}) {
        // Duplicating and then closing gives a number known to be closed, without touching
        // standard error itself.
        const int fd = ::dup(STDERR_FILENO);
        ASSERT_GE(fd, 0);
        ::close(fd);  // a number that is closed now
        player::OutputFile f;
        f.attach(fd, "closed");
        EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "held, so that no file opened later takes the number";
        if (write) f << "text";
        EXPECT_EQ(f.close(), !write) << "only a write can be lost";
        EXPECT_EQ(f.error(), write ? "Bad file descriptor" : "");
        ::close(fd);
    }
}
