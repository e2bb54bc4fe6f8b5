/*
 * Converts the bound machine variable to a save value on enter and puts it into the world's save
 * cache. An empty key or a kind that can not be saved is logged and leaves the cache untouched.
 */
#include "game/actions/SaveData/SaveKeySet.h"

#include "game/actions/SaveData/SaveKeyValue.h"

namespace game {

void SaveKeySet::describe(fsm::FieldVisitor& v) {
    v.field("key", &key, fsm::required());
    v.field("value", &value, fsm::requiredVariable());
}

void SaveKeySet::reset() {
    key = fsm::StringVar();
    value = fsm::AnyVar();
}

void SaveKeySet::enter() {
    finish();
    if (!usableKey(key)) {
        logError("SaveKeySet: no key given; nothing saved");
        return;
    }
    const fsm::Variable* variable = value.variable();
    if (!variable) return;  // none: nothing to save
    std::optional<sdk::SaveValue> v = saveValueOf(*variable);
    if (!v) {
        logError("SaveKeySet: a " + std::string(fsm::varKindName(variable->kind())) +
                 " variable can not be saved (key \"" + key.value() + "\")");
        return;
    }
    sdk::SaveData::of(world()).set(key.value(), std::move(*v));
}

// Reports an unsavable kind through the field check; enter tests the kind again when it converts.
std::string SaveKeySet::errorCheck() { return savableFieldCheck(value, "value"); }

}  // namespace game
