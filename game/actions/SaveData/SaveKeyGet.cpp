/*
 * Looks a key up in the world's save cache on enter, converts the saved value to the kind of the
 * bound variable and stores it. Each path through enter sends one event, found or not found.
 */
#include "game/actions/SaveData/SaveKeyGet.h"

#include "game/actions/SaveData/SaveKeyValue.h"

namespace game {

void SaveKeyGet::describe(fsm::FieldVisitor& v) {
    v.field("key", &key, fsm::required());
    v.field("storeValue", &storeValue, fsm::requiredVariable());
    v.field("foundEvent", &foundEvent, {.section = "Events"});
    v.field("notFoundEvent", &notFoundEvent);
}

void SaveKeyGet::reset() {
    key = fsm::StringVar();
    storeValue = fsm::AnyVar();
    foundEvent = fsm::EventRef();
    notFoundEvent = fsm::EventRef();
}

void SaveKeyGet::enter() {
    // Finishing first covers the early returns below as well.
    finish();
    if (!usableKey(key)) {
        logError("SaveKeyGet: no key given");
        sendEvent(notFoundEvent);
        return;
    }
    const sdk::SaveValue* saved = sdk::SaveData::of(world()).find(key.value());
    const fsm::Variable* variable = storeValue.variable();
    if (!saved) {
        sendEvent(notFoundEvent);
        return;
    }
    // With no variable bound there is nothing to convert or store, and an existing key still sends
    // foundEvent.
    if (variable) {
        // A saved int 3 goes into a float variable as 3.0, while a saved float 3.5 does not fit an
        // int variable.
        std::optional<fsm::Value> v = variableValueOf(*saved, variable->kind());
        if (!v) {
            logWarning("SaveKeyGet: key \"" + key.value() + "\" holds a " + sdk::saveTypeName(sdk::saveTypeOf(*saved)) +
                       ", which does not fit the " + fsm::varKindName(variable->kind()) + " variable \"" +
                       variable->name() + "\"");
            sendEvent(notFoundEvent);
            return;
        }
        storeValue.setValue(*v);
    }
    sendEvent(foundEvent);
}

std::string SaveKeyGet::errorCheck() { return savableFieldCheck(storeValue, "storeValue"); }

}  // namespace game
