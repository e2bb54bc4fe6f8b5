/*
 * Shows a running scene from above in an SDL window and turns keyboard, mouse and controller input
 * into scene steps. takeInput polls events, sends pause, quit and the scene's event as steps of
 * their own, and then sends one step with the frame's axes. show draws the world and the recorded
 * paths, presents the picture and waits until the next frame is due. While paused, takeInput does
 * not return but keeps polling and calling show itself. open must succeed first, as drawing uses
 * the renderer it creates. Without SDL2 the methods are stubs.
 */
#include "scene/player/Window.h"

#include <cstdlib>

#if PLAY_HAVE_SDL2
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Debug.h"
#include "engine/Observe.h"
#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "scene/player/Interrupt.h"
#include "scene/player/Labels.h"
#include "scene/player/PixelFont.h"
#endif

namespace player {

#if PLAY_HAVE_SDL2

namespace {

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb kError{255, 90, 80};
constexpr Rgb kBackground{24, 24, 28}, kAxes{64, 64, 72}, kText{230, 230, 230}, kDim{150, 150, 160},
    kStateText{255, 230, 120};
constexpr Rgb kPalette[] = {{31, 119, 180}, {214, 39, 40},   {44, 160, 44},  {148, 103, 189}, {255, 127, 14},
                            {140, 86, 75},  {227, 119, 194}, {23, 190, 207}, {188, 189, 34},  {127, 127, 127}};
constexpr float kStickDeadZone = 0.2f;
constexpr float kMouseScale = 0.1f;  // axis units per pixel of mouse motion in a frame
constexpr float kAxisSpeed = 3.0f;   // how fast a key's axis ramps towards its raw value, per second
constexpr int kTextScale = 2;

// SDL reports -32768 to 32767, so full left divides to just below -1 and the clamp brings it back.
// Values past the dead zone are not rescaled: 6000 gives 0.18 and reads as 0, while 16384 gives
// 0.5 and stays 0.5.
float stick(SDL_GameController* c, SDL_GameControllerAxis a) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
    return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

// The smoothed reading of a key-driven axis: it snaps to 0 on reversal and ramps towards the raw value.
float ramp(float smoothed, float raw, float step) {
    // With smoothed at 0.6 and raw at -1 the value drops to 0 and reaches -step in the same call.
    // A raw value of 0 is no reversal, so releasing the key lets the value glide back.
    if (raw != 0 && smoothed * raw < 0) smoothed = 0;
    // The min and max stop the ramp exactly at raw. At 60 frames a second the step is 3 / 60 =
    // 0.05, so a held key takes 20 frames to reach 1.
    if (smoothed < raw) return std::min(raw, smoothed + step);
    return std::max(raw, smoothed - step);
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_GameController*> controllers;
    std::string title;
    double frameSeconds = 1.0 / 60.0;
    const WindowHooks* hooks = nullptr;
    scene::WindowSettings settings;
    long turn = 0;
    bool paused = false;
    std::array<bool, SDL_NUM_SCANCODES> held{};
    float mouseX = 0, mouseY = 0, moveX = 0, moveY = 0;
    Uint64 nextFrame = 0;
    // The view only grows, so the picture does not jump about as things move.
    float minX = -1, maxX = 1, minZ = -1, maxZ = 1;
    // False until fit sees a first point, which then replaces the starting bounds instead of
    // widening them; a scene far from the origin is thus still centred.
    bool anyPoint = false;
    // Kept between frames so drawing allocates nothing once they are large enough.
    std::vector<SDL_FPoint> points;
    std::vector<SDL_Rect> pixels;
    std::string label;
    LabelPlacer labels;
    std::vector<std::string> errors;  // an edit's errors, over the view

    // Controllers are closed and the renderer goes before its window, all while SDL is still up.
    // SDL_Quit depends on the two pointers because a failed open leaves both null and has already
    // shut down what it started.
    ~Impl() {
        for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (window || renderer) SDL_Quit();
    }

    bool key(SDL_Scancode a, SDL_Scancode b) const { return held[a] || held[b]; }

    scene::StepSink* input = nullptr;  // while takeInput runs
    scene::Step axesStep;              // the axes each frame, reused
    void send(scene::StepOp op) {
        scene::Step step;
        step.ops.push_back(std::move(op));
        input->run(step);
    }
    // While paused the event is dropped, not kept for later; with no event set, Space and the A
    // button do nothing.
    void raise(engine::World&) {
        if (settings.event.empty() || paused) return;
        send(scene::step::Broadcast{settings.event});
    }
    // The flag flips first, so the step carries the new state; the flag itself is what keeps
    // takeInput in its loop.
    void togglePause(engine::World&) {
        paused = !paused;
        send(scene::step::Pause{paused});
    }
    bool quit() {
        send(scene::step::Quit{});
        return false;
    }
    bool pollEvents(engine::World& world);
    void applyAxes();

    // ---- drawing ----
    struct Map {
        // scale is pixels per world unit, and (cx, cz) is the world point drawn at pixel (ox, oy).
        // z is subtracted because screen y grows downwards, so larger z is higher up.
        float scale, ox, oy, cx, cz;
        SDL_FPoint at(float x, float z) const { return {ox + (x - cx) * scale, oy - (z - cz) * scale}; }
    };
    Map fit(const PathRecorder& paths, int w, int h);
    void color(Rgb c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255); }
    void text(int x, int y, std::string_view s, Rgb c);
    void drawShapes(engine::World& world, const Map& m);
    void drawTracks(const PathRecorder& paths, const Map& m);
    void drawStates(engine::World& world, const PathRecorder& paths, const Map& m, int h);
    void drawStatus(engine::World& world, int w, int h);
    void drawErrors(int w, int h);
    void pace();
};

// Empties the event queue, and returns false as soon as the user quits, leaving later events
// unread. Held keys and summed mouse motion wait for applyAxes; the other inputs are sent at once,
// in the order they came.
bool Window::Impl::pollEvents(engine::World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return quit();
            case SDL_KEYDOWN:
                held[e.key.keysym.scancode] = true;
                // The system repeats a key that is held down; without this check, holding P would
                // flip the pause over and over and Space would raise its event many times.
                if (e.key.repeat) break;
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) return quit();
                if (e.key.keysym.scancode == SDL_SCANCODE_P) togglePause(world);
                if (e.key.keysym.scancode == SDL_SCANCODE_SPACE) raise(world);
                break;
            case SDL_KEYUP:
                held[e.key.keysym.scancode] = false;
                break;
            case SDL_MOUSEMOTION:
                mouseX += static_cast<float>(e.motion.xrel);
                mouseY += static_cast<float>(e.motion.yrel);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL also sends this event for controllers already plugged in at the start. Here
                // which is a device index, whereas in the removal event it is an instance id,
                // hence the comparison through the joystick below.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers.push_back(c);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (auto it = controllers.begin(); it != controllers.end(); ++it) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                        SDL_GameControllerClose(*it);
                        controllers.erase(it);
                        break;
                    }
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) raise(world);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) togglePause(world);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) return quit();
                break;
            default:
                break;
        }
    }
    return true;
}

// Sends the frame's four axes as one step. It runs after pollEvents, so this frame's presses reach
// the sink ahead of its axes.
void Window::Impl::applyAxes() {
    float rawX = static_cast<float>(key(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) -
                 static_cast<float>(key(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    float rawY = static_cast<float>(key(SDL_SCANCODE_W, SDL_SCANCODE_UP)) -
                 static_cast<float>(key(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    const float step = kAxisSpeed * static_cast<float>(frameSeconds);
    moveX = ramp(moveX, rawX, step);
    moveY = ramp(moveY, rawY, step);
    // Mouse motion is a distance: 10 pixels to the right give a look of 1.0, and a fast sweep goes
    // beyond 1. The sum is cleared next, so that a still mouse reads 0 in the following frame.
    float lookX = mouseX * kMouseScale, lookY = -mouseY * kMouseScale;  // the mouse up is looking up
    mouseX = mouseY = 0;
    float smoothX = moveX, smoothY = moveY;
    // A stick is read as it stands, where the keys leave the axis alone.
    for (SDL_GameController* c : controllers) {
        // The stick's value goes into raw too, so the first deflected controller wins, as later
        // ones find raw no longer 0. It bypasses the ramp and leaves moveX to the keys. SDL's
        // stick y is positive downwards, so the y axes are negated.
        if (rawX == 0 && stick(c, SDL_CONTROLLER_AXIS_LEFTX) != 0) smoothX = rawX = stick(c, SDL_CONTROLLER_AXIS_LEFTX);
        if (rawY == 0 && stick(c, SDL_CONTROLLER_AXIS_LEFTY) != 0)
            smoothY = rawY = -stick(c, SDL_CONTROLLER_AXIS_LEFTY);
        lookX += stick(c, SDL_CONTROLLER_AXIS_RIGHTX);
        lookY -= stick(c, SDL_CONTROLLER_AXIS_RIGHTY);
    }
    // One step kept from frame to frame: after the first only its readings change, so a frame's
    // input allocates nothing (a name is copied into the room it had).
    if (axesStep.ops.empty()) axesStep.ops.emplace_back(scene::step::Axes{});
    std::vector<scene::step::Axes::Axis>& axes = std::get<scene::step::Axes>(axesStep.ops.front()).axes;
    const std::string* const names[] = {&settings.moveX, &settings.moveY, &settings.lookX, &settings.lookY};
    const float smoothed[] = {smoothX, smoothY, lookX, lookY}, raw[] = {rawX, rawY, lookX, lookY};
    axes.resize(4);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        axes[i].name = *names[i];
        axes[i].smoothed = smoothed[i];
        axes[i].raw = raw[i];
        axes[i].pair = i < 2;  // the movement axes are written as [smoothed, raw]
    }
    input->run(axesStep);
}

// Widens the kept bounds by each track's latest point and returns the mapping that centres them,
// with one scale for both directions. The 2-unit minimum keeps the scale finite when nothing has
// moved: one still object in a 960 by 720 window gives spans of 2.4, limits of 400 and 280, and so
// 280 pixels per unit.
Window::Impl::Map Window::Impl::fit(const PathRecorder& paths, int w, int h) {
    for (const ObjectTrack& t : paths.tracks()) {
        if (t.points.empty()) continue;
        // A track's points are ground positions, with world z held in y.
        const engine::Vec2 p = t.points.back();
        if (!anyPoint) {
            minX = maxX = p.x;
            minZ = maxZ = p.y;
            anyPoint = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    const float spanX = std::max(maxX - minX, 2.0f) * 1.2f, spanZ = std::max(maxZ - minZ, 2.0f) * 1.2f;
    const float top = 24, bottom = 24;  // the status lines
    const float scale = std::min(static_cast<float>(w) / spanX, (static_cast<float>(h) - top - bottom) / spanZ);
    return {scale, static_cast<float>(w) / 2, top + (static_cast<float>(h) - top - bottom) / 2, (minX + maxX) / 2,
            (minZ + maxZ) / 2};
}

// Bit 0x10 of a glyph row is its leftmost pixel, and each set bit becomes a 2 by 2 square. The
// squares are collected first, so a whole string takes one draw call.
void Window::Impl::text(int x, int y, std::string_view s, Rgb c) {
    pixels.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::uint8_t* rows = PixelFont::glyph(s[i]);
        const int gx = x + static_cast<int>(i) * PixelFont::kAdvance * kTextScale;
        for (int r = 0; r < PixelFont::kHeight; ++r)
            for (int col = 0; col < PixelFont::kWidth; ++col)
                if (rows[r] & (0x10 >> col))
                    pixels.push_back({gx + col * kTextScale, y + r * kTextScale, kTextScale, kTextScale});
    }
    color(c);
    if (!pixels.empty()) SDL_RenderFillRects(renderer, pixels.data(), static_cast<int>(pixels.size()));
}

void Window::Impl::drawShapes(engine::World& world, const Map& m) {
    const long frame = world.time().frameCount() - 1;
    for (const engine::DebugShape& s : engine::debugDraw(world).shapes()) {
        if (s.frame != frame) continue;
        auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        SDL_SetRenderDrawColor(renderer, ch(s.color.r), ch(s.color.g), ch(s.color.b), 255);
        if (s.kind == engine::DebugShape::Kind::Line) {
            const SDL_FPoint a = m.at(s.a.x, s.a.z), b = m.at(s.b.x, s.b.z);
            SDL_RenderDrawLineF(renderer, a.x, a.y, b.x, b.y);
            continue;
        }
        // Other kinds are drawn as a circle on the ground plane: 33 points make 32 segments, and
        // the last point repeats the first to close the ring.
        points.clear();
        for (int i = 0; i <= 32; ++i) {
            const float t = static_cast<float>(i) * 6.2831853f / 32;
            points.push_back(m.at(s.a.x + s.radius * std::cos(t), s.a.z + s.radius * std::sin(t)));
        }
        SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
    }
}

void Window::Impl::drawTracks(const PathRecorder& paths, const Map& m) {
    std::size_t colour = 0;
    for (const ObjectTrack& t : paths.tracks()) {
        if (t.points.empty()) continue;
        const SDL_FPoint last = m.at(t.points.back().x, t.points.back().y);
        if (t.points.size() == 1) {
            color(kDim);
            const SDL_FRect dot{last.x - 1.5f, last.y - 1.5f, 3, 3};
            SDL_RenderFillRectF(renderer, &dot);
            continue;
        }
        // The counter moves on only for tracks drawn as lines, so still objects use up no colour.
        // When one of them starts to move, the tracks after it in the list shift by one colour.
        color(kPalette[colour++ % (sizeof kPalette / sizeof *kPalette)]);
        points.clear();
        for (const engine::Vec2& p : t.points) points.push_back(m.at(p.x, p.y));
        SDL_RenderDrawLinesF(renderer, points.data(), static_cast<int>(points.size()));
        const SDL_FRect dot{last.x - 3, last.y - 3, 6, 6};
        SDL_RenderFillRectF(renderer, &dot);
    }
}

// "Object Machine: State" beside each running machine's object, where it covers no other, then
// the names of the objects that moved.
void Window::Impl::drawStates(engine::World& world, const PathRecorder& paths, const Map& m, int h) {
    labels.clear();
    const int lineH = PixelFont::kHeight * kTextScale;
    // Both strips are reserved before a label is placed, so labels are laid out around the two
    // text lines.
    labels.reserve({0, 0, 1e9f, 22});                           // the status line
    labels.reserve({0, static_cast<float>(h - 22), 1e9f, 22});  // the keys line
    for (const fsm::StateMachine* sm : fsm::runtime(world).machines()) {
        if (!sm->running() || !sm->owner() || sm->owner()->destroyRequested()) continue;
        const engine::Vec3 p = sm->owner()->transform().position();
        // A position that is not finite has no place on the screen, and converting it to an int
        // pixel would be undefined.
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        label.clear();
        label += sm->owner()->name();
        label += ' ';
        label += sm->name();
        label += ": ";
        label += sm->activeStateName();
        const SDL_FPoint at = m.at(p.x, p.z);
        const auto placed = labels.place(at.x, at.y, static_cast<float>(PixelFont::width(label, kTextScale)),
                                         static_cast<float>(lineH + 2), 5);
        // A label moved away to find room gets a thin line back to its object, drawn first so that
        // the text lies on top.
        if (placed.displaced) {
            color(kDim);
            SDL_RenderDrawLineF(renderer, at.x, at.y, placed.box.x, placed.box.y + placed.box.h / 2);
        }
        text(static_cast<int>(placed.box.x), static_cast<int>(placed.box.y + 1), label, kStateText);
    }
    // Then the names of the objects that moved, dimmer, where room is left.
    for (const ObjectTrack& t : paths.tracks()) {
        if (t.points.size() < 2) continue;
        const SDL_FPoint at = m.at(t.points.back().x, t.points.back().y);
        const auto placed = labels.place(at.x, at.y, static_cast<float>(PixelFont::width(t.name, kTextScale)),
                                         static_cast<float>(lineH + 2), 5);
        text(static_cast<int>(placed.box.x), static_cast<int>(placed.box.y + 1), t.name, kDim);
    }
}

void Window::Impl::drawStatus(engine::World& world, int w, int h) {
    char line[256];
    std::snprintf(line, sizeof line, "%s  FRAME %ld  %.2f S%s", title.c_str(), world.time().frameCount(),
                  world.time().time(), paused ? "  PAUSED (P RESUMES)" : "");
    text(6, 5, line, paused ? kStateText : kText);
    // The keys line, in the longest form that fits the window's width: with the axes' names, then
    // without them, then cut short with "..." (never drawn past the right edge).
    const char* event = settings.event.empty() ? "NOTHING" : settings.event.c_str();
    const int room = w - 12;
    std::snprintf(line, sizeof line, "MOVE %s, %s  LOOK %s, %s  SPACE %s  P PAUSE  ESC QUIT", settings.moveX.c_str(),
                  settings.moveY.c_str(), settings.lookX.c_str(), settings.lookY.c_str(), event);
    if (PixelFont::width(line, kTextScale) > room)
        std::snprintf(line, sizeof line, "WASD MOVE  MOUSE LOOK  SPACE %s  P PAUSE  ESC QUIT", event);
    std::string keys = line;
    if (PixelFont::width(keys, kTextScale) > room) {
        while (!keys.empty() && PixelFont::width(keys + "...", kTextScale) > room) keys.pop_back();
        keys += "...";
    }
    text(6, h - 19, keys, kDim);
}

// The errors of an edit that did not load, in a dark box under the top line, each wrapped to the
// window's width (at a blank where there is one), as many lines as fit.
void Window::Impl::drawErrors(int w, int h) {
    if (errors.empty()) return;
    const int lineHeight = 18, room = w - 24;
    const std::size_t perLine =
        std::max<std::size_t>(8, static_cast<std::size_t>(room / (PixelFont::kAdvance * kTextScale)));
    std::vector<std::string> lines{"THE EDIT DOES NOT LOAD; THE SCENE RUNS ON AS IT WAS"};
    for (const std::string& e : errors)
        for (std::size_t at = 0; at < e.size();) {
            std::size_t n = std::min(perLine, e.size() - at);
            // The blank may lie one place past the line and is then kept at its end, so the next
            // line starts with a word. With 8 per line, ABCDEFGH IJ has its blank at 8, so n
            // becomes 9 and IJ follows. Where no blank is found after the start, the text is cut
            // at perLine.
            if (at + n < e.size())
                if (const std::size_t blank = e.rfind(' ', at + n); blank != std::string::npos && blank > at)
                    n = blank - at + 1;
            lines.push_back(e.substr(at, n));
            at += n;
        }
    // The heading is shown however low the window is. At a height of 720, (720 - 80) / 18 gives 35
    // lines, and the box of 35 * 18 + 8 = 638 pixels ends at 660, above the keys line.
    const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(std::max(1, (h - 80) / lineHeight)));
    const SDL_Rect box{6, 22, w - 12, static_cast<int>(shown) * lineHeight + 8};
    SDL_SetRenderDrawColor(renderer, 60, 10, 10, 255);
    SDL_RenderFillRect(renderer, &box);
    color(kError);
    SDL_RenderDrawRect(renderer, &box);
    for (std::size_t i = 0; i < shown; ++i)
        text(12, 28 + static_cast<int>(i) * lineHeight, lines[i], i == 0 ? kError : kText);
}

// Sleeps until a deadline that advances by whole periods, so the time spent drawing comes out of
// the wait.
void Window::Impl::pace() {
    const Uint64 freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    const auto period = static_cast<Uint64>(frameSeconds * static_cast<double>(freq));
    // At 60 frames a second five periods are 83 ms. A smaller lag is made up by skipping waits;
    // after a longer stall the schedule restarts from now.
    if (nextFrame == 0 || now > nextFrame + 5 * period) nextFrame = now;  // behind: no rush to catch up
    nextFrame += period;
    // The test also guards the unsigned subtraction, which would wrap round to a huge delay once
    // the deadline had passed.
    if (nextFrame > now) SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / freq));
}

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::builtIn() { return true; }

// Returns an empty string on success and otherwise the reason; on failure window and renderer stay
// null.
std::string Window::open(const std::string& title, double frameSeconds, const WindowHooks* hooks) {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run without --window";
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return std::string("no display to open a window on (") + SDL_GetError() + "); run without --window";
    // SDL falls back to drivers that show nothing when the display cannot be reached; they are used
    // only when SDL_VIDEODRIVER asks for them by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Asking for dummy and getting dummy passes; getting offscreen without having asked for it is
    // refused, as the run would go on with nothing to see.
    if ((driver == "offscreen" || driver == "dummy" || driver.empty()) && !(asked && driver == asked)) {
        SDL_Quit();
        return "no display to open a window on (SDL found only its " + (driver.empty() ? "missing" : driver) +
               " driver, which shows nothing; SDL_VIDEODRIVER=" + (driver.empty() ? "offscreen" : driver) +
               " asks for it); run without --window";
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without controllers the keyboard still plays
    Impl& w = *impl_;
    w.title = title;
    w.frameSeconds = frameSeconds;
    w.hooks = hooks;
    w.window = SDL_CreateWindow(("play: " + title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                SDL_WINDOW_RESIZABLE);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) {
        // Copied before the clean-up, since later SDL calls may replace the error text. It covers
        // a failed window as well as a failed renderer.
        const std::string why = SDL_GetError();
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
        SDL_Quit();
        return "cannot open a window (" + why + ")";
    }
    return {};
}

void Window::use(const scene::WindowSettings& settings) { impl_->settings = settings; }

bool Window::takeInput(engine::World& world, const PathRecorder& paths, scene::StepSink& input) {
    impl_->input = &input;
    for (;;) {
        if (impl_->hooks && impl_->hooks->beforeInput) impl_->hooks->beforeInput(*this, impl_->turn);
        if (!impl_->pollEvents(world) || interruption()) return false;  // closed, or a signal stops the run
        if (!impl_->paused) break;
        // Showing also paces the loop and advances turn, so a pause does not spin the processor
        // and a beforeInput hook can still push the key that ends it.
        show(world, paths);
    }
    impl_->applyAxes();
    return true;
}

// Draws back to front, from the axes through the world's origin to the errors over everything
// else. fit comes first because the drawing of the scene shares its mapping.
void Window::show(engine::World& world, const PathRecorder& paths) {
    Impl& w = *impl_;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w.renderer, &width, &height);
    w.color(kBackground);
    SDL_RenderClear(w.renderer);
    const Impl::Map m = w.fit(paths, width, height);
    w.color(kAxes);
    const SDL_FPoint o = m.at(0, 0);
    SDL_RenderDrawLineF(w.renderer, 0, o.y, static_cast<float>(width), o.y);
    SDL_RenderDrawLineF(w.renderer, o.x, 0, o.x, static_cast<float>(height));
    w.drawShapes(world, m);
    w.drawTracks(paths, m);
    w.drawStates(world, paths, m, height);
    w.drawStatus(world, width, height);
    w.drawErrors(width, height);
    // The hook runs before the picture is presented, because SDL does not promise the drawn
    // content afterwards; this is the moment for a screenshot. turn goes up later, so both hooks
    // see the same number for one picture.
    if (w.hooks && w.hooks->afterDraw) w.hooks->afterDraw(*this, w.turn);
    SDL_RenderPresent(w.renderer);
    ++w.turn;
    w.pace();
}

void Window::showErrors(std::vector<std::string> lines) { impl_->errors = std::move(lines); }

// Puts the key into SDL's own queue, so the next poll handles it like a real one. The event starts
// zeroed, which leaves repeat at 0 and lets P, Space and Escape act. A name SDL does not know
// becomes the unknown scancode.
void Window::pushKey(const std::string& keyName, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_GetScancodeFromName(keyName.c_str());
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.key.windowID = impl_->window ? SDL_GetWindowID(impl_->window) : 0;
    SDL_PushEvent(&e);
}

// Writes what has been drawn so far as a BMP. Returns false without a renderer or when a step
// fails; no file is begun if the pixels could not be read.
bool Window::saveScreenshot(const std::string& path) {
    Impl& w = *impl_;
    if (!w.renderer) return false;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w.renderer, &width, &height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    const bool ok = SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
                    SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

#else  // built without SDL2: the player says so and runs headless only

// Gives unique_ptr a complete type to delete in this build; impl_ stays null and the stubs do not
// touch it.
struct Window::Impl {};
Window::Window() = default;
Window::~Window() = default;
bool Window::builtIn() { return false; }
std::string Window::open(const std::string&, double, const WindowHooks*) {
    return "the window is not built in (this play was built without SDL2; install libsdl2-dev and rebuild)";
}
void Window::use(const scene::WindowSettings&) {}
bool Window::takeInput(engine::World&, const PathRecorder&, scene::StepSink&) { return false; }
void Window::show(engine::World&, const PathRecorder&) {}
void Window::showErrors(std::vector<std::string>) {}
void Window::pushKey(const std::string&, bool) {}
bool Window::saveScreenshot(const std::string&) { return false; }

#endif

// Puts a raised event or a pause into words. The last matching op decides the note, and a step
// with neither, such as the axes of a frame, gives an empty one.
std::string windowNote(const scene::Step& step) {
    std::string note;
    for (const scene::StepOp& op : step.ops) {
        if (const auto* b = std::get_if<scene::step::Broadcast>(&op)) note = "raises " + b->name;
        else if (const auto* p = std::get_if<scene::step::Pause>(&op))
            note = p->paused ? "app paused (P)" : "app resumed (P)";
    }
    return note;
}

}  // namespace player
