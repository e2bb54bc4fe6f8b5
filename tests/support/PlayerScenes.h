#pragma once
// What the tests that run the player binary share: a small scene and reading a file back whole.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

#ifdef PLAY_BINARY
// In a forked child: replaces it with the player run with `args`, under the emulator in a cross
// build (the tests themselves run under it there). Exits 121 when the player cannot be started.
[[noreturn]] inline void execPlay(std::vector<std::string> args) {
    std::vector<char*> argv;
#ifdef PLAY_EMULATOR
    argv.push_back(const_cast<char*>(PLAY_EMULATOR));
#endif
    argv.push_back(const_cast<char*>(PLAY_BINARY));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(121);
}
#endif

// A lamp whose machine switches on at frame 2.
inline const char* kLampScene = R"({ "name": "lamp", "objects": [ { "name": "Lamp",
  "machines": [ { "name": "Switch", "events": [ "on" ], "states": [ { "name": "Off", "transitions": { "on": "On" } },
    { "name": "On" } ] } ] } ], "script": [ { "frame": 2, "event": { "machine": "Lamp/Switch", "name": "on" } } ] })";

// The file's bytes ("" when it cannot be read).
inline std::string readWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
