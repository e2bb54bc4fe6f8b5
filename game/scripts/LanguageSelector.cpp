/*
 * Offers the localisation package's languages in a dropdown and loads the one picked. start fills
 * the list and then subscribes, the callback turns the dropdown's index into a language, and
 * onDestroy ends the subscription.
 */
#include "game/scripts/LanguageSelector.h"

#include "engine/World.h"
#include "sdk/Localization.h"

namespace game {

void LanguageSelector::start() {
    engine::Dropdown* dropdown = gameObject().getComponent<engine::Dropdown>();
    if (!dropdown) {
        world().log().warning("LanguageSelector on \"" + gameObject().path() +
                              "\" finds no Dropdown on its object; no languages offered");
        return;
    }
    dropdown_ = dropdown;
    std::vector<std::string> names;
    for (const sdk::Language& l : sdk::LanguageManager::instance(world()).availableLanguages())
        names.push_back(l.nativeName);
    dropdown->addOptions(names);
    // The callback captures this, so it must not outlive the component; the id is kept for
    // onDestroy to remove it.
    listener_ = dropdown->onValueChanged([this](std::int32_t index) { OnLanguageChanged(index); });
}

void LanguageSelector::onDestroy() {
    if (engine::Dropdown* d = dropdown_.get(); d && listener_) d->removeListener(listener_);
    listener_ = 0;
}

void LanguageSelector::OnLanguageChanged(std::int32_t arg0) {
    auto& manager = sdk::LanguageManager::instance(world());
    const auto& languages = manager.availableLanguages();
    // The sign is tested first, since a negative index cast to size_t would become huge. With 3
    // languages, 0 to 2 pass and 3 only logs a warning.
    if (arg0 < 0 || static_cast<std::size_t>(arg0) >= languages.size()) {
        world().log().warning("LanguageSelector on \"" + gameObject().path() + "\": no language at index " +
                              std::to_string(arg0) + " (the list has " + std::to_string(languages.size()) +
                              "); nothing loaded");
        return;
    }
    manager.loadLanguage(languages[static_cast<std::size_t>(arg0)]);
}

}  // namespace game
