/*
 * Draws the sphere shared by both markers; the colour is set on the drawer first because
 * wireSphere takes none.
 */
#include "game/scripts/DrawSphere.h"

#include "engine/Debug.h"

namespace game {

void drawMarkerSphere(engine::Component& c, const engine::Color& color) {
    engine::DebugDraw& d = engine::debugDraw(c.world());
    d.color = color;
    d.wireSphere(c.transform().position(), kMarkerRadius);
}

void DrawSphere::drawDebug() { drawMarkerSphere(*this, kColor); }

}  // namespace game
