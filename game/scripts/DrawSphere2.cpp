/*
 * Draws the shared marker sphere in this class's own colour.
 */
#include "game/scripts/DrawSphere2.h"

namespace game {

void DrawSphere2::drawDebug() { drawMarkerSphere(*this, kColor); }

}  // namespace game
