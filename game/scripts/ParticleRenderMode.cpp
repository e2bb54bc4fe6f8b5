/*
 * Maps two scene operations to render modes and applies them through setMode, which looks the
 * renderer up again on each call, so nothing cached can go stale.
 */
#include "game/scripts/ParticleRenderMode.h"

#include "engine/World.h"

namespace game {

void ParticleRenderMode::operations(fsm::Operations<ParticleRenderMode>& ops) {
    // The scene calls the operation by this exact string, so correcting its spelling here alone
    // would break those calls.
    ops.add("Bilboard", &ParticleRenderMode::Bilboard);
    ops.add("HorizontalBillboard", &ParticleRenderMode::HorizontalBillboard);
}

void ParticleRenderMode::Bilboard() { setMode(engine::ParticleSystemRenderMode::Billboard); }

void ParticleRenderMode::HorizontalBillboard() { setMode(engine::ParticleSystemRenderMode::HorizontalBillboard); }

void ParticleRenderMode::setMode(engine::ParticleSystemRenderMode mode) {
    auto* r = gameObject().getComponentInChildren<engine::ParticleSystemRenderer>();
    if (!r) {
        world().log().warning("ParticleRenderMode on \"" + gameObject().path() +
                              "\": no ParticleSystemRenderer on the object or its active descendants; render mode "
                              "unchanged");
        return;
    }
    r->setRenderMode(mode);
}

}  // namespace game
