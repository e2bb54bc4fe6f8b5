#pragma once
// What a scene's "settings" section says (read by SettingsReader.h) and what the player's options
// choose over it. A load applies both, once, before it builds the scene's objects.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Screen.h"

namespace engine {
class World;
}

namespace scene {

// The ranges of the time settings (the player's --fixed-dt takes the same).
constexpr float kMinFixedDeltaTime = 0.0001f, kMaxFixedDeltaTime = 10.0f;
constexpr float kMaxTimeScale = 100.0f;

// The device a run plays on. Each member that is set replaces the device's value; what is left
// out keeps it (at first the engine's: an Android phone at API level 30, 1080 x 2400, full-screen).
struct DeviceSettings {
    std::optional<engine::RuntimePlatform> platform;
    std::optional<int> androidApiLevel;
    std::optional<std::pair<int, int>> display;  // native width and height in pixels
    std::optional<bool> fullScreen;
    std::optional<int> sleepTimeout;  // seconds, or engine::Screen::kNeverSleep / kSystemSetting
};

// A language of the scene's language list and the texts of its string table.
struct LanguageSetting {
    std::string code, name;
};
struct StringSetting {
    std::string key;
    std::vector<std::pair<std::string, std::string>> texts;  // language code -> text
};

// What the live window (play --window) does with the keyboard, mouse and controllers.
struct WindowSettings {
    std::string event;  // raised by space or a controller's A button; nothing when empty
    std::string moveX = "Horizontal", moveY = "Vertical";  // WASD, arrows, left stick
    std::string lookX = "Mouse X", lookY = "Mouse Y";      // mouse, right stick
};

struct SceneSettings {
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    std::uint32_t seed = 1;
    std::vector<std::pair<int, std::string>> layers;  // layer number and its name
    DeviceSettings device;
    std::optional<std::vector<LanguageSetting>> languages;  // the localisation package's list
    std::vector<StringSetting> strings;
    WindowSettings window;
};

// What the player's options choose for a world: each member that is set wins over every scene's
// settings. Set it before the first scene loads; each load then applies the settings once.
struct ChosenSettings {
    std::optional<float> fixedDeltaTime;
    std::optional<std::uint32_t> seed;
    DeviceSettings device;
};
void chooseSettings(engine::World& world, const ChosenSettings& chosen);

}  // namespace scene
