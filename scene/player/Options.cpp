/*
 * Turns the command line into an Options value or one line of error text, and prints the help,
 * both from the table kOptions. declare gives CLI11 one option or flag per row; while it parses,
 * each row's reader checks its value and stores it in the Options that parseArguments owns. A
 * refused value leaves the parse as a UsageError, and CLI11's own errors are reworded by
 * translate. Rules that span several options (modes, scene names, shared files, replay) run only
 * after a parse that succeeded, and the first broken one is reported.
 */
#include "scene/player/Options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include <CLI/CLI.hpp>

#include "scene/load/SceneSettings.h"  // the range of the fixed step
#include "scene/player/PageAssets.h"

namespace player {

namespace {

// Reads an option's value into the options; false when the value does not fit.
using Reader = bool (*)(const std::string& value, Options& o);

// The section and value together decide how declare registers a row: a Run row with a value
// becomes an option that takes text, and every other row becomes a flag. A Mode row's value is
// therefore shown in help only; in "--check a.json" the file arrives as the positional argument.
struct OptionRow {
    enum class Section { Mode, Run };
    Section section;
    // The long name has to stand last, because longName takes what follows the last comma, and
    // errors and help show that name.
    const char* names;  // CLI11 names: "--frames", "-q,--quiet"
    const char* value;  // what help calls the value ("N"); nullptr for a switch
    // Only Run rows may break lines: helpText indents their continuation lines, while a Mode row's
    // text is printed as it stands.
    const char* help;   // '\n' between lines
    // The error after the option's name when `read` refuses the value; "%v" stands for the value.
    const char* refusal;
    // For a flag this is called with an empty value and its result is ignored, so a setter can't
    // refuse.
    Reader read;
};

// ---- value readers ----

// Numbers are read strictly: the whole value, no blanks, no '+', no hexadecimal, no inf or nan.
bool parseDouble(const std::string& s, double& out) {
    // The test of the first character keeps out "inf" and "nan", which from_chars would read. The
    // cast matters because isdigit is undefined for a negative char, which a non-ASCII byte can
    // be.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.')) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // Each test covers its own case: ec catches "1e999", which overflows; the end test catches
    // "0x10", where reading stops at the 'x' after the 0; isfinite catches "-inf", which gets past
    // the first character's test.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The bounds are 64-bit whatever `long` is: on a 32-bit target 0xFFFFFFFF does not fit in a `long`.
bool parseWhole(const std::string& s, std::int64_t min, std::int64_t max, std::int64_t& out) {
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
    // ec is tested first because a number too large for 64 bits leaves out unwritten. "12.5" stops
    // at the dot and fails the end test. A number that is merely out of range has already been
    // written to out, so callers read into a local.
    return ec == std::errc() && end == s.data() + s.size() && out >= min && out <= max;
}

// A frame time: seconds greater than 0, at most 10.
bool parseSeconds(const std::string& s, double& out) { return parseDouble(s, out) && out > 0 && out <= 10; }

bool readFrames(const std::string& v, Options& o) {
    std::int64_t n = 0;
    // LONG_MAX follows the target's `long`, so the cast below can't lose bits even where `long`
    // has 32 of them.
    if (!parseWhole(v, 0, LONG_MAX, n)) return false;
    o.frames = static_cast<long>(n);
    // Assigns and returns true at once. The flag tells an explicit "--frames 300" from the default
    // of 300.
    return o.framesGiven = true;
}
// Writes straight into o.dt, even a number that the range test then refuses, such as 11; in that
// case declare throws and the parse ends in an error.
bool readDt(const std::string& v, Options& o) { return parseSeconds(v, o.dt); }
bool readFixedDt(const std::string& v, Options& o) {
    double d = 0;
    // Both limits are themselves allowed. The number stays in a local until it passes, because
    // assigning to the optional fixedDt is what marks the scene's setting as overridden.
    if (!parseDouble(v, d) || d < scene::kMinFixedDeltaTime || d > scene::kMaxFixedDeltaTime) return false;
    o.fixedDt = d;
    return true;
}
bool readSeed(const std::string& v, Options& o) {
    std::int64_t n = 0;
    // The 64-bit reading lets 4294967295 through and refuses 4294967296 rather than wrapping it to
    // 0.
    if (!parseWhole(v, 0, UINT32_MAX, n)) return false;
    o.seed = static_cast<std::uint32_t>(n);
    return true;
}
bool readLogCapacity(const std::string& v, Options& o) {
    std::int64_t n = 0;
    if (!parseWhole(v, 0, LONG_MAX, n)) return false;
    // An explicit 0 sets the optional too, so it stays distinct from an option that was not given.
    o.logCapacity = static_cast<long>(n);
    return true;
}
bool readPlatform(const std::string& v, Options& o) {
    // The spelling must match exactly: "Android" is refused.
    if (v == "android") o.device.platform = engine::RuntimePlatform::Android;
    else if (v == "desktop") o.device.platform = engine::RuntimePlatform::Desktop;
    else return false;
    return true;
}
bool readAndroidApi(const std::string& v, Options& o) {
    std::int64_t n = 0;
    if (!parseWhole(v, 1, 99, n)) return false;
    o.device.androidApiLevel = static_cast<int>(n);
    return true;
}
// WxH in pixels: "1080x2400".
bool readDisplay(const std::string& v, Options& o) {
    // Splits at the first x of either case: "1080x2400" gives x = 4, then "1080" and "2400".
    // "1080x" leaves an empty height, which parseWhole refuses, and in "1x2x3" the height "2x3"
    // fails because reading stops at its x.
    const std::size_t x = v.find_first_of("xX");
    std::int64_t w = 0, h = 0;
    if (x == std::string::npos || !parseWhole(v.substr(0, x), 1, 16384, w) || !parseWhole(v.substr(x + 1), 1, 16384, h))
        return false;
    o.device.display = std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
    return true;
}
// An empty name is refused because the rest of the code reads an empty path as "option not given":
// outputRules skips it, and modeRules takes an empty replayPath for a run without a replay.
bool fileName(const std::string& v, std::string& out) {
    out = v;
    return !v.empty();
}
bool readTrace(const std::string& v, Options& o) { return fileName(v, o.tracePath); }
bool readReport(const std::string& v, Options& o) { return fileName(v, o.reportPath); }
bool readSvg(const std::string& v, Options& o) { return fileName(v, o.svgPath); }
bool readExpect(const std::string& v, Options& o) { return fileName(v, o.expectPath); }
bool readRecord(const std::string& v, Options& o) { return fileName(v, o.recordPath); }
bool readReplay(const std::string& v, Options& o) { return fileName(v, o.replayPath); }
bool readCoverage(const std::string& v, Options& o) { return fileName(v, o.coveragePath); }
bool readCoverageSvg(const std::string& v, Options& o) { return fileName(v, o.coverageSvgDir); }
bool readHtml(const std::string& v, Options& o) { return fileName(v, o.htmlPath); }
bool readSaveDir(const std::string& v, Options& o) { return fileName(v, o.saveDir); }
bool readTimeService(const std::string& v, Options& o) {
    // rfind with position 0 can match only at the start, so this is a prefix test; it is
    // case-sensitive.
    const bool web = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
    if (!web || v.find_first_not_of('/', v.find("://") + 3) == std::string::npos) return false;
    o.timeService = v;
    return true;
}
bool setQuiet(const std::string&, Options& o) { return o.quiet = true; }
bool setWindow(const std::string&, Options& o) { return o.window = true; }
bool setWatch(const std::string&, Options& o) { return o.watch = true; }
// Each mode setter overwrites o.mode, so with several mode flags the value shows just one of them.
// parseArguments counts the flags themselves to notice that.
bool setCheck(const std::string&, Options& o) {
    o.mode = Options::Mode::Check;
    return true;
}
bool setList(const std::string&, Options& o) {
    o.mode = Options::Mode::List;
    return true;
}
bool setSchema(const std::string&, Options& o) {
    o.mode = Options::Mode::Schema;
    return true;
}
bool setIds(const std::string&, Options& o) {
    o.mode = Options::Mode::Ids;
    return true;
}
bool setCoverageTable(const std::string&, Options& o) {
    o.mode = Options::Mode::CoverageTable;
    return true;
}
bool setHelp(const std::string&, Options& o) {
    o.mode = Options::Mode::Help;
    return true;
}

// The limits here are plain text, so they have to change together with the test in parseSeconds.
constexpr const char* kSeconds = "wants seconds greater than 0 (at most 10), not '%v'";
// Readers take these limits from SceneSettings.h, but this text and the help of --fixed-dt spell
// them out, so a change there has to be repeated in both.
constexpr const char* kFixedSeconds = "wants seconds from 0.0001 to 10, not '%v'";
// Has no "%v": fileName refuses nothing but an empty value, so there is nothing to quote.
constexpr const char* kFile = "needs a file name";

// Every option, in the order help lists them.
const OptionRow kOptions[] = {
    {OptionRow::Section::Mode, "--check", "SCENE.json", "validate a scene: print its errors and warnings", "",
     setCheck},
    {OptionRow::Section::Mode, "--list", nullptr, "list every registered action and component with its fields", "",
     setList},
    {OptionRow::Section::Mode, "--schema", nullptr, "print the JSON Schema of scene files (docs/scene.schema.json)", "",
     setSchema},
    {OptionRow::Section::Mode, "--ids", "SCENE.json",
     "list the stable id of every state, action and transition of a scene's machines", "", setIds},
    {OptionRow::Section::Mode, "--coverage-table", "FILE...",
     "one table of --coverage files: per scene, in total, types no scene uses", "", setCoverageTable},
    {OptionRow::Section::Mode, "-h,--help", nullptr, "this text", "", setHelp},
    {OptionRow::Section::Run, "--frames", "N",
     "frames to run (default 300); a script step \"quit\" ends the run earlier",
     "wants a whole number of frames, 0 or more, not '%v'", readFrames},
    {OptionRow::Section::Run, "--dt", "SECONDS",
     "frame time in unscaled seconds (default 1/60, fixed so runs repeat exactly)", kSeconds, readDt},
    {OptionRow::Section::Run, "--fixed-dt", "SECONDS",
     "fixed physics step (0.0001 to 10 s), overriding the scene's\nsettings.fixedDeltaTime", kFixedSeconds,
     readFixedDt},
    {OptionRow::Section::Run, "--seed", "N",
     "seed of the runtime's random source, overriding the scene's settings.seed",
     "wants a whole number from 0 to 4294967295, not '%v'", readSeed},
    {OptionRow::Section::Run, "--platform", "PLATFORM",
     "android or desktop: the device the scene runs on (default android, or the\nscene's settings.platform)",
     "wants android or desktop, not '%v'", readPlatform},
    {OptionRow::Section::Run, "--android-api", "N",
     "the phone's Android API level (default 30, or the scene's settings.androidApiLevel)",
     "wants a whole number from 1 to 99, not '%v'", readAndroidApi},
    {OptionRow::Section::Run, "--display", "WxH",
     "the display's native size in pixels (default 1080x2400, or the scene's\nsettings.display)",
     "wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not '%v'", readDisplay},
    {OptionRow::Section::Run, "--time-service", "URL",
     "send HTTP requests (the world-time service's) to this host, e.g.\nhttp://127.0.0.1:8080; without it there is "
     "no network: requests get the\nanswer of the script's last httpAnswer step, or a connection error",
     "wants an http:// or https:// URL with a host, not '%v'", readTimeService},
    {OptionRow::Section::Run, "-q,--quiet", nullptr,
     "print no trace on stdout (diagnostics and differences still go to stderr)", "", setQuiet},
    {OptionRow::Section::Run, "--window", nullptr,
     "run in a live window at the scene's frame rate, until closed or --frames:\nWASD or arrows and the mouse (or "
     "a controller's sticks) drive the input axes,\nspace (or A) raises the scene's settings.window event, P pauses, "
     "Esc quits;\nthe keys set those axes every frame in place of the script's axis steps,\nso the run differs "
     "from one without --window",
     "", setWindow},
    {OptionRow::Section::Run, "--watch", nullptr,
     "with --window or headless: read the running scene's file again when it\nchanges and apply the edit at the "
     "next frame boundary (objects keep their\nplacement, changed machines keep their state where they can); an "
     "edit that\ndoes not load keeps the running scene and shows its errors (stderr, the\nwindow); headless, the "
     "frames keep real time",
     "", setWatch},
    {OptionRow::Section::Run, "--trace", "FILE.jsonl",
     "write the trace as one JSON object per line: state changes, events, delayed\nevents, log lines, scene loads and "
     "reloads",
     kFile, readTrace},
    {OptionRow::Section::Run, "--report", "FILE.json",
     "write the final state: objects (path, active flags, world position, rotation\nas quaternion and Euler angles, "
     "components and their fields), machines\n(active state, variables), the whole log and counts",
     kFile, readReport},
    {OptionRow::Section::Run, "--svg", "FILE.svg",
     "draw, seen from above (X right, Z up), the paths objects took and the debug\nshapes drawn during the run", kFile,
     readSvg},
    {OptionRow::Section::Run, "--log-capacity", "N",
     "log entries kept for the report (default 10000; 0 keeps every one); older ones\nare dropped, and the report "
     "counts every entry and each distinct text",
     "wants a whole number of entries, 0 or more, not '%v'", readLogCapacity},
    {OptionRow::Section::Run, "--expect", "FILE.json",
     "compare the final report with a stored one; print the differences and exit 3\nwhen they differ (numbers may "
     "differ by 1e-4 relative)",
     kFile, readExpect},
    {OptionRow::Section::Run, "--save-dir", "DIR",
     "folder of the saved data (created if missing; default: a fresh temporary\nfolder, removed at exit, so runs "
     "repeat)",
     "needs a folder name", readSaveDir},
    {OptionRow::Section::Run, "--record", "FILE.json",
     "write a replay of the run: the scene's digest, the options that change a run,\neach frame's time and trace "
     "digest, the window's input as script steps, every\nHTTP answer with its frame and the save folder's files at "
     "start",
     kFile, readRecord},
    {OptionRow::Section::Run, "--replay", "FILE.json",
     "run a recorded replay again (no scene argument: the replay names it), with no\nnetwork and the recorded save "
     "files; exit 6 and name the first frame where\nthe trace parts from the recording; with --window it is shown "
     "live, --frames\nstops it early",
     kFile, readReplay},
    {OptionRow::Section::Run, "--coverage", "FILE",
     "write, per machine definition, how often each state was entered, each\ntransition taken, each action entered, "
     "updated and finished, each event sent,\nhandled and unhandled; what was never reached; the types and enum "
     "members\nthe scene uses; the trace's end line gains the totals",
     kFile, readCoverage},
    {OptionRow::Section::Run, "--coverage-svg", "DIR",
     "draw each machine definition's states and transitions into DIR/<id>.svg,\nwhat the run reached in colour, the "
     "rest grey",
     "needs a folder name", readCoverageSvg},
    {OptionRow::Section::Run, "--html", "FILE.html",
     "write the run as one page to open in a browser (no network): each machine\ndefinition's graph with the "
     "active states, a frame scrubber, the frame's\nevents and state changes, a machine's variables and plots of "
     "them, the\nview from above, a search and the trace linked to its frames",
     kFile, readHtml},
};

// The long name of a row ("--quiet" of "-q,--quiet").
std::string longName(const OptionRow& row) {
    // For "-q,--quiet" the comma is at 2 and the name starts at 3; "--frames" has no comma and is
    // returned whole.
    const std::string names = row.names;
    const std::size_t comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}

// The row of a name as CLI11 messages give it ("--report", or "quiet" without dashes).
const OptionRow* rowNamed(std::string name) {
    // Leading dashes go so that both spellings compare alike. A name of dashes alone becomes empty
    // and matches no row.
    name.erase(0, name.find_first_not_of('-'));
    for (const OptionRow& row : kOptions)
        if (longName(row) == "--" + name) return &row;
    // Null makes translate fall back to CLI11's own message.
    return nullptr;
}

// A usage error with the player's own words (CLI11's are replaced).
struct UsageError {
    // Not derived from CLI::ParseError, so parseArguments catches it in a handler of its own and
    // uses the message unchanged, without translate.
    std::string message;
};

// Builds the whole message: "--frames" with "-1" gives "--frames wants a whole number of frames, 0
// or more, not '-1'". Only the first "%v" is replaced, and the inserted value is not searched
// again.
std::string refusal(const OptionRow& row, const std::string& value) {
    std::string text = row.refusal;
    if (const std::size_t at = text.find("%v"); at != std::string::npos) text.replace(at, 2, value);
    return longName(row) + " " + text;
}

// The callbacks keep references to the table's row and to o, and run later, inside app.parse. The
// table lives as long as the program, but o must outlive the parse.
void declare(CLI::App& app, Options& o) {
    for (const OptionRow& row : kOptions) {
        if (row.value && row.section == OptionRow::Section::Run) {
            app.add_option_function<std::string>(row.names, [&row, &o](const std::string& v) {
                // Readers only answer yes or no; the throw is what stops the parse and carries the
                // row's text out to parseArguments.
                if (!row.read(v, o)) throw UsageError{refusal(row, v)};
            });
        } else {
            // Without disable_flag_override CLI11 would accept a value such as "--quiet=false";
            // with it that is a parse error, which translate words as "takes no value".
            app.add_flag_callback(row.names, [&row, &o] { row.read("", o); })->disable_flag_override();
        }
    }
}

// The option that a CLI11 message starts with ("--report: 1 required TEXT missing").
std::string optionIn(const std::string& message) {
    // find_first_of stops at a colon or a blank, whichever comes first, so "--report: 1 required"
    // gives "--report". A message with neither is returned whole.
    const std::size_t end = message.find_first_of(": ");
    return message.substr(0, end);
}

std::string translate(const CLI::ParseError& e, const CLI::App& app, const std::vector<std::string>& args) {
    // Unknown options come first, since they have no row to look up. Only the first leftover
    // argument is named.
    if (const auto* extras = dynamic_cast<const CLI::ExtrasError*>(&e); extras && !app.remaining().empty())
        return "unknown option " + app.remaining().front();
    const OptionRow* row = rowNamed(optionIn(e.what()));
    if (!row) return e.what();
    const std::string name = longName(*row);
    // Mirrors the test in declare: a row registered as a flag can only have failed by being given
    // a value, while the lines below deal with rows that need one.
    if (row->section != OptionRow::Section::Run || !row->value) return name + " takes no value";
    // CLI11 takes "--opt=" for a missing value; the row judges the empty one.
    if (std::find(args.begin(), args.end(), name + "=") != args.end()) return refusal(*row, "");
    // Reached when nothing follows the option: "--report" at the end of the line gives this text,
    // while "--report=" gives the row's "needs a file name".
    return name + " needs a value";
}

// Returns the first broken rule, or an empty string. The order counts: the number of modes is
// checked first because the later tests trust o.mode.
std::string modeRules(const Options& o, int modes, const std::vector<std::string>& scenes) {
    if (modes > 1) return "--help, --list, --schema, --check, --ids and --coverage-table go alone";
    // A lone "-" is let through as a name; longer text that starts with a dash is taken for a
    // mistyped option.
    for (const std::string& s : scenes)
        if (s.size() > 1 && s[0] == '-') return "unknown option " + s;  // CLI11 lets "-3" through as a value
    // Returns before the one-scene rule, because here the positional arguments are a list of
    // coverage files.
    if (o.mode == Options::Mode::CoverageTable)
        return scenes.empty() ? "--coverage-table needs files of --coverage" : "";
    if (scenes.size() > 1) return "one scene at a time (got '" + scenes[0] + "' and '" + scenes[1] + "')";
    if (!o.replayPath.empty() && o.mode == Options::Mode::Run) {
        if (!scenes.empty()) return "--replay takes no scene (the replay names it)";
        if (!o.recordPath.empty()) return "--record and --replay go apart";
    }
    // A replay lifts the need for a scene only in Run mode; --check and --ids want one regardless.
    const bool wantsScene = (o.mode == Options::Mode::Run && o.replayPath.empty()) || o.mode == Options::Mode::Check ||
                            o.mode == Options::Mode::Ids;
    if (wantsScene && scenes.empty()) return "no scene given";
    if (o.mode == Options::Mode::List && !scenes.empty()) return "--list takes no scene";
    if (o.mode == Options::Mode::Schema && !scenes.empty()) return "--schema takes no scene";
    // Help also ends here, with or without one positional name.
    return {};
}

// Two outputs written to one file would mix into a corrupt one: the paths as given, or the file
// they end at (links, "./"), are compared. /dev/null takes any number of them.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // Must come before the comparisons, which would find /dev/null equal to itself.
    if (a == "/dev/null" || b == "/dev/null") return false;
    std::error_code ea, eb;
    // weakly_canonical also works for files not written yet: it resolves the part of the path that
    // exists and tidies the rest, so "out/./a.json" equals "out/a.json". The error codes keep it
    // from throwing.
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    if (!ea && !eb && ca == cb) return true;
    struct stat sa {
    }, sb{};
    // Equal device and inode numbers reveal hard links, whose paths differ even when resolved.
    // Both files must exist for this, so a failed stat counts as different.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// --replay is read, not written, but stands in the list so that no output can land on the
// recording being replayed. Options that name folders are left out.
std::string outputRules(const Options& o) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--trace", &o.tracePath},   {"--report", &o.reportPath}, {"--svg", &o.svgPath},
        {"--record", &o.recordPath}, {"--replay", &o.replayPath}, {"--coverage", &o.coveragePath},
        {"--html", &o.htmlPath}};
    // Starting j after i compares each pair once, 21 pairs for the 7 entries, and never a path
    // with itself. Options not given are skipped before the file system is asked.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[i].second->empty() && !outputs[j].second->empty() &&
                sameFile(*outputs[i].second, *outputs[j].second))
                return std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file '" +
                       *outputs[j].second + "'; each output needs a file of its own";
    return {};
}

}  // namespace

// A non-empty error comes with options that may be partly filled, so callers have to look at error
// before using them.
ParseResult parseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    CLI::App app("play");
    // CLI11 adds -h and --help by itself; left in place, they would clash with the names of the
    // help row.
    app.set_help_flag();  // help is one of the rows
    declare(app, r.options);
    std::vector<std::string> scenes;
    // Collects every positional argument, so that modeRules can word the complaint about a second
    // scene and --coverage-table can take many files.
    app.add_option("scene", scenes);
    // parse uses up the vector it is given, so it gets a copy; translate still needs args as typed
    // to find an "--opt=". {"--frames", "120"} becomes {"120", "--frames"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        app.parse(reversed);
    } catch (const UsageError& e) {
        r.error = e.message;
        return r;
    } catch (const CLI::ParseError& e) {
        r.error = translate(e, app, args);
        return r;
    }
    int modes = 0;
    // Counts distinct modes, not uses: "--check --check" adds 1, "--check --list" adds 2 and is
    // refused by modeRules.
    for (const char* mode : {"--check", "--list", "--schema", "--ids", "--coverage-table", "--help"})
        modes += app.count(mode) > 0;
    r.error = modeRules(r.options, modes, scenes);
    // Like the checks after it, runs only while no error is set, so the earliest message is kept.
    if (r.error.empty()) r.error = outputRules(r.options);
    if (const std::string missing = pageLibrariesMissing();
        r.error.empty() && !r.options.htmlPath.empty() && !missing.empty())
        r.error = "--html: this player was built without the page's libraries (" + missing +
                  " missing); run scripts/install-deps.sh, then build it again";
    // A replay keeps what changes a run; only where it goes and how far may be chosen.
    for (const char* kept : {"--dt", "--fixed-dt", "--seed", "--platform", "--android-api", "--display",
                             "--log-capacity", "--time-service"})
        if (r.error.empty() && !r.options.replayPath.empty() && app.count(kept) > 0)
            r.error = std::string(kept) + " is kept in the replay; it cannot be changed with --replay";
    // Filled in every mode; with --coverage-table it is simply the first file, and the whole list
    // follows below.
    if (!scenes.empty()) r.options.scene = scenes.front();
    if (r.options.mode == Options::Mode::CoverageTable) r.options.coverageFiles = scenes;
    return r;
}

std::string helpText() {
    std::ostringstream out;
    out << "Usage: play [options] SCENE.json     run a scene headless and show what happened\n";
    for (const OptionRow& row : kOptions) {
        // The table is walked twice, so Mode rows form the usage lines and Run rows the list
        // below, whatever their order in the table.
        if (row.section != OptionRow::Section::Mode) continue;
        const std::string use = longName(row) + (row.value ? std::string(" ") + row.value : "");
        // setw holds for one output only, so it is repeated for each row. The column is 25 wide:
        // "--coverage-table FILE..." takes 24 and leaves one blank. Longer text would not be cut
        // but would run into the help.
        out << "       play " << std::left << std::setw(25) << use << row.help << '\n';
    }
    out << "\nRun options:\n";
    for (const OptionRow& row : kOptions) {
        if (row.section != OptionRow::Section::Run) continue;
        const std::string use = longName(row) + (row.value ? std::string(" ") + row.value : "");
        std::string help = row.help;
        // Indents continuation lines by 22, the 2 leading blanks plus the 20-wide column below.
        // Searching on from at + 1 moves past the line break just handled, so the loop ends.
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, 22, ' ');
        // "--platform PLATFORM" is the longest entry with 19 characters, leaving one blank; an
        // entry of 20 or more needs a wider column here and a matching indent above.
        out << "  " << std::left << std::setw(20) << use << help << '\n';
    }
    // A raw string is printed exactly as laid out, including the line break right after the
    // opening parenthesis, which makes the blank line before this part.
    out << R"(
The readable trace on stdout has one line per happening:
  FRAME TIME  Object/Path (Machine): From -> To (event)
  FRAME TIME  event NAME: no transition in Object (Machine) [State], ...
  FRAME TIME  [warning] log text

Exit status: 0 ran, 1 bad scene, 2 bad usage, 3 the report differs from --expect,
4 a scene the script loads failed (the outputs hold the run up to there),
5 an output could not be written (a full disk, a closed stdout: the reason is printed),
6 a --replay run parted from its recording (the first frame that differs is named),
128+N signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP) stopped the run after its frame;
every output is written and says so.
A value follows its option or comes after '=' (--frames 120, --frames=120); numbers are
written plainly (no blanks, no '+', no hexadecimal).
Refresh a stored report after an intended change with:
  play scenes/x.json --quiet --report scenes/expected/x.json
)";
    return out.str();
}

}  // namespace player
