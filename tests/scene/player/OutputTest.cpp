// Checked outputs: a write that fails keeps the system's reason, so nothing is lost silently.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene/player/Output.h"

namespace fs = std::filesystem;

// Drives player::OutputFile against the real file system and checks the system's reason for each
// failure. A table of paths runs through one parameterized test that opens, writes, closes and
// reads back. Separate tests cover an attached descriptor that is already closed, the replacing of
// an existing file through a link, and a read-only file. Tests that need files work in a temporary
// folder named after the process id, which keeps processes running at the same time apart.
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
    const fs::path dir = fs::temp_directory_path() / ("play-output-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = c.path;
    // Only the first '@' is replaced; a path without one, such as /dev/full, is used as it stands.
    if (const auto at = path.find('@'); at != std::string::npos) path.replace(at, 1, dir.string());
    player::OutputFile f;
    EXPECT_EQ(f.open(path), c.opens);
    if (c.opens) {
        // Far more than a usual stream buffer holds, so writing is not left to close() alone.
        f << std::string(200000, 'x') << "end\n";
        EXPECT_EQ(f.close(), c.closes);
    }
    EXPECT_EQ(f.error(), c.error);
    // A failed output is not read back: /dev/full would supply zero bytes without end. The
    // expected size is 200000 plus the 4 bytes of "end\n".
    if (c.opens && c.closes) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str().size(), 200004u);
    }
    fs::remove_all(dir);
}

const OutputCase kOutputs[] = {
    {"AFileInAFolderThatExists", "@/out.txt", true, true, ""},
    {"AFullDevice", "/dev/full", true, false, "No space left on device"},
    {"AMissingFolder", "@/none/out.txt", false, false, "No such file or directory"},
    {"AFolder", "@", false, false, "Is a directory"},
};

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, Output, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<OutputCase>& i) { return std::string(i.param.name); });

TEST(Output, ADescriptorThatIsClosedIsHeldAndFailsAtTheFirstWrite) {
    // The first round writes nothing and must close without an error; the second loses its text
    // and must report it.
    for (const bool write : {false, true}) {
        // Duplicating and closing yields a number that was valid a moment ago and is now free.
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

namespace {

// Gives an empty string when the file cannot be opened, so comparing with the expected text also
// shows that the file exists.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Output, TheEarlierFileStaysUntilTheNewOneIsWholeAndKeepsItsPermissionsAndLinks) {
    const fs::path dir = fs::temp_directory_path() / ("play-output-keep-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since the files are counted
    // at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path real = dir / "real.json", link = dir / "link.json";
    std::ofstream(real) << "earlier\n";
    // Mode 0640; a replacement created with default permissions would probably not have it.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    {
        player::OutputFile f;
        ASSERT_TRUE(f.open(link.string()));
        f << std::string(200000, 'x');
        // Pushes the text out of the buffer, so the next check does not pass merely because
        // nothing was written yet.
        f.flush();
        EXPECT_EQ(contents(real), "earlier\n") << "written beside it until closed";
        f.discard();
    }
    EXPECT_EQ(contents(real), "earlier\n") << "a discarded output leaves the earlier file";
    {
        player::OutputFile f;
        ASSERT_TRUE(f.open(link.string()));
        f << "half";
    }  // neither closed nor discarded: as a run that did not finish
    EXPECT_EQ(contents(real), "earlier\n");
    player::OutputFile f;
    ASSERT_TRUE(f.open(link.string()));
    f << "new\n";
    ASSERT_TRUE(f.close());
    EXPECT_EQ(contents(real), "new\n");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // real.json and link.json make 2; a temporary file left by any of the three outputs would
    // raise the count.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2u) << "no temporary file stays";
    fs::remove_all(dir);
}

TEST(Output, AFileThatMayNotBeWrittenIsNotReplacedEither) {
    // Permission bits do not stop root, so the open below would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path dir = fs::temp_directory_path() / ("play-output-ro-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "r.json";
    std::ofstream(file) << "kept\n";
    // The folder stays writable, so renaming a new file over this one would work; open() has to
    // respect the file's own permissions.
    fs::permissions(file, fs::perms::owner_read);
    player::OutputFile f;
    EXPECT_FALSE(f.open(file.string()));
    EXPECT_EQ(f.error(), "Permission denied");
    EXPECT_EQ(contents(file), "kept\n");
    fs::remove_all(dir);
}
