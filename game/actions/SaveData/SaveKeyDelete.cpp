/*
 * Erases one key from the world's save cache on enter, or logs an error when the key is empty;
 * either way the action is finished first.
 */
#include "game/actions/SaveData/SaveKeyDelete.h"

#include "game/actions/SaveData/SaveKeyValue.h"

namespace game {

void SaveKeyDelete::describe(fsm::FieldVisitor& v) { v.field("key", &key, fsm::required()); }

void SaveKeyDelete::reset() { key = fsm::StringVar(); }

void SaveKeyDelete::enter() {
    finish();
    if (!usableKey(key)) {
        logError("SaveKeyDelete: no key given");
        return;
    }
    sdk::SaveData::of(world()).erase(key.value());
}

}  // namespace game
