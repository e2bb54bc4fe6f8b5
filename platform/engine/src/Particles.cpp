/*
 * Names the particle render modes and lets a renderer switch between them, noting each real change
 * for whoever listens to the world's effects.
 */
#include "engine/Particles.h"

namespace engine {

const char* particleRenderModeName(ParticleSystemRenderMode m) {
    switch (m) {
        case ParticleSystemRenderMode::Billboard:
            return "Billboard";
        case ParticleSystemRenderMode::Stretch:
            return "Stretch";
        case ParticleSystemRenderMode::HorizontalBillboard:
            return "HorizontalBillboard";
        case ParticleSystemRenderMode::VerticalBillboard:
            return "VerticalBillboard";
        case ParticleSystemRenderMode::Mesh:
            return "Mesh";
        case ParticleSystemRenderMode::None:
            return "None";
    }
    return "?";
}

void ParticleSystemRenderer::setRenderMode(ParticleSystemRenderMode m) {
    // Setting the mode it already has does nothing, so listeners get no note without a change.
    if (m == renderMode) return;
    renderMode = m;
    const Effects& fx = world().effects();
    if (fx.listened()) fx.note(gameObject().path(), std::string("render mode ") + particleRenderModeName(m));
}

}  // namespace engine
