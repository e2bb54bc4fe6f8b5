#pragma once
// The player's command line: every option is one row of the table in Options.cpp, which the
// parser (CLI11), `play --help` and the option list in docs/player.md all come from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/load/SceneSettings.h"

namespace player {

struct Options {
    enum class Mode { Run, Check, List, Schema, Ids, CoverageTable, Help };
    Mode mode = Mode::Run;
    std::string scene;
    std::vector<std::string> coverageFiles;  // --coverage-table: the files, in the order given
    long frames = 300;
    bool framesGiven = false;  // --frames was given (a window otherwise runs until it is closed)
    double dt = 1.0 / 60.0;
    std::optional<double> fixedDt;      // overrides the scene's settings
    std::optional<std::uint32_t> seed;  // overrides the scene's settings
    std::optional<long> logCapacity;    // log entries kept for the report; 0 keeps every one
    scene::DeviceSettings device;       // --platform, --android-api, --display; override the scene's settings
    bool quiet = false;
    bool window = false;  // a live window instead of running headless
    bool watch = false;   // the running scene's file is read again when it changes
    std::string tracePath, reportPath, svgPath, expectPath, coveragePath;
    std::string coverageSvgDir;  // --coverage-svg
    std::string htmlPath;        // --html: the run as one page
    std::string saveDir;         // empty: a fresh temporary folder, removed at exit
    std::string timeService;     // empty: no network; requests get the script's canned answers
    std::string recordPath;      // --record: the replay of this run is written there
    std::string replayPath;      // --replay: the run is the one this replay holds (it names the scene)
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: bad usage
};

ParseResult parseArguments(const std::vector<std::string>& args);
std::string helpText();

}  // namespace player
