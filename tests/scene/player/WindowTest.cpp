// The live window, run under a virtual X server of its own: keys pushed by the test hooks move the
// hero and raise the scene's event, Esc quits, and a screenshot shows what was drawn.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scene/load/ScriptWriter.h"
#include "scene/player/JsonValues.h"
#include "scene/player/Player.h"
#include "scene/player/Window.h"
#include "support/PlayInProcess.h"
#include "support/TempFolder.h"

#if PLAY_HAVE_SDL2
#include <SDL.h>
#endif

extern char** environ;

namespace {

// The hero walks by the Horizontal and Vertical axes and jumps on "Jump", which the window raises.
const char* kWalk = R"({ "name": "walk", "settings": { "window": { "event": "Jump" } },
  "objects": [ { "name": "Hero", "machines": [ { "name": "Legs", "events": ["Jump"], "startState": "Walk",
     "variables": [ { "name": "move", "type": "vector3", "value": [0, 0, 0] } ],
     "states": [ { "name": "Walk", "transitions": { "Jump": "Jumped" }, "actions": [
        { "type": "GetAxisVectorAdvanced", "fields": { "horizontalAxis": "Horizontal", "verticalAxis": "Vertical",
            "multiplier": 3, "mapToPlane": "XZ", "storeVector": { "var": "move" } } },
        { "type": "TranslateAdvanced", "fields": { "everyFrame": true, "updateType": "OnUpdate", "gameObject": "owner",
            "vector": { "var": "move" }, "space": "World", "perSecond": true } } ] },
       { "name": "Jumped" } ] } ] },
   { "name": "Rock", "position": [3, 0, 3] } ],
  "script": [ { "frame": 0, "axis": { "Horizontal": -1 } } ] })";

std::string write(const testing_support::TempFolder& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
    return {};
}

// A virtual X server on a display it picks itself (-displayfd), stopped when the test ends.
class VirtualDisplay {
public:
    // Empty on success, otherwise why there is none.
    std::string start(const std::string& xvfb) {
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb, "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            pid_ = -1;
            return "Xvfb did not start";
        }
        // The server writes its display number once it takes connections; ten seconds at most.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return "Xvfb gave no display";
        display_ = ":" + number;
        return {};
    }
    const std::string& display() const { return display_; }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

using testing_support::play;
using testing_support::Played;

}  // namespace

// A virtual display for the test, or the test is skipped with the reason.
class LiveWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!player::Window::builtIn()) GTEST_SKIP() << "play was built without SDL2: no window to test";
        const std::string xvfb = onPath("Xvfb");
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        if (const std::string why = x_.start(xvfb); !why.empty()) GTEST_SKIP() << why;
        ::setenv("DISPLAY", x_.display().c_str(), 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // reading pixels back the same way on every machine
        ::unsetenv("SDL_VIDEODRIVER");
    }
    VirtualDisplay x_;
};

TEST_F(LiveWindow, KeysMoveTheHeroRaiseTheEventAndEscQuits) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "walk.json", kWalk);
    const std::string shot = dir.file("shot.bmp");
    bool shotTaken = false;
    player::WindowHooks hooks;
    // Turns are frames here (nothing pauses): D held for frames 2-19, space at 20, Esc at 30.
    hooks.beforeInput = [](player::Window& w, long turn) {
        if (turn == 2) w.pushKey("D", true);
        if (turn == 20) {
            w.pushKey("D", false);
            w.pushKey("Space", true);
            w.pushKey("Space", false);
        }
        if (turn == 30) w.pushKey("Escape", true);
    };
    hooks.afterDraw = [&](player::Window& w, long turn) {
        if (turn == 25) shotTaken = w.saveScreenshot(shot);
    };
    const std::string report = dir.file("r.json");
    // --frames bounds the run should Esc go unseen.
    const Played p = play({scene, "--window", "--frames", "120", "--report", report}, &hooks);
    ASSERT_EQ(p.status, player::kRan) << p.err;

    const auto r = player::Json::parse(read(report));
    EXPECT_EQ(r["frames"], 30) << "Esc quits before frame 30 is stepped";
    ASSERT_EQ(r["objects"][0]["path"], "Hero");
    // The script's Horizontal -1 is overruled: D pushed the hero right (+x) for 18 frames, ramping up.
    const double heroX = r["objects"][0]["position"][0];
    EXPECT_GT(heroX, 0.25);
    EXPECT_LT(heroX, 18 * 3.0 / 60 + 1e-3);
    EXPECT_EQ(r["machines"][0]["activeState"], "Jumped");
    EXPECT_NE(p.out.find("window: raises Jump"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("Hero (Legs): Walk -> Jumped (Jump)"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("quit: the run ends"), std::string::npos) << p.out;

    ASSERT_TRUE(shotTaken);
#if PLAY_HAVE_SDL2
    SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    const Uint32 background = 0xFF18181C;  // the window's background, rgb(24, 24, 28)
    const Uint32 stateText = 0xFFFFE678;   // machine states, rgb(255, 230, 120)
    long drawn = 0, stateTextPixels = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int px = 0; px < s->w; ++px) {
            drawn += row[px] != background;
            stateTextPixels += row[px] == stateText;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(drawn, 500) << "the top view, paths and text";
    EXPECT_GT(stateTextPixels, 50) << "\"Hero Legs: Jumped\" beside the hero";
    EXPECT_LT(drawn, 960L * 720 / 2) << "mostly background";
#endif
}

// Axis names long enough that the full keys line would run past the window's right edge.
const char* kLongAxes = R"({ "name": "long", "settings": { "window": { "event": "TheEventThatTheSpaceKeyRaisesHere",
    "move": ["The Horizontal Movement Axis Of This Scene", "The Vertical Movement Axis Of This Scene"],
    "look": ["The Horizontal Look Axis Of This Scene", "The Vertical Look Axis Of This Scene"] } },
  "objects": [ { "name": "Rock" } ] })";

TEST_F(LiveWindow, TheKeysLineStopsShortOfTheRightEdge) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "long.json", kLongAxes);
    const std::string shot = dir.file("shot.bmp");
    bool shotTaken = false;
    player::WindowHooks hooks;
    hooks.beforeInput = [](player::Window& w, long turn) {
        if (turn == 5) w.pushKey("Escape", true);
    };
    hooks.afterDraw = [&](player::Window& w, long turn) {
        if (turn == 3) shotTaken = w.saveScreenshot(shot);
    };
    const Played p = play({scene, "--window", "--frames", "60", "--quiet"}, &hooks);
    ASSERT_EQ(p.status, player::kRan) << p.err;
    ASSERT_TRUE(shotTaken);
#if PLAY_HAVE_SDL2
    SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    const Uint32 dim = 0xFF9696A0;  // the keys line, rgb(150, 150, 160)
    long inLine = 0, atTheEdge = 0;
    for (int y = s->h - 22; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int px = 0; px < s->w; ++px) {
            if (row[px] != dim) continue;
            ++inLine;
            atTheEdge += px >= s->w - 6;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_GT(inLine, 200) << "the keys line is drawn";
    EXPECT_EQ(atTheEdge, 0) << "nothing of it in the last 6 pixels";
#endif
}

// Saves on the app's pause; the script writes a key first.
const char* kSaver = R"({ "name": "saver",
  "objects": [ { "name": "Game", "components": [ { "type": "SaveFile" } ] } ],
  "script": [ { "frame": 0, "saveKeys": { "score": { "type": "int", "value": 7 } } } ] })";

TEST_F(LiveWindow, PPausesTheAppSoTheSaveCommitsAndTheWorldWaits) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "saver.json", kSaver);
    const long pauseAt = 5, resumeAt = 8, quitAt = 12;
    player::WindowHooks hooks;
    hooks.beforeInput = [&](player::Window& w, long turn) {
        if (turn == pauseAt || turn == resumeAt) {
            w.pushKey("P", true);
            w.pushKey("P", false);
        }
        if (turn == quitAt) w.pushKey("Escape", true);
    };
    const std::string report = dir.file("r.json");
    const Played p = play({scene, "--window", "--frames", "120", "--report", report}, &hooks);
    ASSERT_EQ(p.status, player::kRan) << p.err;
    const auto r = player::Json::parse(read(report));
    // No frame is stepped in the paused turns.
    EXPECT_EQ(r["frames"], quitAt - (resumeAt - pauseAt));
    const auto paused = p.out.find("window: app paused (P)"), resumed = p.out.find("window: app resumed (P)");
    ASSERT_NE(paused, std::string::npos) << p.out;
    ASSERT_NE(resumed, std::string::npos) << p.out;
    EXPECT_LT(paused, resumed);
    // The pause is what commits the key the script wrote.
    const auto commit = p.out.find("save data: commit", paused);
    ASSERT_NE(commit, std::string::npos) << p.out;
    EXPECT_LT(commit, resumed) << p.out;
    EXPECT_EQ(p.out.find("save data: commit"), commit) << "nothing committed before the pause";
}

// What the window reads is handed over as script steps, one door with the script's: the axes each
// frame, the scene's event, pause and quit, each written back as a scene file's script would be.
// A session with keys held, the event raised, a pause and Esc after more frames than a headless
// run's default, recorded, then replayed with no window: the same trace and report, the window's
// lines too.
TEST_F(LiveWindow, ASessionRecordedReplaysHeadlessByteForByte) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "walk.json", kWalk);
    player::WindowHooks hooks;
    hooks.beforeInput = [](player::Window& w, long turn) {
        if (turn == 2) w.pushKey("D", true);
        if (turn == 9) w.pushKey("W", true);
        if (turn == 14) {
            w.pushKey("P", true);
            w.pushKey("P", false);
        }
        if (turn == 16) {
            w.pushKey("P", true);
            w.pushKey("P", false);
        }
        if (turn == 20) {
            w.pushKey("D", false);
            w.pushKey("Space", true);
            w.pushKey("Space", false);
        }
        if (turn == 330) w.pushKey("Escape", true);
    };
    const std::string replay = dir.file("r.json");
    // Short frames, so the 330 of them pass quickly in real time.
    const Played live =
        play({scene, "--window", "--dt", "0.004", "--record", replay, "--report", dir.file("live.json")}, &hooks);
    ASSERT_EQ(live.status, player::kRan) << live.err;
    ASSERT_NE(live.out.find("window: raises Jump"), std::string::npos) << live.out;
    ASSERT_NE(live.out.find("window: app paused (P)"), std::string::npos) << live.out;
    const Played replayed = play({"--replay", replay, "--report", dir.file("replayed.json")}, nullptr);
    ASSERT_EQ(replayed.status, player::kRan) << replayed.err;
    EXPECT_EQ(replayed.out, live.out);
    EXPECT_EQ(read(dir.file("replayed.json")), read(dir.file("live.json")));
    // Shown live again: the recorded input drives it, the window only shows it.
    const Played shown = play({"--replay", replay, "--window", "--report", dir.file("shown.json")}, nullptr);
    ASSERT_EQ(shown.status, player::kRan) << shown.err;
    EXPECT_EQ(shown.out, live.out);
    EXPECT_EQ(read(dir.file("shown.json")), read(dir.file("live.json")));
    // The keys are what moved the hero: the scene's script alone walks it the other way.
    play({scene, "--frames", "330", "--dt", "0.004", "--report", dir.file("scripted.json")}, nullptr);
    EXPECT_NE(read(dir.file("scripted.json")), read(dir.file("live.json")));
}

// Counts the pixels of one colour in a screenshot (-1 when it cannot be read).
long pixelsOf(const std::string& bmp, std::uint32_t argb) {
#if PLAY_HAVE_SDL2
    SDL_Surface* loaded = SDL_LoadBMP(bmp.c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    long n = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int px = 0; px < s->w; ++px) n += row[px] == argb;
    }
    SDL_FreeSurface(s);
    return n;
#else
    (void)bmp;
    (void)argb;
    return -1;
#endif
}

// With --watch, an edit that does not load is drawn over the view in the error colour while the
// scene runs on; the next good save applies and takes the errors away; the session, recorded,
// replays headless.
TEST_F(LiveWindow, ABrokenEditShowsItsErrorsOverTheViewAndTheSceneRunsOn) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "walk.json", kWalk);
    std::string broken = kWalk, faster = kWalk;
    broken.replace(broken.find("GetAxisVectorAdvanced"), 21, "GetAxisVectorAdvance");
    faster.replace(faster.find("\"multiplier\": 3"), 15, "\"multiplier\": 6");
    player::WindowHooks hooks;
    hooks.betweenFrames = [&](long frame) {
        if (frame == 5) write(dir, "walk.json", broken);
        if (frame == 15) write(dir, "walk.json", faster);
    };
    bool brokenShot = false, fixedShot = false;
    hooks.afterDraw = [&](player::Window& w, long turn) {
        if (turn == 10) brokenShot = w.saveScreenshot(dir.file("broken.bmp"));
        if (turn == 20) fixedShot = w.saveScreenshot(dir.file("fixed.bmp"));
    };
    hooks.beforeInput = [](player::Window& w, long turn) {
        if (turn == 25) w.pushKey("Escape", true);
    };
    const std::string report = dir.file("r.json");
    const std::string replay = dir.file("replay.json");
    const Played p =
        play({scene, "--window", "--watch", "--frames", "120", "--report", report, "--record", replay}, &hooks);
    ASSERT_EQ(p.status, player::kRan) << p.err;
    const auto r = player::Json::parse(read(report));
    EXPECT_EQ(r["frames"], 25) << "the broken edit did not stop the run";
    EXPECT_NE(p.err.find("walk.json:5:19: error: unknown action type 'GetAxisVectorAdvance'; did you mean "
                         "'GetAxisVectorAdvanced'? (at /objects/0/machines/0/states/0/actions/0/type)"),
              std::string::npos)
        << p.err;
    EXPECT_NE(p.out.find("reload: " + scene + ": 1 error(s); the running scene is kept"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("reload: Hero/Legs: state Walk changed (1 action)"), std::string::npos) << p.out;
    ASSERT_TRUE(brokenShot && fixedShot);
    const std::uint32_t errorColour = 0xFFFF5A50;  // rgb(255, 90, 80)
    EXPECT_GT(pixelsOf(dir.file("broken.bmp"), errorColour), 200) << "the box and its first line";
    EXPECT_EQ(pixelsOf(dir.file("fixed.bmp"), errorColour), 0);
    // Replayed headless, with the file as the last save left it: the same reloads, the same run.
    const Played replayed = play({"--replay", replay, "--report", dir.file("replayed.json")}, nullptr);
    ASSERT_EQ(replayed.status, player::kRan) << replayed.err;
    EXPECT_EQ(replayed.out, p.out);
    EXPECT_EQ(read(dir.file("replayed.json")), read(report));
}

TEST_F(LiveWindow, ItsInputIsScriptStepsThatWriteBackAsTheFileWritesThem) {
    struct Recorder : scene::StepSink {
        std::vector<scene::Step> steps;
        void run(const scene::Step& step) override {
            steps.push_back(step);
            steps.back().frame = 7;  // the frame the runner is at
        }
    } input;
    player::Window window;
    ASSERT_EQ(window.open("steps", 1.0 / 60, nullptr), "");
    scene::WindowSettings settings;
    settings.event = "Jump";
    window.use(settings);
    engine::World world;
    player::PathRecorder paths;
    window.pushKey("D", true);
    window.pushKey("Space", true);
    ASSERT_TRUE(window.takeInput(world, paths, input));
    window.pushKey("P", true);
    window.pushKey("P", false);
    window.pushKey("Escape", true);
    EXPECT_FALSE(window.takeInput(world, paths, input)) << "Esc quits";
    std::vector<std::string> written;
    for (const scene::Step& s : input.steps) written.push_back(scene::writeStep(s).dump());
    const std::vector<std::string> expected = {
        R"({"frame":7,"broadcast":"Jump"})",
        R"({"frame":7,"axis":{"Horizontal":[0.05000000447034836,1.0],"Vertical":[0.0,0.0],"Mouse X":0.0,"Mouse Y":-0.0}})",
        R"({"frame":7,"pause":true})",
        R"({"frame":7,"quit":true})",
    };
    EXPECT_EQ(written, expected);
}

TEST(Window, ADisplayWithNoServerIsRefusedUnlessADriverThatShowsNothingIsAskedForByName) {
    if (!player::Window::builtIn()) GTEST_SKIP() << "play was built without SDL2";
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "walk.json", kWalk);
    ::setenv("DISPLAY", ":97", 1);  // no X server there: SDL would fall back to its offscreen driver
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    const Played refused = play({scene, "--window", "--frames", "3"}, nullptr);
    EXPECT_EQ(refused.status, player::kBadUsage) << refused.err;
    EXPECT_NE(refused.err.find("play: --window: no display to open a window on"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("starts in"), std::string::npos) << "nothing runs";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const Played asked = play({scene, "--window", "--frames", "3"}, nullptr);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    if (asked.status == player::kBadUsage) GTEST_SKIP() << "this SDL has no offscreen driver: " << asked.err;
    EXPECT_EQ(asked.status, player::kRan) << asked.err;
}

TEST(Window, WithoutADisplayOrSdlItSaysSoAndExitsTwo) {
    testing_support::TempFolder dir;
    const std::string scene = write(dir, "walk.json", kWalk);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    const Played p = play({scene, "--window", "--frames", "3"}, nullptr);
    EXPECT_EQ(p.status, player::kBadUsage);
    const char* why = player::Window::builtIn() ? "no display" : "the window is not built in";
    EXPECT_NE(p.err.find(std::string("play: --window: ") + why), std::string::npos) << p.err;
    EXPECT_EQ(p.out.find("starts in"), std::string::npos) << "nothing runs";
}
