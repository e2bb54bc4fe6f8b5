/*
 * Holds the screen settings a game can change, reports them as a state section and notes changes
 * for listeners.
 */
#include "engine/Screen.h"

#include "engine/Observe.h"

namespace engine {

const char* runtimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android:
            return "android";
        case RuntimePlatform::Desktop:
            return "desktop";
    }
    return "android";
}

void Screen::changed() {
    // The section is added once, at the first change, so a screen nobody has touched is not
    // reported. Without reporters, reported_ stays false and the next change tries again.
    if (reported_ || !reporters_) return;
    reported_ = true;
    reporters_->add("screen", [this](StateWriter& out) { report(out); });
}

void Screen::report(StateWriter& out) const {
    out.value("platform", runtimePlatformName(platform));
    if (platform == RuntimePlatform::Android) out.value("androidApiLevel", androidApiLevel);
    out.value("display", std::to_string(displayWidth) + " x " + std::to_string(displayHeight));
    out.value("resolution", std::to_string(width_) + " x " + std::to_string(height_));
    out.value("fullScreen", fullScreen_);
    // Two timeout values are markers and are tested before the number is printed as seconds, as in
    // "30 s".
    out.value("sleepTimeout", sleepTimeout_ == kNeverSleep      ? std::string("never")
                              : sleepTimeout_ == kSystemSetting ? std::string("system setting")
                                                                : std::to_string(sleepTimeout_) + " s");
}

void Screen::setResolution(int width, int height, bool fullScreen) {
    changed();
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    // The text is put together only when someone listens.
    if (effects_.listened())
        effects_.note("screen", "resolution " + std::to_string(width) + " x " + std::to_string(height) +
                                    (fullScreen ? " full-screen" : " windowed"));
}

void Screen::setSleepTimeout(int timeout) {
    changed();
    sleepTimeout_ = timeout;
    if (effects_.listened())
        effects_.note("screen", timeout == kNeverSleep      ? std::string("screen sleep: never")
                                : timeout == kSystemSetting ? std::string("screen sleep: system setting")
                                                            : "screen sleep: " + std::to_string(timeout) + " s");
}

// Sets the size directly, without changed() or a note, so by itself it neither adds the state
// section nor tells listeners.
void Screen::resetToDisplay() {
    width_ = displayWidth;
    height_ = displayHeight;
}

}  // namespace engine
