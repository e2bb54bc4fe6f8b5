#pragma once
// The live window of `play --window`: the top view drawn as the scene runs (paths, debug shapes,
// each machine's current state beside its object), the keyboard, mouse and game controllers on
// the scene's input axes, space (or A) raising the scene's window event, P pausing the app and Esc
// quitting. Built on SDL2 when the build found it; otherwise open() says it is not built in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "scene/load/SceneSettings.h"
#include "scene/load/Script.h"
#include "scene/player/Svg.h"

namespace player {

class Window;

// What the trace says of a step the window made ("raises Jump", "app paused (P)"), or "": said as
// the step runs, live or replayed.
std::string windowNote(const scene::Step& step);

// For tests: called each turn of the window (a frame, or a paused turn), before the input is read
// and after the picture is drawn (before it is shown, so a screenshot reads it).
struct WindowHooks {
    std::function<void(Window&, long turn)> beforeInput;
    std::function<void(Window&, long turn)> afterDraw;
    // At each frame boundary, with a window or without, before the watched scene file is looked
    // at (--watch): a test edits the file here, and the frames then do not keep real time.
    std::function<void(long frame)> betweenFrames;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static bool builtIn();
    // Opens the window for frames of `frameSeconds`; the reason when it cannot (no display, not
    // built in), empty when it is open.
    std::string open(const std::string& title, double frameSeconds, const WindowHooks* hooks);
    // The axes and event of the scene now running.
    void use(const scene::WindowSettings& settings);
    // Reads the keyboard, mouse and controllers as script steps (the axes, the scene's window event,
    // pause, quit) and hands each to `input` at once, the door the script's steps go through.
    // While the app is paused it keeps drawing and reading until P resumes it or the user quits;
    // false when the user quits (Esc, the window's close button, a controller's Back).
    bool takeInput(engine::World& world, const PathRecorder& paths, scene::StepSink& input);
    // Draws the world as it is now and waits for the rest of the frame's time.
    void show(engine::World& world, const PathRecorder& paths);
    // Lines drawn over the view from now on (an edit's errors); none clears them.
    void showErrors(std::vector<std::string> lines);

    // ---- test hooks ----
    // Queues a key press or release as the keyboard would ("D", "Space", "Escape", "P").
    void pushKey(const std::string& keyName, bool down);
    // Writes what was last drawn as a BMP file; false when it cannot.
    bool saveScreenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace player
