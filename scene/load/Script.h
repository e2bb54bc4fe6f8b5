#pragma once
// The scene's input script as data: each step is due at a frame or a scaled time and holds one
// value per member of the step in the file (scene/load/ScriptReader.h reads them, ScriptWriter.h
// writes them back as the file writes them). runStep is the one door input goes through: the
// script's due steps and the steps the live window makes as it reads the keyboard.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Http.h"
#include "engine/SceneObject.h"
#include "fsm/Registry.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/Value.h"
#include "sdk/Ads.h"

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

// What a step's names stood for when the scene was built. It is not part of what the step says,
// so steps read from the same text compare equal in any world (and while checking it is empty).
template <class T>
struct Bound {
    T to{};
    bool operator==(const Bound&) const { return true; }
};

// A value a step carries. Values compare by what they are written as exactly (an object by its
// path), so the same text read into two worlds gives equal steps.
struct StepValue {
    fsm::Value value;
    bool operator==(const StepValue& other) const;
};

// A machine as a step names it: the object's path and the machine on it, with sub-machines
// ("Patrol/Eyes"); an empty machine is the object's first.
struct MachineName {
    std::string object, machine;
    bool operator==(const MachineName&) const = default;
};

// How a step finds its machine when it runs (the host may be gone by then).
struct MachineAt {
    engine::Ref<fsm::StatecraftFSM> host;  // empty while checking
    std::vector<std::string> subs;         // sub-machine names below the host's machine
    fsm::StateMachine* resolve() const;
};

namespace step {

// "axis": { "Horizontal": 1 } or [smoothed, raw]; "axisRaw" and "axisSmoothed" set one reading.
struct Axes {
    enum class Reading : std::uint8_t { Both, Raw, Smoothed };
    struct Axis {
        std::string name;
        float smoothed = 0, raw = 0;
        bool pair = false;  // written as [smoothed, raw]; else one number for both
        bool operator==(const Axis&) const = default;
    };
    Reading reading = Reading::Both;
    std::vector<Axis> axes;
    bool operator==(const Axes&) const = default;
};

// "set": a machine variable's value (an array variable's elements).
struct Set {
    MachineName machine;
    std::string variable;
    fsm::VarKind kind = fsm::VarKind::Float;
    StepValue value;                  // not an array
    std::vector<StepValue> elements;  // an array
    Bound<MachineAt> at;
    bool operator==(const Set&) const = default;
};

// "call": a component's operation with its arguments.
struct Call {
    std::string object, component, operation;
    std::vector<StepValue> args;
    Bound<engine::Ref<engine::Component>> target;
    Bound<fsm::Operation> op;
    bool operator==(const Call&) const = default;
};

// "event": an event sent to one machine.
struct Event {
    MachineName machine;
    std::string name;
    Bound<MachineAt> at;
    bool operator==(const Event&) const = default;
};

// "broadcast": an event sent to every machine.
struct Broadcast {
    std::string name;
    bool operator==(const Broadcast&) const = default;
};

// "dropdown": the player picks an option, by index or by its text.
struct Dropdown {
    std::string object;
    std::int32_t index = -1;
    std::optional<std::string> text;  // picks by text when set
    Bound<engine::Ref<engine::Component>> target;
    bool operator==(const Dropdown&) const = default;
};

struct Pause {
    bool paused = true;
    bool operator==(const Pause&) const = default;
};

struct Focus {
    bool focused = true;
    bool operator==(const Focus&) const = default;
};

// "quit": true (false says nothing, so it is no step).
struct Quit {
    bool operator==(const Quit&) const = default;
};

// "httpAnswer": what every request gets from then on while there is no network.
struct HttpAnswer {
    engine::HttpAnswer answer;
    bool operator==(const HttpAnswer& o) const;
};

// "loadScene": the step (and the script) ends by loading this scene, after the step's other parts.
struct LoadScene {
    std::string path;
    bool operator==(const LoadScene&) const = default;
};

// "saveKeys": keys written into the save cache (or, without a value, deleted), in order.
struct SaveKeys {
    struct Key {
        std::string key;
        fsm::VarKind kind = fsm::VarKind::Int;
        std::optional<StepValue> value;  // none: the key is deleted
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;
    bool operator==(const SaveKeys&) const = default;
};

// "ads": what the ad network and the user do with the next loads of each format.
struct Ads {
    std::vector<sdk::ads::AdOutcome> interstitial, rewarded;
    bool operator==(const Ads& o) const;
};

}  // namespace step

// One member of a step, one alternative per kind of member (kStepKinds in ScriptReader.cpp).
using StepOp =
    std::variant<step::Axes, step::Set, step::Call, step::Event, step::Broadcast, step::Dropdown, step::Pause,
                 step::Focus, step::Quit, step::HttpAnswer, step::LoadScene, step::SaveKeys, step::Ads>;

struct Step {
    long frame = -1;          // due from this frame on (counted from the scene's load), or
    double time = -1;         // from this scaled time on
    std::vector<StepOp> ops;  // in the order the file writes them
    bool operator==(const Step&) const = default;
};

// Runs a step's parts in order; a loadScene part asks the host last. True when the step loaded a
// scene (the host may then have replaced the script the step came from).
bool runStep(const Step& step, engine::World& world, ScriptHost& host);

// Where steps made while a scene runs go (the live window's input), at the frame they are made.
class StepSink {
public:
    virtual ~StepSink() = default;
    // The step is the sink's to read, not to keep: the window makes its axes in one it reuses.
    virtual void run(const Step& step) = 0;
};

// The scene's input script: steps due at a frame or a scaled time.
class Script {
public:
    // Runs every step that is due at this frame (frame number before the step) or time and has not
    // run yet, in file order.
    void runDue(engine::World& world, long frame, double time, ScriptHost& host);
    std::size_t size() const { return steps_.size(); }
    bool empty() const { return steps_.empty(); }
    const std::vector<Step>& steps() const { return steps_; }
    void addStep(Step step);
    // For the script of an edited file that takes over from `running` while the scene runs (a
    // live reload) at scene frame `frame` and time `time`: a step the running script has already
    // run (an equal step, by what the file says, paired in order) counts as run, and so does a new
    // step that was due before this frame; the others run when they are due.
    void carryProgress(const Script& running, long frame, double time);

private:
    std::vector<Step> steps_;
    std::vector<bool> done_;
};

}  // namespace scene
