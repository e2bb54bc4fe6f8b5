#include "fsm/StateAction.h"

namespace fsm {

// Objects carry no renderers yet, so nothing is visible.
bool StateAction::isVisible(engine::SceneObject* object) const {
    (void)object;
    return false;
}

}  // namespace fsm
