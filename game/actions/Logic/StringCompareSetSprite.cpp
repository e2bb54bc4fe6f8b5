/*
 * Looks up a text among the entries of compareTo on entering the state and writes the sprite at
 * the same position, leaving the comparison to the stringSwitch template.
 */
#include "game/actions/Logic/StringCompareSetSprite.h"

#include "game/actions/Logic/StringSwitch.h"

namespace game {

void StringCompareSetSprite::describe(fsm::FieldVisitor& v) {
    v.field("stringVariable", &stringVariable, fsm::requiredVariable());
    v.field("compareTo", &compareTo, {.section = "String Switches"});
    v.field("setSpriteValue", &setSpriteValue, {.section = "String Switches", .assetType = "Sprite"});
    v.field("Result", &Result, {.assetType = "Sprite"});
}

void StringCompareSetSprite::reset() {
    stringVariable = fsm::StringVar();
    // Both lists get one blank entry, so they start out paired.
    compareTo.assign(1, fsm::StringVar());
    setSpriteValue.assign(1, fsm::AssetVar());
}

// Finishes only when an entry matched; otherwise it stays idle until the state is left.
void StringCompareSetSprite::enter() { DoStringSwitch(); }

void StringCompareSetSprite::DoStringSwitch() {
    // A match finishes the action even if its position has no sprite. With entries a, b, a and the
    // text a, the third sprite ends up in Result.
    if (detail::stringSwitch(stringVariable, compareTo, setSpriteValue, Result)) finish();
}

}  // namespace game
