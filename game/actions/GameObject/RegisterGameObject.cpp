/*
 * Registers the actions that find, count or switch scene objects, all under the group name
 * "GameObject". Each type is named as a template argument, so its header has to be included here.
 */
#include "game/GameTypes.h"
#include "game/actions/GameObject/ActivateChildren.h"
#include "game/actions/GameObject/ActivateGameObjectChildByName.h"
#include "game/actions/GameObject/ActivateGameObjectIfBool.h"
#include "game/actions/GameObject/FindClosest2.h"
#include "game/actions/GameObject/GetChildCountAdvanced.h"

namespace game {

void registerGameObjectTypes(fsm::TypeRegistry& r) {
    r.action<FindClosest2>("GameObject");
    r.action<ActivateGameObjectIfBool>("GameObject");
    r.action<ActivateChildren>("GameObject");
    r.action<ActivateGameObjectChildByName>("GameObject");
    r.action<GetChildCountAdvanced>("GameObject");
}

}  // namespace game
