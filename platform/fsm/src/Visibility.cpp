#include "engine/Renderer.h"
#include "fsm/StateAction.h"

namespace fsm {

// The renderer on the object itself decides; renderers of children do not count.
bool StateAction::isVisible(engine::SceneObject* object) const {
    if (!object || !engine::Ref<engine::SceneObject>(object)) return false;
    const engine::Renderer* r = object->getComponent<engine::Renderer>();
    return r && r->isVisible();
}

}  // namespace fsm
