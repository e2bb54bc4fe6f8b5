/*
 * Looks the index up in the language manager's list on entry and hands the matching entry back to
 * the manager to load.
 */
#include "game/actions/ChangeLanguage.h"

#include "sdk/Localization.h"

namespace game {

void ChangeLanguage::describe(fsm::FieldVisitor& v) { v.field("value", &value); }

void ChangeLanguage::enter() {
    auto& manager = sdk::LanguageManager::instance(world());
    const auto& languages = manager.availableLanguages();
    // Valid indexes run from 0 to size - 1: with 3 languages, 2 loads the last and 3 only warns.
    // An empty list refuses every index.
    if (value < 0 || static_cast<std::size_t>(value) >= languages.size()) {
        logWarning("ChangeLanguage on \"" + owner()->path() + "\": no language at index " + std::to_string(value) +
                   " (the list has " + std::to_string(languages.size()) + "); nothing loaded");
        return;
    }
    manager.loadLanguage(languages[static_cast<std::size_t>(value)]);
}

}  // namespace game
