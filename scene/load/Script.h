#pragma once
// The scene's input script as the load gives it (read by ScriptReader.h) and how it runs.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace scene {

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

}  // namespace scene
