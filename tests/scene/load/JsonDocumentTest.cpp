// Reading a scene file's text: only regular files and pipes, never more than the limit whatever the
// file says its size is; and the document's own refusals (encodings, integers beyond 64 bits).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scene/load/JsonDocument.h"

namespace fs = std::filesystem;

namespace {

// Gives "" when there are no diagnostics, so an expected message of "" also means that nothing was
// reported.
std::string firstMessage(const std::vector<scene::Diagnostic>& d) { return d.empty() ? "" : d.front().format(); }

// The name becomes part of the test's name, so it may hold only letters and digits.
struct FileCase {
    const char* name;
    std::string path;
    std::string message;  // "" when it reads
};

// Its instances run under the prefix "Files/", which keeps them apart from the plain tests below
// that use the same suite name.
class ReadTextFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadTextFile, ReadsRegularFilesAndPipesOnly) {
    const FileCase& c = GetParam();
    std::string text;
    std::vector<scene::Diagnostic> diags;
    EXPECT_EQ(scene::readTextFile(c.path, "scene file", 1000, text, diags), c.message.empty());
    EXPECT_EQ(firstMessage(diags), c.message);
    // One byte above the limit of 1000 is allowed, since reading that extra byte is how a reader
    // learns that the input is too long. The bound matters for the devices, which would supply
    // data without end.
    EXPECT_LE(text.size(), 1001u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadTextFile,
    ::testing::Values(FileCase{"CharacterDevice", "/dev/zero",
                               "/dev/zero: error: is a character device; expected a regular file or a pipe"},
                      FileCase{"RandomDevice", "/dev/urandom",
                               "/dev/urandom: error: is a character device; expected a regular file or a pipe"},
                      FileCase{"Folder", "/", "/: error: is a folder; expected a regular file or a pipe"},
                      FileCase{"Missing", "/nonexistent/x.json",
                               "/nonexistent/x.json: error: cannot open the scene file: No such file or directory"}),
    [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

TEST(ReadTextFile, AFileOverTheLimitIsRefusedBeforeReadingIt) {
    const fs::path p = fs::temp_directory_path() / ("doc-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file, so all 1500 bytes are there when it is read. The process id in the name keeps
    // parallel runs apart.
    std::ofstream(p, std::ios::binary) << std::string(1500, ' ');
    std::string text;
    std::vector<scene::Diagnostic> diags;
    EXPECT_FALSE(scene::readTextFile(p.string(), "scene file", 1000, text, diags));
    EXPECT_EQ(firstMessage(diags), p.string() + ": error: the file is 1500 bytes, more than the limit of 1000 bytes");
    // A regular file's size is known up front, so the refusal leaves no text at all, unlike the
    // pipe below, which has to be read to find out.
    EXPECT_TRUE(text.empty());
    fs::remove(p);
}

TEST(ReadTextFile, APipeIsReadUpToTheLimitAndNoFurther) {
    for (const std::size_t size : {std::size_t{999}, std::size_t{5000}}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const std::string data(size, ' ');
        // Nobody reads yet, so a write larger than the buffer would block forever; keep the sizes
        // small. Closing the write end right after it is what lets the reader see the end of the
        // data instead of waiting for more.
        ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(size));  // fits the pipe's buffer
        ::close(fds[1]);
        std::string text;
        std::vector<scene::Diagnostic> diags;
        // Gives the open pipe a path, since the reader takes a path and not a descriptor. This
        // relies on Linux's /proc, and the read end must stay open until the call returns.
        const std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
        const bool ok = scene::readTextFile(path, "scene file", 1000, text, diags);
        ::close(fds[0]);
        EXPECT_EQ(ok, size <= 1000) << size;
        if (size <= 1000) {
            EXPECT_EQ(text.size(), size);
        } else {
            EXPECT_EQ(firstMessage(diags), path + ": error: the input is more than the limit of 1000 bytes");
            EXPECT_EQ(text.size(), 1001u) << "reading stops at the limit";
        }
    }
}

struct TextCase {
    const char* name;
    std::string text;
    std::string message;  // the first diagnostic
};

class ParseDocument : public ::testing::TestWithParam<TextCase> {};

TEST_P(ParseDocument, RefusesWhatNoReaderCouldUse) {
    const TextCase& c = GetParam();
    std::vector<scene::Diagnostic> out;
    scene::Diagnostics diag("a.json", out);
    scene::JsonDocument doc;
    // Either form of refusal counts: a false result, or a true one with errors recorded in `diag`.
    EXPECT_FALSE(scene::parseDocument(c.text, scene::LoadLimits{}, diag, doc) && diag.errors() == 0);
    EXPECT_EQ(firstMessage(out), c.message);
}

// The encoded texts contain zero bytes, so their lengths are given; without them std::string would
// stop at the first zero. The UTF-32 mark begins with the same two bytes as the UTF-16 one, so it
// has to be recognised first. The integer is 2^63, one more than the largest signed 64-bit value,
// and starts at column 12 of its line.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDocument,
    ::testing::Values(
        TextCase{"Utf16WithAMark", std::string("\xFF\xFE{\0}\0", 6),
                 "a.json:1:1: error: unsupported encoding: the file is UTF-16 text; expected UTF-8"},
        TextCase{"Utf16BigEndianWithoutAMark", std::string("\0{\0}", 4),
                 "a.json:1:1: error: unsupported encoding: the file is UTF-16 text; expected UTF-8"},
        TextCase{"Utf32", std::string("\xFF\xFE\0\0{\0\0\0", 8),
                 "a.json:1:1: error: unsupported encoding: the file is UTF-32 text; expected UTF-8"},
        TextCase{"UnsignedBeyondInt64", R"({ "a": [1, 9223372036854775808] })",
                 "a.json:1:12: error: the integer 9223372036854775808 is beyond the 64-bit range; expected an integer "
                 "from -9223372036854775808 to 9223372036854775807 (at /a/1)"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

}  // namespace
