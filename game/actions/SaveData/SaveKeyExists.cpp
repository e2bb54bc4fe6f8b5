/*
 * Asks the world's save cache on enter whether it holds a key, then stores the answer before
 * sending the matching event.
 */
#include "game/actions/SaveData/SaveKeyExists.h"

#include "game/actions/SaveData/SaveKeyValue.h"

namespace game {

void SaveKeyExists::describe(fsm::FieldVisitor& v) {
    v.field("key", &key, fsm::required());
    v.field("storeResult", &storeResult, fsm::variableOnly());
    v.field("trueEvent", &trueEvent, {.section = "Events"});
    v.field("falseEvent", &falseEvent);
}

void SaveKeyExists::reset() {
    key = fsm::StringVar();
    storeResult = fsm::BoolVar();
    trueEvent = fsm::EventRef();
    falseEvent = fsm::EventRef();
}

void SaveKeyExists::enter() {
    finish();
    // An empty key counts as not found: the cache is not asked and no error is logged.
    const bool found = usableKey(key) && sdk::SaveData::of(world()).has(key.value());
    storeResult.setValue(found);
    sendEvent(found ? trueEvent : falseEvent);
}

}  // namespace game
