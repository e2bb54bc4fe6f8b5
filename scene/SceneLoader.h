#pragma once
// Reads scene files into engine objects, components and machines, through the type registry's
// field descriptions. The whole file is checked first; nothing is created when it has errors.
// The readers live in scene/load/, one file per part of the scene file.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "scene/load/Diagnostics.h"
#include "scene/load/JsonDocument.h"  // LoadLimits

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

// What the input script asks of the player beyond the world itself.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void loadScene(const std::string& path) = 0;  // relative to the scene file's folder
    virtual void quit() = 0;
};

// The scene's input script: steps due at a frame or a scaled time.
class Script {
public:
    struct Step;
    Script();
    ~Script();
    Script(Script&&) noexcept;
    Script& operator=(Script&&) noexcept;
    // Runs every step that is due at this frame (frame number before the step) or time and has not
    // run yet, in file order.
    void runDue(engine::World& world, long frame, double time, ScriptHost& host);
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Steps come from the script reader (scene/load/ScriptReader.h), which defines Step.
    void addStep(std::unique_ptr<Step> step);

private:
    std::vector<std::unique_ptr<Step>> steps_;
};

struct LoadResult {
    bool ok = false;  // no errors: the scene was built
    std::string name;
    std::vector<Diagnostic> diagnostics;  // errors and warnings, in file order
    SceneSettings settings;
    Script script;
    std::size_t errorCount() const;
};

// Checks and, when the file is sound, builds it into `world` (inside World::loadScene, so objects
// marked to survive stay).
LoadResult loadSceneFile(const std::string& path, const fsm::TypeRegistry& registry, engine::World& world,
                         const LoadLimits& limits = {});
// The same from text; `fileName` is used in diagnostics and to resolve relative paths.
LoadResult loadSceneText(std::string_view text, const std::string& fileName, const fsm::TypeRegistry& registry,
                         engine::World& world, const LoadLimits& limits = {});
// Checks only; builds nothing. A check also reports what each action's own configuration check
// (StateAction::errorCheck) finds, as warnings at the action. `sceneLoads`, when given, receives
// the files the script's loadScene steps name, as written.
std::vector<Diagnostic> checkSceneFile(const std::string& path, const fsm::TypeRegistry& registry,
                                       const LoadLimits& limits = {}, std::vector<std::string>* sceneLoads = nullptr);
// Checks text only; builds nothing.
std::vector<Diagnostic> checkSceneText(std::string_view text, const std::string& fileName,
                                       const fsm::TypeRegistry& registry, const LoadLimits& limits = {},
                                       std::vector<std::string>* sceneLoads = nullptr);

}  // namespace scene
