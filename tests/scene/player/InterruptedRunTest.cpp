// Runs that do not end as planned, through the player binary itself: a signal, a kill, a reader
// that goes away. Every output is either whole (and says the run was interrupted) or the earlier
// file as it was; the temporary save folder never stays behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/player/Player.h"
#include "support/PlayerScenes.h"
#include "support/TempFolder.h"

#ifdef PLAY_BINARY

namespace fs = std::filesystem;

namespace {

// Drives the real player executable in child processes and judges each run by its exit status, its
// stderr and the files it leaves. A test prepares a folder, startPlay forks and redirects the
// child, waitForFile holds the test until the report's temporary file shows that output has begun,
// and then a signal goes out or a pipe end is closed. The child must be collected before its files
// are read, since its exit is what makes them final. Tests that use pipes also depend on which
// process still holds the read end.
std::string readFile(const fs::path& p) { return testing_support::readWhole(p); }

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Files in `folder` whose names start with `prefix`.
std::vector<std::string> filesStarting(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> found;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, so polling simply tries again.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().filename().string());
    return found;
}

// The player started with `args`, its temporary folder in `tmp`, stdout to `stdoutFd` (closed
// here), stderr to `errPath`; `readEnd`, the other end of a stdout pipe, is closed in the child.
pid_t startPlay(std::vector<std::string> args, const std::string& tmp, int stdoutFd, const std::string& errPath,
                int readEnd = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A pipe breaks when its last read end closes. A copy left open in the child would keep
        // its writes from failing after the test closes its own end.
        if (readEnd >= 0) ::close(readEnd);  // the reader is the test alone
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::dup2(stdoutFd, STDOUT_FILENO);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        // Control must not come back from this call, or the child would carry on as a second copy
        // of the test process.
        testing_support::execPlay(std::move(args));
    }
    ::close(stdoutFd);
    // The caller owns the child from here and has to collect it once, with statusOf or
    // statusWithin.
    return pid;
}

// Blocks until the child ends, with no time limit. Follows the shell's convention: an exit code
// comes back as it is, a death by signal as 128 plus its number, so SIGKILL (9) gives 137.
int statusOf(pid_t pid) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Waits (at most 20 s) until a file starting with `prefix` appears in `folder`.
bool waitForFile(const fs::path& folder, const std::string& prefix) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (!filesStarting(folder, prefix).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const char* const kLamp = testing_support::kLampScene;

// A run of a million frames in real time (a time service paces the frames; nothing asks it).
struct LongRun {
    // Has to stay the first member: the paths below are initialized from it in declaration order.
    testing_support::TempFolder dir;
    fs::path tmp = fs::path(dir.path()) / "tmp";
    std::string scene = dir.file("lamp.json"), report = dir.file("r.json"), svg = dir.file("p.svg"),
                trace = dir.file("t.jsonl"), err = dir.file("stderr.txt"), out = dir.file("stdout.txt");
    LongRun() {
        // Must exist before the player starts, because it becomes the child's TMPDIR.
        fs::create_directories(tmp);
        writeFile(scene, kLamp);
        // Known old contents let a test tell an output that was replaced from one that was left
        // alone.
        for (const std::string& f : {report, svg, trace}) writeFile(f, "the earlier run's output\n");
    }
    pid_t start() {
        // Ownership of this descriptor passes to startPlay, which closes the parent's copy after
        // the fork.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return startPlay({scene, "--frames", "1000000", "--time-service", "http://127.0.0.1:9", "--report", report,
                          "--svg", svg, "--trace", trace},
                         tmp.string(), fd, err);
    }
    // Once the outputs are open the frames run.
    bool running() { return waitForFile(dir.path(), ".r.json.play-"); }
};

class Interrupted : public ::testing::TestWithParam<int> {};

TEST_P(Interrupted, TheRunFinishesItsFrameWritesEveryOutputSayingSoAndCleansUp) {
    const int signal = GetParam();
    const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    LongRun run;
    const pid_t pid = run.start();
    ASSERT_TRUE(run.running()) << readFile(run.err);
    // Seeing the folder during the run gives the check at the end its meaning: there was something
    // to remove.
    ASSERT_FALSE(filesStarting(run.tmp, "play-save-").empty()) << "the run keeps a temporary save folder";
    // Leaves time for some frames to pass, since the report must count more than 0 of the 1000000.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, signal);
    const int status = statusOf(pid);
    const std::string err = readFile(run.err);
    EXPECT_EQ(status, player::kInterrupted + signal) << err;
    // A process that the signal killed outright could not write this line, so it proves that the
    // player handled the signal and ended by itself.
    EXPECT_NE(err.find("play: interrupted by " + name + "; the run stopped after "), std::string::npos) << err;

    const auto report = nlohmann::json::parse(readFile(run.report));
    EXPECT_EQ(report["interrupted"], "interrupted by " + name);
    EXPECT_GT(report["frames"].get<long>(), 0);
    EXPECT_LT(report["frames"].get<long>(), 1000000);
    EXPECT_EQ(report["objects"][0]["path"], "Lamp");

    std::istringstream lines(readFile(run.trace));
    std::vector<nlohmann::json> records;
    // A record cut off in the middle would make parse throw, so this loop also checks that each
    // line of the trace is whole.
    for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
    // Stops the test here if the trace is too short, before the second record from the end is
    // indexed.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[records.size() - 2]["kind"], "interrupted");
    EXPECT_EQ(records.back()["kind"], "end");
    EXPECT_EQ(records.back()["interrupted"], name);
    EXPECT_EQ(records.back()["frames"], report["frames"]);

    const std::string svg = readFile(run.svg);
    EXPECT_NE(svg.find("(interrupted by " + name + ")"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    const std::string out = readFile(run.out);
    EXPECT_NE(out.find(", interrupted by " + name + "\n"), std::string::npos) << out;

    EXPECT_TRUE(filesStarting(run.tmp, "play-save-").empty()) << "the temporary save folder is removed";
    // The temporary outputs sit beside the final ones under names with a leading dot, such as the
    // one that running() waits for.
    EXPECT_TRUE(filesStarting(run.dir.path(), ".").empty()) << "no temporary output stays";
}

// The generator supplies the last part of each test's name, as in
// Player/Interrupted.<test>/Sigint; GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Player, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == SIGINT ? "Sigint" : i.param == SIGTERM ? "Sigterm" : "Sighup";
                         });

// SIGKILL cannot be caught, so the player gets no chance to tidy up. The old files survive only if
// new output has not yet touched them, and leftover temporary files are not checked here.
TEST(InterruptedRun, AKilledRunLeavesTheEarlierOutputsAsTheyWere) {
    LongRun run;
    const pid_t pid = run.start();
    ASSERT_TRUE(run.running()) << readFile(run.err);
    ::kill(pid, SIGKILL);
    EXPECT_EQ(statusOf(pid), 128 + SIGKILL);
    for (const std::string& f : {run.report, run.svg, run.trace})
        EXPECT_EQ(readFile(f), "the earlier run's output\n") << f;
}

TEST(InterruptedRun, AReaderThatClosesStdoutEndsTheTraceThereAndTheFilesAreStillWritten) {
    testing_support::TempFolder dir;
    const std::string scene = dir.file("lamp.json"), report = dir.file("r.json"), svg = dir.file("p.svg"),
                      err = dir.file("stderr.txt");
    writeFile(scene, kLamp);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);  // the reader has gone before the first line
    const pid_t pid =
        startPlay({scene, "--frames", "600", "--report", report, "--svg", svg}, dir.path(), pipeFds[1], err);
    const int status = statusOf(pid);
    const std::string e = readFile(err);
    // Dying of SIGPIPE (13) would give 141 from statusOf. This status and the message below show
    // that the player saw the failed write as an error and carried on through all 600 frames.
    EXPECT_EQ(status, player::kWriteFailed) << e;
    EXPECT_NE(e.find("play: cannot write to stdout: Broken pipe"), std::string::npos) << e;
    const auto rep = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(rep["frames"], 600);
    EXPECT_NE(readFile(svg).find("</svg>"), std::string::npos);
}

// 4000 machines starting: a trace far longer than a pipe holds.
std::string writeCrowd(const testing_support::TempFolder& dir) {
    std::string objects;
    // The comma goes before each object but the first, which keeps the list valid JSON: A0, then
    // ",A1" and so on up to A3999.
    for (int i = 0; i < 4000; ++i)
        objects += std::string(i ? "," : "") + R"({ "name": "A)" + std::to_string(i) +
                   R"(", "machines": [ { "name": "M", "states": [ { "name": "S" } ] } ] })";
    writeFile(dir.file("crowd.json"), R"({ "name": "crowd", "objects": [ )" + objects + " ] }");
    return dir.file("crowd.json");
}

TEST(InterruptedRun, AReaderThatTakesOneLineAndGoesLeavesTheRunWhole) {
    testing_support::TempFolder dir;
    const std::string scene = writeCrowd(dir), report = dir.file("r.json"), err = dir.file("stderr.txt");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = startPlay({scene, "--frames", "20", "--report", report}, dir.path(), pipeFds[1], err, pipeFds[0]);
    char first[64];
    // Blocks until the player has written something, so the pipe breaks in the middle of the trace
    // and not before it. Up to 64 bytes are taken, whatever the length of the line.
    EXPECT_GT(::read(pipeFds[0], first, sizeof first), 0);
    ::close(pipeFds[0]);
    const int status = statusOf(pid);
    const std::string e = readFile(err);
    EXPECT_EQ(status, player::kWriteFailed) << e;
    EXPECT_NE(e.find("Broken pipe"), std::string::npos) << e;
    EXPECT_EQ(nlohmann::json::parse(readFile(report))["frames"], 20);
}

TEST(InterruptedRun, ASignalEndsARunWhoseReaderStoppedReading) {
    testing_support::TempFolder dir;
    const std::string scene = writeCrowd(dir), report = dir.file("r.json"), err = dir.file("stderr.txt");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid =
        startPlay({scene, "--frames", "1000000", "--report", report}, dir.path(), pipeFds[1], err, pipeFds[0]);
    ASSERT_TRUE(waitForFile(dir.path(), ".r.json.play-"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the trace fills the pipe; nobody reads it
    ::kill(pid, SIGTERM);
    // The read end stays open until the player has ended. Closing it sooner would free a blocked
    // write with a broken pipe, and the signal would no longer be what ended the run.
    const int status = statusOf(pid);
    ::close(pipeFds[0]);
    const std::string e = readFile(err);
    EXPECT_EQ(status, player::kInterrupted + SIGTERM) << e;
    EXPECT_EQ(nlohmann::json::parse(readFile(report))["interrupted"], "interrupted by SIGTERM");
}

// Its status, or -1 (after killing it) when it has not ended within 20 s.
int statusWithin(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        int st = 0;
        // With WNOHANG the call returns 0 while the child still runs, and its pid once it has been
        // collected. Asking before looking at the clock means a child that has ended is noticed
        // even when the time is up.
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            // Exit codes and signal deaths both give values of 0 or more, so -1 cannot be mistaken
            // for a real status.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(InterruptedRun, ASignalBetweenFramesStillEndsARunWhoseStdoutIsFull) {
    LongRun run;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The pipe is full before the player writes a byte; nobody reads it.
    const int flags = ::fcntl(pipeFds[1], F_GETFL);
    ::fcntl(pipeFds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string fill(4096, 'x');
    // Non-blocking mode lets this loop end: once the pipe is full, write returns -1 instead of
    // waiting. With Linux's usual 65536-byte pipe that is 16 writes of 4096, then a failure. The
    // old flags must be restored before the fork, because the child shares the open pipe and its
    // own writes have to block.
    while (::write(pipeFds[1], fill.data(), fill.size()) > 0) {}
    ::fcntl(pipeFds[1], F_SETFL, flags);
    const pid_t pid =
        startPlay({run.scene, "--frames", "1000000", "--time-service", "http://127.0.0.1:9", "--report", run.report},
                  run.tmp.string(), pipeFds[1], run.err, pipeFds[0]);
    ASSERT_TRUE(run.running()) << readFile(run.err);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // between frames: the trace is still buffered
    ::kill(pid, SIGTERM);
    // A player that retried its write after the signal would wait on the full pipe for good; the
    // limit turns that hang into a failed check.
    const int status = statusWithin(pid);
    ::close(pipeFds[0]);
    const std::string e = readFile(run.err);
    // Stdout failed as well, yet the status is the one for the interruption and not kWriteFailed.
    EXPECT_EQ(status, player::kInterrupted + SIGTERM) << e;
    EXPECT_NE(e.find("play: cannot write to stdout: Interrupted system call"), std::string::npos) << e;
    EXPECT_EQ(nlohmann::json::parse(readFile(run.report))["interrupted"], "interrupted by SIGTERM");
}

}  // namespace

#endif  // PLAY_BINARY
