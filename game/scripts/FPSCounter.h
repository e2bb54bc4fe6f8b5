#pragma once
// Shows the frame rate in the lower-left corner of the screen: a moving average of the unscaled
// frame time (weight 0.1 for the newest frame) and a GUI label "FPS: n".
#include <array>

#include "engine/SceneObject.h"

namespace game {

class FPSCounter : public engine::Component {
public:
    static constexpr const char* kTypeName = "FPSCounter";
    const char* typeName() const override { return kTypeName; }

    FPSCounter() { setFramePhases(PhaseUpdate | PhaseGUI); }

    void update() override;
    // Before any frame time was measured (the smoothed time is 0) nothing is drawn: there is no
    // rate to show yet.
    void onGUI() override;
    void reportState(engine::StateWriter& out) const override;

    float smoothedDeltaTime() const { return deltaTime; }
    // 1 / the smoothed time, rounded half to even; 0 before any frame time was measured.
    int framesPerSecond() const;

private:
    float deltaTime = 0;
    std::array<char, 24> text_{};  // the last label drawn, "" before the first
};

}  // namespace game
