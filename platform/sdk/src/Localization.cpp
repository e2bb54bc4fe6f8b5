/*
 * Keeps texts per key and language code, and looks them up in the current language. That language
 * is an index into the list given to setAvailableLanguages; loadLanguage only moves the index and
 * loads no texts. Texts are stored by code apart from the list, so setText works before or after
 * the languages are known. Each call that changes state first makes sure the "localization" report
 * section is registered.
 */
#include "sdk/Localization.h"

#include "engine/Observe.h"

namespace sdk {

LanguageManager::LanguageManager(engine::World& world) : world_(world) {}

void LanguageManager::reportOnce() {
    // The section appears once the package is in use, so other scenes keep their reports.
    if (reported_) return;
    reported_ = true;
    // The callback keeps a raw pointer to this object, which must stay valid for as long as the
    // world may write a report.
    world_.stateReporters().add("localization", [this](engine::StateWriter& out) { report(out); });
}

void LanguageManager::setAvailableLanguages(std::vector<Language> languages) {
    reportOnce();
    const Language* cur = currentLanguage();
    const std::string code = cur ? cur->code : std::string();
    languages_ = std::move(languages);
    // The app starts in the first language; a language already loaded stays if it is still there.
    current_ = languages_.empty() ? -1 : 0;
    // With "fr" current, a new list of en, de, fr gives index 2, while en, de falls back to 0. If
    // a code appears twice, the last one wins.
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (!code.empty() && languages_[i].code == code) current_ = static_cast<int>(i);
}

bool LanguageManager::loadLanguage(const Language& language) {
    reportOnce();
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i] != language) continue;
        current_ = static_cast<int>(i);
        const engine::Effects& fx = world_.effects();
        if (fx.listened()) fx.note("localization", "language: " + language.code + " (" + language.nativeName + ")");
        return true;
    }
    world_.log().warning("LanguageManager: no language " + language.code + " (" + language.nativeName + ") among the " +
                         std::to_string(languages_.size()) + " available; nothing loaded");
    return false;
}

void LanguageManager::setText(std::string key, std::string code, std::string text) {
    reportOnce();
    for (Entry& e : table_) {
        if (e.key != key) continue;
        for (auto& [c, t] : e.texts)
            if (c == code) {
                t = std::move(text);
                return;
            }
        e.texts.emplace_back(std::move(code), std::move(text));
        return;
    }
    table_.push_back({std::move(key), {{std::move(code), std::move(text)}}});
}

// Falls back to the key itself when there is no current language, the key is unknown, or it has no
// text for the current code.
std::string LanguageManager::text(std::string_view key) const {
    const Language* cur = currentLanguage();
    for (const Entry& e : table_) {
        if (e.key != key) continue;
        if (cur)
            for (const auto& [c, t] : e.texts)
                if (c == cur->code) return t;
        break;
    }
    return std::string(key);
}

void LanguageManager::report(engine::StateWriter& out) const {
    const Language* cur = currentLanguage();
    out.value("current", cur ? cur->code : std::string());
    out.beginList("languages");
    for (const Language& l : languages_) out.value("", l.code + " (" + l.nativeName + ")");
    out.end();
    out.beginObject("texts");
    for (const Entry& e : table_) out.value(e.key, text(e.key));
    out.end();
}

}  // namespace sdk
