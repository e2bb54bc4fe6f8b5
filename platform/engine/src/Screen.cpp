#include "engine/Screen.h"

#include "engine/Observe.h"

namespace engine {

const char* runtimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::Desktop: return "desktop";
    }
    return "android";
}

void Screen::setResolution(int width, int height, bool fullScreen) {
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    if (effects_.listened())
        effects_.note("screen", "resolution " + std::to_string(width) + " x " + std::to_string(height) +
                                    (fullScreen ? " full-screen" : " windowed"));
}

void Screen::setSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    if (effects_.listened())
        effects_.note("screen", timeout == kNeverSleep       ? std::string("screen sleep: never")
                                : timeout == kSystemSetting ? std::string("screen sleep: system setting")
                                                            : "screen sleep: " + std::to_string(timeout) + " s");
}

void Screen::resetToDisplay() {
    width_ = displayWidth;
    height_ = displayHeight;
}

}  // namespace engine
