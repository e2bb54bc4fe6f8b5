#include "game/scripts/DrawSphere.h"

#include "engine/Debug.h"

namespace game {

namespace {
void drawMarker(engine::Component& c, const engine::Color& color) {
    engine::DebugDraw& d = engine::debugDraw(c.world());
    d.color = color;
    d.wireSphere(c.transform().position(), kMarkerRadius);
}
}  // namespace

void DrawSphere::drawDebug() { drawMarker(*this, kColor); }
void DrawSphere2::drawDebug() { drawMarker(*this, kColor); }

}  // namespace game
