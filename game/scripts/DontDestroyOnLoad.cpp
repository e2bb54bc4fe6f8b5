/*
 * On awake, marks the object to survive scene loads and notes it if effects are listened to.
 */
#include "game/scripts/DontDestroyOnLoad.h"

#include "engine/World.h"

namespace game {

void DontDestroyOnLoad::awake() {
    world().markSurviveSceneLoad(&gameObject());
    const engine::Effects& fx = world().effects();
    if (fx.listened()) fx.note(gameObject().path(), "kept across scene loads");
}

}  // namespace game
