#pragma once
// The animation controller: named states in layers, cross-fades between them and trigger
// parameters that start transitions. A controller asset describes the states, triggers and
// trigger transitions; the animator on an object plays it.
//
// Each layer is in one state at a time and may be fading into another one. States advance in
// normalised time (1 = one length of the state) at the scaled frame rate. The animator advances
// after the frame's updates (in late update), so a trigger set by a machine is taken in the same
// frame. A set trigger stays set until a transition from the current state (or from any state)
// uses it; the transition clears it.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/SceneObject.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float length = 1;  // seconds of one pass of the state
};

struct AnimatorLayerInfo {
    std::string name;
    std::vector<AnimatorStateInfo> states;
    int defaultState = 0;  // the state the layer starts in
};

// A transition a trigger starts: from a state of a layer (or any state: from = -1) to another.
struct AnimatorTransitionInfo {
    int layer = 0;
    int from = -1;
    int to = 0;
    int trigger = 0;         // index into the controller's triggers
    float duration = 0.25f;  // normalised time of the source state
};

class AnimatorController : public Asset {
public:
    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}
    const char* assetType() const override { return "AnimatorController"; }

    std::vector<AnimatorLayerInfo> layers;
    std::vector<std::string> triggers;
    std::vector<AnimatorTransitionInfo> transitions;

    // Index of the state in the layer, or -1.
    int findState(int layer, std::string_view stateName) const;
    int findTrigger(std::string_view triggerName) const;
};

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    const char* typeName() const override { return kTypeName; }

    Animator() { setFramePhases(PhaseLate); }

    Ref<AnimatorController> controller;
    float speed = 1;  // playback rate

    static constexpr float kNoStartTime = -std::numeric_limits<float>::infinity();

    // Blends from the layer's current state into `stateName` over `normalizedTransitionDuration`
    // of the current state's length. Layer -1 takes the first layer that has the state; a start
    // time of negative infinity starts the state at 0.
    void crossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kNoStartTime);
    void setTrigger(std::string_view triggerName);
    void resetTrigger(std::string_view triggerName);
    bool isTriggerSet(std::string_view triggerName) const;

    int layerCount() const;
    // Name of the current state of a layer ("" without a controller or layer).
    std::string_view currentStateName(int layer = 0) const;
    // Name of the state the layer fades into, or "".
    std::string_view nextStateName(int layer = 0) const;
    float normalizedTime(int layer = 0) const;

    void lateUpdate() override;
    void reportState(StateWriter& out) const override;

private:
    struct LayerPlay {
        int current = -1;
        float time = 0;  // normalised time of the current state
        int next = -1;   // state faded into, or -1
        float nextTime = 0;
        float fadeElapsed = 0;  // seconds
        float fadeLength = 0;   // seconds
    };
    // Rebuilds the layers when the controller changed; false without a controller.
    bool ready() const;
    void startFade(int layer, int to, float normalizedDuration, float startTime);
    void note(const std::string& text) const;
    std::string layerLabel(int layer) const;

    mutable Ref<AnimatorController> builtFor_;
    mutable std::vector<LayerPlay> layers_;
    mutable std::vector<unsigned char> triggers_;  // set flags, by the controller's trigger index
};

}  // namespace engine
