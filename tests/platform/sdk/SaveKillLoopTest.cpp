// A child process commits ever larger saves as fast as it can and is killed with SIGKILL at a
// random moment, 500 times over. After each kill the save file must parse and be exactly one of the
// versions the child wrote, and never older than the last one whose commit the child saw succeed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "sdk/SaveData.h"
#include "support/TempFolder.h"

namespace {

constexpr int kKills = 500;

// Version n of the save: every key is a function of n, and the file grows with n.
sdk::SaveKeys version(std::int32_t n) {
    return {{"version", n},
            {"coins", n * 3},
            {"blob", std::string(static_cast<std::size_t>(64 + 8 * n), static_cast<char>('a' + n % 26))},
            {"spot", engine::Vec3(static_cast<float>(n), 0.5f, -static_cast<float>(n))}};
}

// The child: commits versions from the one after what is on disk, reporting each success.
[[noreturn]] void commitForever(const std::string& folder, int ackFd) {
    engine::World world;
    sdk::SaveData& save = sdk::SaveData::of(world);
    if (!save.open(folder).empty()) ::_exit(2);
    std::int32_t n = 1;
    if (const sdk::SaveValue* v = save.find("version")) n = std::get<std::int32_t>(*v) + 1;
    const char ready = 'R';
    if (::write(ackFd, &ready, 1) != 1) ::_exit(3);
    for (;; ++n) {
        for (auto& [k, v] : version(n)) save.set(k, v);
        if (save.storeCachedFile() && ::write(ackFd, &n, sizeof n) != sizeof n) ::_exit(3);
    }
}

// Reads the child's acknowledgements up to end of file; returns the last version, or `last`.
std::int32_t drainAcks(int fd, std::int32_t last) {
    std::int32_t n;
    for (;;) {
        const ssize_t got = ::read(fd, &n, sizeof n);
        if (got == static_cast<ssize_t>(sizeof n)) last = n;
        else if (got < 0 && errno == EINTR) continue;
        else break;
    }
    return last;
}

TEST(SaveKillLoop, FiveHundredKillsLeaveNoTornAndNoLostSave) {
    testing_support::TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 3000);

    int torn = 0, lost = 0, kills = 0;
    std::int32_t acknowledged = 0;  // last version whose commit the child saw succeed
    std::int32_t onDisk = 0;
    for (int i = 0; i < kKills; ++i) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            commitForever(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        char ready = 0;
        const bool started = ::read(fds[0], &ready, 1) == 1 && ready == 'R';
        // Real processes: the moment of the kill is what is under test.
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        acknowledged = drainAcks(fds[0], acknowledged);
        ::close(fds[0]);
        ASSERT_TRUE(started) << "child did not start (status " << status << ")";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;
        ++kills;

        std::string text;
        const int err = sdk::systemFileLayer().readFile(dir.file("save.json"), text, sdk::SaveData::kMaxFileBytes);
        if (err == ENOENT && acknowledged == 0) continue;  // killed before its first commit
        const std::optional<sdk::SaveKeys> keys = sdk::parseSaveText(text);
        const sdk::SaveValue* v = nullptr;
        if (keys) {
            auto it = keys->find("version");
            if (it != keys->end()) v = &it->second;
        }
        if (!v || !std::holds_alternative<std::int32_t>(*v) || *keys != version(std::get<std::int32_t>(*v))) {
            ++torn;
            break;  // the next child would move it aside; the figure is already wrong
        }
        onDisk = std::get<std::int32_t>(*v);
        if (onDisk < acknowledged) ++lost;
    }
    std::vector<std::string> names;
    sdk::systemFileLayer().listFolder(dir.path(), names);
    for (const std::string& n : names) EXPECT_EQ(n.find(".unreadable-"), std::string::npos) << n;

    std::printf("kill loop: %d kills, last version on disk %d, %d torn, %d lost\n", kills, onDisk, torn, lost);
    RecordProperty("kills", kills);
    RecordProperty("torn", torn);
    RecordProperty("lost", lost);
    EXPECT_EQ(kills, kKills);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(acknowledged, 0);  // the loop really committed
}

}  // namespace
