#pragma once
// Sets a mobile device's screen resolution to `value` times the display's native size (recorded
// when the component wakes) when OptimizeResolution is called. Every call starts from the native
// size, so calls do not compound; nothing happens off mobile platforms.
#include <cstdint>

#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class ResolutionOptimizer : public engine::Component {
public:
    static constexpr const char* kTypeName = "ResolutionOptimizer";
    const char* typeName() const override { return kTypeName; }

    ResolutionOptimizer() { setFramePhases(0); }

    float value = 0;  // factor on the native width and height

    void awake() override;
    void OptimizeResolution();

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<ResolutionOptimizer>& ops);
    void reportState(engine::StateWriter& out) const override;

    std::int32_t recordedWidth() const { return originalWidth; }
    std::int32_t recordedHeight() const { return originalHeight; }

private:
    std::int32_t originalWidth = 0;
    std::int32_t originalHeight = 0;
};

}  // namespace game
