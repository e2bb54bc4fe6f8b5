// libFuzzer entry: arbitrary bytes as the scene file of a whole player run: the scene's settings
// applied, a few frames run with its script (loadScene steps followed), and the trace, the report
// and the picture written. The run must end with an exit status, without crashing, hanging,
// leaking or tripping a sanitizer.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "scene/player/Player.h"

namespace {

// The input as a file next to which loadScene steps resolve; one per process.
const std::string& scenePath() {
    static const std::string path = "/tmp/player-fuzz-" + std::to_string(::getpid()) + ".json";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A script step may name /dev/stdin: a terminal or /dev/null, never a pipe left open.
    if (const int null = ::open("/dev/null", O_RDONLY); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(scenePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    player::Options o;
    o.scene = scenePath();
    o.frames = 5;
    o.tracePath = o.reportPath = o.svgPath = "/dev/null";
    std::ostringstream out, err;
    const int status = player::runPlayer(o, {out, err, false});
    if (status < player::kRan || status > player::kWriteFailed) __builtin_trap();
    return 0;
}
