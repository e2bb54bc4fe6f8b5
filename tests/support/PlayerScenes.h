#pragma once
// What the tests that run the player binary share: a small scene and reading a file back whole.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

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
