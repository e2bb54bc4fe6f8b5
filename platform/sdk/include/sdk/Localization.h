#pragma once
// The localisation package: one language manager per world with an ordered list of languages
// (code and native name), the current language, and a small string table whose texts follow the
// current language. Loading a language switches both and notes it ("language: fr (Français)").
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace sdk {

struct Language {
    std::string code;        // "fr"
    std::string nativeName;  // "Français", as a language menu shows it
    bool operator==(const Language&) const = default;
};

class LanguageManager : public engine::WorldService {
public:
    explicit LanguageManager(engine::World& world);
    // The one manager of the world.
    static LanguageManager& instance(engine::World& world) { return world.service<LanguageManager>(); }

    // The available languages, in the order menus list them.
    const std::vector<Language>& availableLanguages() const { return languages_; }
    void setAvailableLanguages(std::vector<Language> languages);

    // Switches the current language, and with it the texts. A language that is not in the list
    // is refused with a warning, since no table has texts for it.
    bool loadLanguage(const Language& language);
    // The first language of the list until another is loaded; nothing while the list is empty.
    const Language* currentLanguage() const {
        return current_ < 0 ? nullptr : &languages_[static_cast<std::size_t>(current_)];
    }

    // The string table: a text per key and language code.
    void setText(std::string key, std::string code, std::string text);
    // The key's text in the current language; the key itself when the table has none.
    std::string text(std::string_view key) const;

private:
    void report(engine::StateWriter& out) const;
    void reportOnce();

    engine::World& world_;
    std::vector<Language> languages_;
    int current_ = -1;
    struct Entry {
        std::string key;
        std::vector<std::pair<std::string, std::string>> texts;  // code -> text
    };
    std::vector<Entry> table_;
    bool reported_ = false;
};

}  // namespace sdk
