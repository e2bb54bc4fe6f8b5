#pragma once
// The renderer of a particle system: how its particles face the camera.
#include "engine/Renderer.h"

namespace engine {

enum class ParticleSystemRenderMode : std::int32_t {
    Billboard = 0,            // particles face the camera
    Stretch = 1,              // stretched along their velocity
    HorizontalBillboard = 2,  // lying flat, facing up
    VerticalBillboard = 3,    // upright, facing the camera about the vertical axis
    Mesh = 4,
    None = 5,
};
const char* particleRenderModeName(ParticleSystemRenderMode m);

class ParticleSystemRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "ParticleSystemRenderer";
    const char* typeName() const override { return kTypeName; }

    ParticleSystemRenderer() { setFramePhases(0); }

    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    Vec3 size{1.0f};  // local size of the space the particles fill

    // Changes are noted ("render mode HorizontalBillboard"); setting the mode it has is no effect.
    void setRenderMode(ParticleSystemRenderMode m);

    Bounds bounds() const override { return worldBoundsOf(transform(), Vec3(0.0f), size); }
};

}  // namespace engine
