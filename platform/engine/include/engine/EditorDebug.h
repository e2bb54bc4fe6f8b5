#pragma once
// The editor's debug-drawing pass: asks every active and enabled component to draw its debug
// shapes (Component::drawDebug), which DebugDraw records with the current colour. The player runs
// it to put those shapes into its picture; it is not part of the frame.
#include "engine/World.h"

namespace engine {

void drawEditorDebug(World& world);

}  // namespace engine
