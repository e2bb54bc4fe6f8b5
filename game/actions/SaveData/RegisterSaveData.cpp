/*
 * Registers the four actions that set, get, test and delete save keys, all under the category
 * "SaveData".
 */
#include "game/GameTypes.h"
#include "game/actions/SaveData/SaveKeyDelete.h"
#include "game/actions/SaveData/SaveKeyExists.h"
#include "game/actions/SaveData/SaveKeyGet.h"
#include "game/actions/SaveData/SaveKeySet.h"

namespace game {

void registerSaveDataTypes(fsm::TypeRegistry& r) {
    r.action<SaveKeySet>("SaveData");
    r.action<SaveKeyGet>("SaveData");
    r.action<SaveKeyExists>("SaveData");
    r.action<SaveKeyDelete>("SaveData");
}

}  // namespace game
