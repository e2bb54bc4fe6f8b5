// libFuzzer entry: arbitrary bytes as the scene file of a whole player run: the scene's settings
// applied, 40 frames run with its script (loadScene steps followed), and the trace, the report
// and the picture written. The run must end with an exit status, without crashing, hanging,
// leaking or tripping a sanitizer.
//
// The bytes after the first NUL (none in a JSON text) are the save.json of a fresh save folder, so
// the reading of saved data, its unreadable files and the commits are reached too; and requests go
// to a time service on 127.0.0.1 that answers with a time, so the network transport and the
// world-time service's reading of answers are reached (frames of 2 ms keep real time then).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "scene/player/Player.h"
#include "support/HostileHttpServer.h"

namespace {

// The input as a file next to which loadScene steps resolve; one per process.
const std::string& scenePath() {
    static const std::string path = "/tmp/player-fuzz-" + std::to_string(::getpid()) + ".json";
    return path;
}

const std::string& saveFolder() {
    static const std::string path = "/tmp/player-fuzz-" + std::to_string(::getpid()) + "-save";
    return path;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

std::unique_ptr<testing_support::HostileHttpServer> g_timeService;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A script step may name /dev/stdin: a terminal or /dev/null, never a pipe left open.
    if (const int null = ::open("/dev/null", O_RDONLY); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    // The scene file and the save folder go with the process, and the server before the exit's
    // leak check (the names are made first, so they are still there then).
    scenePath();
    saveFolder();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove(scenePath(), ec);
        std::filesystem::remove_all(saveFolder(), ec);
        g_timeService.reset();
    });
    g_timeService =
        std::make_unique<testing_support::HostileHttpServer>(testing_support::HostileHttpServer::Script::answer(
            200, R"({"datetime":"2024-02-29T23:59:58.123456+05:30","unixtime":1709231398})"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = bytes.find('\0');
    if (!writeFile(scenePath(), bytes.substr(0, nul))) return 0;
    // A fresh save folder each run, so every input starts from its own save.json (or none).
    std::error_code ec;
    std::filesystem::remove_all(saveFolder(), ec);
    std::filesystem::create_directories(saveFolder(), ec);
    if (nul != std::string_view::npos && !writeFile(saveFolder() + "/save.json", bytes.substr(nul + 1))) return 0;

    player::Options o;
    o.scene = scenePath();
    o.frames = 40;
    o.dt = 0.002;
    o.saveDir = saveFolder();
    o.timeService = g_timeService->base();
    o.tracePath = o.reportPath = o.svgPath = "/dev/null";
    std::ostringstream out, err;
    const int status = player::runPlayer(o, {out, err, false});
    if (status < player::kRan || status > player::kWriteFailed) __builtin_trap();
    return 0;
}
