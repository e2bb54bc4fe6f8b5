#pragma once
// Switches the first particle-system renderer of its object (or an active descendant) between
// billboard modes; the scene calls Bilboard or HorizontalBillboard by name.
#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "fsm/Registry.h"

namespace game {

class ParticleRenderMode : public engine::Component {
public:
    static constexpr const char* kTypeName = "ParticleRenderMode";
    const char* typeName() const override { return kTypeName; }

    ParticleRenderMode() { setFramePhases(0); }

    static void operations(fsm::Operations<ParticleRenderMode>& ops);

private:
    void Bilboard();
    void HorizontalBillboard();
    void setMode(engine::ParticleSystemRenderMode mode);
};

}  // namespace game
