#pragma once
// The device the game runs on: platform, the main display's native size and the screen's settings.
// The player (or a scene's settings) chooses the device; the game only reads and sets it, so runs
// stay deterministic. Changes are noted as effects ("resolution 540 x 1200 full-screen").
#include <string>

namespace engine {

class Effects;
class StateReporters;
class StateWriter;

enum class RuntimePlatform { Android, Desktop };
const char* runtimePlatformName(RuntimePlatform p);  // "android", "desktop"

class Screen {
public:
    // Never let the screen dim (the value the engine's "never sleep" constant has).
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    explicit Screen(const Effects& effects) : effects_(effects) {}

    // What the device is; set before the scene is built.
    RuntimePlatform platform = RuntimePlatform::Android;
    int androidApiLevel = 30;
    int displayWidth = 1080;  // the main display's native (system) size in pixels
    int displayHeight = 2400;
    bool isMobilePlatform() const { return platform == RuntimePlatform::Android; }

    // The screen's current settings.
    int width() const { return width_; }
    int height() const { return height_; }
    bool fullScreen() const { return fullScreen_; }
    int sleepTimeout() const { return sleepTimeout_; }
    void setResolution(int width, int height, bool fullScreen);
    // The settings the app starts with (chosen with the device): not noted, not a change.
    void startWith(bool fullScreen, int sleepTimeout) {
        fullScreen_ = fullScreen;
        sleepTimeout_ = sleepTimeout;
    }
    void setSleepTimeout(int timeout);
    // Makes the current resolution the display's native size (after the device is chosen).
    void resetToDisplay();

    // The report's "screen" section (device and settings); it appears once the game has changed a
    // setting, so runs that never touch the screen keep their reports.
    void reportTo(StateReporters& reporters) { reporters_ = &reporters; }
    void report(StateWriter& out) const;

private:
    void changed();

    const Effects& effects_;
    StateReporters* reporters_ = nullptr;
    bool reported_ = false;
    int width_ = 1080;
    int height_ = 2400;
    bool fullScreen_ = true;
    int sleepTimeout_ = kSystemSetting;
};

}  // namespace engine
