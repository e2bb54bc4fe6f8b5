// Hostile and careless inputs run through the player binary itself: each must end with its exit
// status and a message saying what and why, keep what the run produced, and leave no sanitizer
// report behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/player/Player.h"
#include "support/PlayerScenes.h"

#ifdef PLAY_BINARY

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) { return testing_support::readWhole(p); }

struct Folder {
    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the name repeats, so only one Folder may be alive at a time.
    fs::path path = fs::temp_directory_path() / ("play-hostile-" + std::to_string(::getpid()));
    Folder() {
        // Clears what an earlier run with the same process id may have left, such as one that
        // ended before its destructor.
        fs::remove_all(path);
        fs::create_directories(path / "sub");
    }
    ~Folder() { fs::remove_all(path); }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned and the child starts. Names may include "sub/", the one subfolder that
    // exists.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// Where the child's stdout goes.
enum class Stdout { File, Closed, Full };

struct Ran {
    // Stays -1 when no child was started. No exit status can be -1, so such a run fails the status
    // check instead of passing by chance.
    int status = -1;
    std::string out, err;
};

// Runs the player with `args` in `cwd`; stdin is `stdinText` through a pipe when given.
Ran runPlay(const Folder& f, std::vector<std::string> args, Stdout where = Stdout::File,
            const std::string* stdinText = nullptr) {
    const std::string outPath = (f.path / "stdout.txt").string(), errPath = (f.path / "stderr.txt").string();
    int in[2] = {-1, -1};
    if (stdinText && ::pipe(in) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir((f.path / "sub").c_str()) != 0) ::_exit(120);
        if (stdinText) {
            ::dup2(in[0], STDIN_FILENO);
            ::close(in[0]);
            ::close(in[1]);
        }
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        if (where == Stdout::Closed) {
            ::close(STDOUT_FILENO);
        } else {
            const int out =
                ::open(where == Stdout::Full ? "/dev/full" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
        }
        testing_support::execPlay(std::move(args));
    }
    if (stdinText) {
        ::close(in[0]);
        // Small enough for the pipe's buffer, so the write cannot wait for the reader.
        (void)!::write(in[1], stdinText->data(), stdinText->size());
        ::close(in[1]);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    Ran r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = where == Stdout::File ? readFile(outPath) : "";
    r.err = readFile(errPath);
    return r;
}

const char* const kLamp = testing_support::kLampScene;

// A scene whose script loads `target` at frame 3.
std::string loader(const std::string& target) {
    // The target goes into the JSON string as it stands, so it must contain no quote or backslash.
    return R"({ "name": "first", "objects": [ { "name": "Hut" } ], "script": [ { "frame": 3, "loadScene": ")" + target +
           R"(" } ] })";
}

struct Case {
    const char* name;
    // Files of the case's folder (the player runs in its "sub" folder), then the arguments;
    // "@" in an argument stands for the folder.
    std::vector<std::pair<std::string, std::string>> files;
    // An "@" argument becomes an absolute path, needed because the player does not run in the
    // folder that holds the files.
    std::vector<std::string> args;
    int status;
    std::string message;  // found on stderr (or "" for none wanted)
    Stdout out = Stdout::File;
};

// A million opening brackets and as many closing ones. The reader is expected to stop at column
// 65, the first bracket past its limit of 64 levels, long before the end.
std::string deepReport() { return std::string(1000000, '[') + std::string(1000000, ']'); }

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a character device as the scene",
         {},
         {"/dev/zero"},
         player::kBadScene,
         "/dev/zero: error: is a character device; expected a regular file or a pipe"},
        {"a folder as the scene",
         {},
         {"@"},
         player::kBadScene,
         "error: is a folder; expected a regular file or a pipe"},
        {"a missing scene says why",
         {},
         {"@/none.json"},
         player::kBadScene,
         "error: cannot open the scene file: No such file or directory"},
        {"a folder as the expected report",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--expect", "@"},
         player::kBadUsage,
         "error: is a folder; expected a regular file or a pipe"},
        {"an expected report nested a million levels",
         {{"lamp.json", kLamp}, {"deep.json", deepReport()}},
         {"@/lamp.json", "--quiet", "--expect", "@/deep.json"},
         player::kBadUsage,
         "deep.json:1:65: error: nesting deeper than 64 levels"},
        {"an expected report in UTF-16",
         {{"lamp.json", kLamp}, {"u16.json", std::string("\xFF\xFE{\0}\0", 6)}},
         {"@/lamp.json", "--quiet", "--expect", "@/u16.json"},
         player::kBadUsage,
         "error: unsupported encoding: the file is UTF-16 text; expected UTF-8"},
        {"a tiny fixed step option",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--fixed-dt", "1e-30"},
         player::kBadUsage,
         "--fixed-dt wants seconds from 0.0001 to 10, not '1e-30'"},
        {"a tiny fixed step setting",
         {{"s.json", R"({ "settings": { "fixedDeltaTime": 1e-30 }, "objects": [] })"}},
         {"@/s.json"},
         player::kBadScene,
         "settings fixedDeltaTime: expected a number of seconds from 0.0001 to 10, got the number 1e-30"},
        {"a huge time scale setting",
         {{"s.json", R"({ "settings": { "timeScale": 1e30 }, "objects": [] })"}},
         {"@/s.json"},
         player::kBadScene,
         "settings timeScale: expected a number from 0 to 100, got the number 1e+30"},
        {"a plus sign in a number",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--frames", "+5"},
         player::kBadUsage,
         "--frames wants a whole number of frames, 0 or more, not '+5'"},
        {"a blank before a number",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--frames", " 5"},
         player::kBadUsage,
         "--frames wants a whole number of frames, 0 or more, not ' 5'"},
        {"a hexadecimal seed",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--seed=0x10"},
         player::kBadUsage,
         "--seed wants a whole number from 0 to 4294967295, not '0x10'"},
        {"an option with its value after =",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--frames=10"},
         player::kRan,
         ""},
        {"an integer beyond 64 bits",
         {{"s.json", R"({ "objects": [ { "name": "A", "layer": 18446744073709551615 } ] })"}},
         {"@/s.json"},
         player::kBadScene,
         "error: the integer 18446744073709551615 is beyond the 64-bit range"},
        {"a position beyond the float range",
         {{"s.json", R"({ "objects": [ { "name": "A", "position": [0, 1e39, 0] } ] })"}},
         {"@/s.json"},
         player::kBadScene,
         "object position: expected [x, y, z], got an array of 3 whose element 1, the number 1e+39, is beyond the "
         "float range"},
        {"a report on a full disk",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--report", "/dev/full"},
         player::kWriteFailed,
         "play: cannot write /dev/full: No space left on device"},
        {"a report in a missing folder",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--report", "@/no/r.json"},
         player::kBadUsage,
         "/no/r.json: No such file or directory"},
        {"one file for two outputs",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--report", "@/x.json", "--trace", "@/sub/../x.json"},
         player::kBadUsage,
         "--trace and --report name the same file"},
        {"a trace into a folder",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet", "--trace", "@"},
         player::kBadUsage,
         "Is a directory"},
        {"the trace on a full stdout",
         {{"lamp.json", kLamp}},
         {"@/lamp.json"},
         player::kWriteFailed,
         "play: cannot write to stdout: No space left on device",
         Stdout::Full},
        {"the trace on a closed stdout",
         {{"lamp.json", kLamp}},
         {"@/lamp.json"},
         player::kWriteFailed,
         "play: cannot write to stdout: Bad file descriptor",
         Stdout::Closed},
        {"a quiet run needs no stdout",
         {{"lamp.json", kLamp}},
         {"@/lamp.json", "--quiet"},
         player::kRan,
         "",
         Stdout::Closed},
        {"a script loading a device",
         {{"first.json", loader("/dev/urandom")}},
         {"@/first.json", "--quiet"},
         player::kLoadFailed,
         "/dev/urandom: error: is a character device"},
        {"a script loading a folder",
         {{"first.json", loader(".")}},
         {"@/first.json", "--quiet"},
         player::kLoadFailed,
         "error: is a folder"},
        {"a script loading itself forever",
         {{"self.json", R"({ "objects": [], "script": [ { "frame": 0, "loadScene": "self.json" } ] })"}},
         {"@/self.json", "--quiet"},
         player::kLoadFailed,
         "play: scenes keep loading one another within one frame (16 loads); the run stopped after 0 frames"},
        {"a scene found only in the folder the player runs in",
         {{"first.json", loader("only-here.json")}, {"sub/only-here.json", kLamp}},
         {"@/first.json", "--quiet"},
         player::kLoadFailed,
         "only-here.json: error: cannot open the scene file: No such file or directory"},
        {"a check follows the scenes a script loads",
         {{"first.json", loader("missing.json")}},
         {"--check", "@/first.json"},
         player::kBadScene,
         ""},
        {"a check of a device", {}, {"--check", "/dev/zero"}, player::kBadScene, ""},
        {"a NUL inside a loaded scene's name",
         {{"first.json", loader("lamp.json\\u0000evil")}, {"lamp.json", kLamp}},
         {"@/first.json", "--quiet"},
         player::kBadScene,
         "first.json:1:93: error: script loadScene 'lamp.json\\x00evil': a file name cannot hold a NUL character"},
        {"a NUL inside a loaded scene's name, checked",
         {{"first.json", loader("lamp.json\\u0000evil")}, {"lamp.json", kLamp}},
         {"--check", "@/first.json"},
         player::kBadScene,
         ""},
        {"escapes in a loaded scene's name stay on stderr's line",
         {{"first.json", loader("\\u001b]0;owned\\u0007\\r\\nplay: forged.json")}},
         {"@/first.json", "--quiet"},
         player::kLoadFailed,
         "\\x1b]0;owned\\x07\\r\\nplay: forged.json cannot be loaded (1 error(s))"},
    };
    return all;
}

// Replaces every "@" with the folder's path, so "@/lamp.json" becomes the file's full path and
// "--quiet" passes through unchanged.
std::string expand(const std::string& arg, const Folder& f) {
    std::string out = arg;
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + 1))
        out.replace(at, 1, f.path.string());
    return out;
}

class HostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(HostileInput, EndsWithItsStatusAndMessage) {
    const Case& c = GetParam();
    Folder f;
    for (const auto& [name, text] : c.files) f.write(name, text);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a, f));
    const Ran r = runPlay(f, args, c.out);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Whatever the scene names, stderr and --check lines carry no control character but the line's end.
    for (const std::string& text : {r.err, r.out})
        for (const char ch : text)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << "a control character in " << text;
    if (!c.message.empty()) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Player, HostileInput, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so "a
                             // folder as the scene" becomes a_folder_as_the_scene. Two rows must
                             // not become the same name, so they have to differ in more than
                             // punctuation.
                             std::string n;
                             for (const char ch : std::string(info.param.name)) n += std::isalnum(ch) ? ch : '_';
                             return n;
                         });

TEST(HostileInputs, AFailedLoadMidRunKeepsEveryOutputAndEndsWithTheError) {
    Folder f;
    const std::string first = f.write("first.json", loader("broken.json"));
    f.write("broken.json", R"({ "objects": [ { "name": 3 } ] })");
    const std::string report = (f.path / "r.json").string(), svg = (f.path / "p.svg").string(),
                      trace = (f.path / "t.jsonl").string();
    const Ran r = runPlay(f, {first, "--report", report, "--svg", svg, "--trace", trace});
    EXPECT_EQ(r.status, player::kLoadFailed) << r.err;
    EXPECT_NE(r.err.find("broken.json:1:26: error: object name: expected a string"), std::string::npos) << r.err;
    const std::string lastLine = "play: the scene " + (f.path / "broken.json").string() +
                                 " cannot be loaded (1 error(s)); the run stopped after 3 frames\n";
    ASSERT_GE(r.err.size(), lastLine.size());
    EXPECT_EQ(r.err.substr(r.err.size() - lastLine.size()), lastLine);
    const auto rep = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(rep["frames"], 3);
    EXPECT_EQ(rep["objects"][0]["path"], "Hut");
    EXPECT_NE(readFile(svg).find("</svg>"), std::string::npos);
    const std::string t = readFile(trace);
    EXPECT_NE(t.find(R"("kind":"error","text":"the scene )" + (f.path / "broken.json").string() +
                     " cannot be loaded (1 error(s))\""),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(R"("kind":"end")"), std::string::npos) << t;
    EXPECT_NE(r.out.find("error: the scene"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("end: 3 frames"), std::string::npos) << r.out;
}

TEST(HostileInputs, ACheckReportsTheErrorsOfEverySceneAScriptCanLoad) {
    Folder f;
    // The first scene leads to the second, which leads back to the first and on to the third. The
    // check must follow the links without going round forever and still reach the error in
    // "Camra".
    const std::string first = f.write("first.json", loader("second.json"));
    f.write("second.json", R"({ "objects": [], "script": [ { "frame": 1, "loadScene": "first.json" },
                                                          { "frame": 2, "loadScene": "third.json" } ] })");
    f.write("third.json", R"({ "objects": [ { "name": "A", "components": [ { "type": "Camra" } ] } ] })");
    const Ran r = runPlay(f, {"--check", first});
    EXPECT_EQ(r.status, player::kBadScene);
    EXPECT_NE(r.out.find("first.json: 0 error(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("second.json: 0 error(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("third.json:1:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("third.json: 1 error(s)"), std::string::npos) << r.out;
    // The first and last places found are the same, so the line occurs once although two scenes
    // lead to each other. The search above already showed that it is there at all.
    EXPECT_EQ(r.out.find("first.json: 0 error(s)"), r.out.rfind("first.json: 0 error(s)")) << "each scene once";
}

TEST(HostileInputs, ANulInALoadedScenesNameIsRefusedByTheCheckAtItsFile) {
    Folder f;
    const std::string first = f.write("first.json", loader("lamp.json\\u0000evil"));
    f.write("lamp.json", kLamp);
    const Ran r = runPlay(f, {"--check", first});
    EXPECT_EQ(r.status, player::kBadScene);
    EXPECT_NE(r.out.find(first + ":1:93: error: script loadScene 'lamp.json\\x00evil': a file name cannot hold a NUL "
                                 "character (at /script/0/loadScene)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(first + ": 1 error(s)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("lamp.json: 0 error(s)"), std::string::npos) << "the cut name is not checked: " << r.out;
}

// A pipe where a file is expected would hold the run until something writes to it.
TEST(HostileInputs, APipeWhereAFileIsExpectedIsRefusedWithoutWaiting) {
    Folder f;
    const std::string first = f.write("first.json", loader("pipe.json"));
    ASSERT_EQ(::mkfifo((f.path / "pipe.json").c_str(), 0600), 0);
    const Ran run = runPlay(f, {first, "--quiet"});
    EXPECT_EQ(run.status, player::kLoadFailed) << run.err;
    EXPECT_NE(run.err.find("pipe.json: error: is a pipe; a scene that a script loads must be a regular file"),
              std::string::npos)
        << run.err;
    const Ran check = runPlay(f, {"--check", first});
    EXPECT_EQ(check.status, player::kBadScene);
    EXPECT_NE(check.out.find("pipe.json: error: is a pipe"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("pipe.json: 1 error(s)"), std::string::npos) << check.out;

    const std::string lamp = f.write("lamp.json", kLamp);
    fs::create_directories(f.path / "save");
    ASSERT_EQ(::mkfifo((f.path / "save" / "save.json").c_str(), 0600), 0);
    const Ran saved = runPlay(f, {lamp, "--frames", "3", "--save-dir", (f.path / "save").string()});
    EXPECT_EQ(saved.status, player::kRan) << saved.err;
    EXPECT_NE(saved.out.find("\"save.json\" is not a readable save file (not a regular file); moved aside"),
              std::string::npos)
        << saved.out;
    EXPECT_TRUE(fs::is_fifo(f.path / "save" / "save.json.unreadable-1"));
}

TEST(HostileInputs, AScenePipedThroughStdinIsReadUpToTheLimit) {
    Folder f;
    const std::string scene = kLamp;
    // The scene arrives through a pipe, a kind of file the player accepts beside regular ones,
    // unlike the devices and folders in the cases.
    const Ran ok = runPlay(f, {"/dev/stdin", "--frames", "3"}, Stdout::File, &scene);
    EXPECT_EQ(ok.status, player::kRan) << ok.err;
    // The name "lamp" comes from inside the JSON, so the piped text was read and parsed; the path
    // is shown as it was given.
    EXPECT_NE(ok.out.find("scene lamp (/dev/stdin)"), std::string::npos) << ok.out;
}

// Catching up in full would take 1000 / 0.0001, or ten million, fixed steps in each frame. With a
// third of a second allowed, it is about 3333.
TEST(HostileInputs, AHugeTimeScaleDropsFixedTimeInsteadOfStallingTheFrame) {
    Folder f;
    const std::string scene = f.write("fast.json", R"({ "settings": { "timeScale": 100, "fixedDeltaTime": 0.0001 },
        "objects": [ { "name": "A" } ] })");
    const std::string report = (f.path / "r.json").string();
    const Ran r = runPlay(f, {scene, "--frames", "4", "--dt", "10", "--report", report});
    ASSERT_EQ(r.status, player::kRan) << r.err;
    const auto rep = nlohmann::json::parse(readFile(report));
    // Each frame holds 1000 scaled seconds, of which fixed steps catch up with a third of a second.
    ASSERT_TRUE(rep["counts"].contains("droppedFixedTime")) << rep["counts"].dump();
    // 10 seconds a frame at a time scale of 100 makes 1000, less the third that is caught up. Over
    // 4 frames that drops about 3998.7 seconds, and the margin of 1 leaves room for rounding.
    EXPECT_NEAR(rep["counts"]["droppedFixedTime"].get<double>(), 4 * (1000.0 - 1.0 / 3.0), 1.0);
    EXPECT_NE(r.out.find("of fixed steps dropped"), std::string::npos) << r.out;
}

TEST(HostileInputs, NamesCannotForgeTraceLinesNorReachTheTerminalNorBreakThePicture) {
    Folder f;
    // The backslashes are JSON escapes, which the raw string leaves for the scene reader, so the
    // names really hold a line break, an escape and other control characters. The positions lie
    // near the float limit of about 3.4e38: each fits, but the distance of 6e38 between them does
    // not.
    const std::string scene = f.write("names.json", R"({ "objects": [
        { "name": "Evil\n    9    0.150  forged\u001b[31m", "position": [3e38, 0, -3e38],
          "machines": [ { "name": "M\u0007", "states": [ { "name": "S\u009b" } ] } ] },
        { "name": "Far", "position": [-3e38, 0, 3e38] } ] })");
    const std::string svg = (f.path / "p.svg").string();
    const Ran r = runPlay(f, {scene, "--frames", "2", "--svg", svg});
    ASSERT_EQ(r.status, player::kRan) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\a'), std::string::npos) << r.out;
    // U+009B is written as these two bytes in UTF-8. It is a control character outside ASCII, so a
    // filter for bytes below 0x20 would miss it.
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << r.out;
    // The control characters must be printed as visible escapes rather than dropped. The raw
    // string makes these backslashes literal, so the whole name stays on one line of the trace.
    EXPECT_NE(r.out.find(R"(Evil\n    9    0.150  forged\x1b[31m (M\x07): starts in S\u009b)"), std::string::npos)
        << r.out;
    std::istringstream lines(r.out);
    // Both searches return npos on a line without the word, so such lines pass, and one with the
    // name may hold it once.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("forged"), line.rfind("forged")) << line;
    const std::string picture = readFile(svg);
    // A float overflow in scaling the picture would print as "inf", and a later subtraction or
    // division of infinities as "nan".
    EXPECT_EQ(picture.find("nan"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("inf"), std::string::npos) << picture;
    // Line breaks are the one control character allowed, and the names must not have brought in
    // others. The cast matters where char is signed: UTF-8 bytes would be negative there and count
    // as below 0x20.
    for (const char ch : picture)
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << "a control character in the picture";
}

}  // namespace

#endif  // PLAY_BINARY
