#include "engine/EditorDebug.h"

namespace engine {

void drawEditorDebug(World& world) {
    // Index loop: drawing must not add components, but stay safe if it does.
    const auto& list = world.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        c->drawDebug();
    }
}

}  // namespace engine
