/*
 * Reads the scene's settings and later puts them into a world. readSettings walks the table
 * kSettings, calling a row's reader when its key is present; the reader checks the value, reports
 * what is wrong through ctx.diag and fills SceneSettings. applySettings then copies the result
 * into the world's time, random seed, layers, screen and languages. What the player chose is kept
 * in the world by chooseSettings and wins over the scene where both are set, so it has to be
 * stored before applySettings runs.
 */
#include "scene/load/SettingsReader.h"

#include <algorithm>
#include <cctype>

#include "engine/Layers.h"
#include "fsm/Runtime.h"
#include "scene/load/Members.h"
#include "sdk/Localization.h"

namespace scene {

namespace {

using SettingReader = void (*)(LoadContext& ctx, const Cursor& x, SceneSettings& s);

// The key serves both to look the setting up and, through settingNames, as an allowed key in the
// check for unknown ones.
struct Setting {
    const char* key;
    SettingReader read;
};

// Layers count from 0, so the last is one below their number.
constexpr int kLastLayer = engine::Layers::kCount - 1;
constexpr int kMinApiLevel = 1;
constexpr int kMaxApiLevel = 99;
constexpr int kMaxDisplay = 16384;

void readFixedDeltaTime(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    // The comparisons run on the number floatOf has just stored, so it must come first. The bounds
    // in the message are plain text and have to change together with kMinFixedDeltaTime and
    // kMaxFixedDeltaTime.
    if (!floatOf(*x, s.fixedDeltaTime) || s.fixedDeltaTime < kMinFixedDeltaTime ||
        s.fixedDeltaTime > kMaxFixedDeltaTime)
        ctx.diag.error(x,
                       "settings fixedDeltaTime: expected a number of seconds from 0.0001 to 10, got " + jsonKind(*x));
}

void readTimeScale(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    // Both ends are allowed, so 0 is a valid scale. The message repeats the bounds as text here
    // too.
    if (!floatOf(*x, s.timeScale) || s.timeScale < 0 || s.timeScale > kMaxTimeScale)
        ctx.diag.error(x, "settings timeScale: expected a number from 0 to 100, got " + jsonKind(*x));
}

void readSeed(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    // The JSON library keeps signed and unsigned integers apart, so both forms are accepted.
    // 4294967295 passes; 4294967296 fails the first test, is tried again as a signed number and
    // fails there too. A number with a fraction part, even 1.0, is not an integer to the library.
    if (x->is_number_unsigned() && x->get<std::uint64_t>() <= 0xFFFFFFFFull)
        s.seed = static_cast<std::uint32_t>(x->get<std::uint64_t>());
    else if (x->is_number_integer() && x->get<std::int64_t>() >= 0 && x->get<std::int64_t>() <= 0xFFFFFFFFll)
        s.seed = static_cast<std::uint32_t>(x->get<std::int64_t>());
    else ctx.diag.error(x, "settings seed: expected an integer from 0 to 4294967295, got " + jsonKind(*x));
}

// { "8": "Player", ... }: the key is the layer number.
void readLayers(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantObject(x, "settings layers")) return;
    // The names are gathered in the context and copied to the settings at the end, so both hold
    // the same list.
    ctx.layers.clear();
    x.forMembers([&](const Cursor& m) {
        const std::string& key = m.key();
        int index = -1;
        // all_of is true for an empty text, on which stoi would throw, hence the test for empty.
        // Two digits at most keep stoi within range: "8" and "08" both give 8, while "-1" and
        // "100" leave index at -1 and are reported.
        if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), ::isdigit)) index = std::stoi(key);
        if (index < 0 || index > kLastLayer) {
            ctx.diag.error(m,
                           "layer " + quote(key) + ": expected a layer number from 0 to " + std::to_string(kLastLayer) +
                               " as the key",
                           true);
            // Leaves this member only; the other layers are still read.
            return;
        }
        std::string n;
        if (ctx.diag.string(m, n, "layer " + key)) ctx.layers.emplace_back(index, n);
    });
    s.layers = ctx.layers;
}

// ---- the device ----

void readPlatform(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    std::string p;
    // Anything but a string leaves p empty, which matches neither name and ends in the error.
    if (x->is_string()) p = x->get<std::string>();
    if (p == "android") s.device.platform = engine::RuntimePlatform::Android;
    else if (p == "desktop") s.device.platform = engine::RuntimePlatform::Desktop;
    else ctx.diag.error(x, "settings platform: expected \"android\" or \"desktop\", got " + jsonKind(*x));
}

void readAndroidApiLevel(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    std::int32_t level = 0;
    // Read into a local first, so that a refused level leaves the setting unset and applyDevice
    // keeps the screen's own.
    if (int32Of(*x, level) && level >= kMinApiLevel && level <= kMaxApiLevel) s.device.androidApiLevel = level;
    else
        ctx.diag.error(x, "settings androidApiLevel: expected an integer from " + std::to_string(kMinApiLevel) +
                              " to " + std::to_string(kMaxApiLevel) + ", got " + jsonKind(*x));
}

// [width, height] in pixels.
void readDisplay(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    std::int32_t w = 0, h = 0;
    // The shape and size are tested before the elements are touched, and both numbers are checked
    // before the pair is stored, so a display is never half set.
    if (x->is_array() && x->size() == 2 && int32Of((*x)[0], w) && int32Of((*x)[1], h) && w >= 1 && h >= 1 &&
        w <= kMaxDisplay && h <= kMaxDisplay)
        s.device.display = std::pair<int, int>(w, h);
    else
        ctx.diag.error(x, "settings display: expected [width, height] in pixels, each from 1 to " +
                              std::to_string(kMaxDisplay) + ", got " + jsonKind(*x));
}

void readFullScreen(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    bool b = false;
    if (ctx.diag.boolean(x, b, "settings fullScreen")) s.device.fullScreen = b;
}

// "never", "system" or whole seconds.
void readSleepTimeout(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    std::int32_t seconds = 0;
    // The two words are tried before the number. 0 and negative seconds are refused.
    if (x->is_string() && x->get<std::string>() == "never") s.device.sleepTimeout = engine::Screen::kNeverSleep;
    else if (x->is_string() && x->get<std::string>() == "system")
        s.device.sleepTimeout = engine::Screen::kSystemSetting;
    else if (int32Of(*x, seconds) && seconds >= 1) s.device.sleepTimeout = seconds;
    else
        ctx.diag.error(x, "settings sleepTimeout: expected \"never\", \"system\" or whole seconds of 1 or more, got " +
                              jsonKind(*x));
}

// ---- languages ----

// [ { "code": "fr", "name": "Français" }, ... ] in the order menus list them.
void readLanguages(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantArray(x, "settings languages")) return;
    // Built aside and stored at the end. An entry that fails a check is reported and skipped, and
    // the rest are still read.
    std::vector<LanguageSetting> list;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Cursor l = x.at(i);
        if (!ctx.diag.wantObject(l, "a language")) continue;
        ctx.diag.checkKeys(l, members::kLanguage, "a language");
        LanguageSetting lang;
        const Cursor code = l["code"], name = l["name"];
        // The checks stop at the first failure, so an entry lacking both members is reported for
        // its "code" alone.
        if (!ctx.diag.present(code, l, "a language: expected its \"code\"") ||
            !ctx.diag.present(name, l, "a language: expected its native \"name\""))
            continue;
        if (!ctx.diag.string(code, lang.code, "language code") || !ctx.diag.string(name, lang.name, "language name"))
            continue;
        if (lang.code.empty()) {
            ctx.diag.error(code, "language code: expected a code such as \"fr\", got the empty text");
            continue;
        }
        // Compared with the entries accepted so far. If a first "fr" was skipped for a bad name, a
        // second "fr" is still taken.
        if (std::any_of(list.begin(), list.end(), [&](const LanguageSetting& o) { return o.code == lang.code; })) {
            ctx.diag.error(code, "language code " + quote(lang.code) + " is listed twice");
            continue;
        }
        list.push_back(std::move(lang));
    }
    // Set even when no entry was accepted, which differs from having no "languages" at all:
    // readStrings then refuses every code instead of accepting any.
    s.languages = std::move(list);
}

// { "key": { "en": "Play", "fr": "Jouer" }, ... }
void readStrings(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantObject(x, "settings strings")) return;
    x.forMembers([&](const Cursor& entry) {
        if (!ctx.diag.wantObject(entry, "string " + quote(entry.key()))) return;
        StringSetting row{entry.key(), {}};
        entry.forMembers([&](const Cursor& t) {
            std::string text;
            if (!ctx.diag.string(t, text, "string " + quote(entry.key()) + " in " + quote(t.key()))) return;
            // The codes are checked only when the scene lists languages. This relies on
            // readLanguages having run, which the table's order ensures. With "en" and "fr"
            // listed, a text for "de" is reported and left out of the row.
            if (s.languages && std::none_of(s.languages->begin(), s.languages->end(),
                                            [&](const LanguageSetting& l) { return l.code == t.key(); })) {
                // Gathered just for the suggestion in the message.
                std::vector<std::string> codes;
                for (const LanguageSetting& l : *s.languages) codes.push_back(l.code);
                ctx.diag.error(t,
                               "string " + quote(entry.key()) + ": no language " + quote(t.key()) +
                                   " in settings languages" + didYouMean(fsm::nearestName(t.key(), codes)),
                               true);
                return;
            }
            row.texts.emplace_back(t.key(), std::move(text));
        });
        // The row is kept even if none of its texts passed.
        s.strings.push_back(std::move(row));
    });
}

// ---- the live window ----

// [ "X axis", "Y axis" ]
void readAxisPair(LoadContext& ctx, const Cursor& x, const std::string& what, std::string& ax, std::string& ay) {
    // The size is tested before the elements, and both names before either is stored, so the pair
    // is set as a whole or not at all.
    if (!x->is_array() || x->size() != 2 || !(*x)[0].is_string() || !(*x)[1].is_string() ||
        (*x)[0].get<std::string>().empty() || (*x)[1].get<std::string>().empty()) {
        ctx.diag.error(x, what + ": expected two axis names [\"X axis\", \"Y axis\"], got " + jsonKind(*x));
        return;
    }
    ax = (*x)[0].get<std::string>();
    ay = (*x)[1].get<std::string>();
}

// { "event": "Jump", "move": ["Horizontal", "Vertical"], "look": ["Mouse X", "Mouse Y"] }
void readWindow(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantObject(x, "settings window")) return;
    ctx.diag.checkKeys(x, members::kWindow, "settings window");
    WindowSettings& w = s.window;
    // An absent "event" gives a cursor that tests false and skips the block.
    if (const Cursor e = x["event"]; e && ctx.diag.string(e, w.event, "settings window event")) {
        if (w.event.empty()) ctx.diag.error(e, "settings window event: expected an event name, got the empty text");
        ctx.events.sent(w.event);  // the window sends it: machines handling it are not warned
    }
    // A pair left out or refused keeps the names that WindowSettings already holds.
    if (const Cursor m = x["move"]) readAxisPair(ctx, m, "settings window move", w.moveX, w.moveY);
    if (const Cursor l = x["look"]) readAxisPair(ctx, l, "settings window look", w.lookX, w.lookY);
}

// Every setting, in the order "expected one of" lists them and they are read.
const Setting kSettings[] = {
    {"fixedDeltaTime", readFixedDeltaTime},
    {"timeScale", readTimeScale},
    {"seed", readSeed},
    {"layers", readLayers},
    {"platform", readPlatform},
    {"androidApiLevel", readAndroidApiLevel},
    {"display", readDisplay},
    {"fullScreen", readFullScreen},
    {"sleepTimeout", readSleepTimeout},
    {"languages", readLanguages},  // before strings, which are checked against it
    {"strings", readStrings},
    {"window", readWindow},
};

// What the player chose for the world.
struct PlayerChoice : engine::WorldService {
    explicit PlayerChoice(engine::World&) {}
    // Its members are optional; an unset one leaves the scene's value in force.
    ChosenSettings chosen;
};

void applyDevice(engine::World& world, const DeviceSettings& chosen, const SceneSettings& s) {
    // Asks whether the player's value is set, not whether it is true: full screen chosen as false
    // wins over a scene that says true. The result is still unset if neither side has a value.
    auto pick = [](const auto& c, const auto& scene) { return c ? c : scene; };
    engine::Screen& screen = world.screen();
    if (const auto p = pick(chosen.platform, s.device.platform)) screen.platform = *p;
    if (const auto l = pick(chosen.androidApiLevel, s.device.androidApiLevel)) screen.androidApiLevel = *l;
    // Acts only when the size really changes, so applying the same display again does not reset
    // the screen. Both sides must be stored before resetToDisplay.
    if (const auto d = pick(chosen.display, s.device.display);
        d && (d->first != screen.displayWidth || d->second != screen.displayHeight)) {
        // A new display starts at its native size.
        screen.displayWidth = d->first;
        screen.displayHeight = d->second;
        screen.resetToDisplay();
    }
    const auto full = pick(chosen.fullScreen, s.device.fullScreen);
    const auto sleep = pick(chosen.sleepTimeout, s.device.sleepTimeout);
    // startWith takes both values together, so when only one is given the other is filled with
    // what the screen has now.
    if (full || sleep) screen.startWith(full.value_or(screen.fullScreen()), sleep.value_or(screen.sleepTimeout()));
}

void applyLanguages(engine::World& world, const SceneSettings& s) {
    if (!s.languages && s.strings.empty()) return;  // the package stays out of reports that do not use it
    auto& manager = sdk::LanguageManager::instance(world);
    // The list goes in before the texts. Without one, the manager's languages stay as they are and
    // the texts are still set.
    if (s.languages) {
        std::vector<sdk::Language> list;
        for (const LanguageSetting& l : *s.languages) list.push_back({l.code, l.name});
        manager.setAvailableLanguages(std::move(list));
    }
    for (const StringSetting& row : s.strings)
        for (const auto& [code, text] : row.texts) manager.setText(row.key, code, text);
}

}  // namespace

// Only stores the choice, replacing the previous one whole; nothing in the world changes until
// applySettings.
void chooseSettings(engine::World& world, const ChosenSettings& chosen) {
    world.service<PlayerChoice>().chosen = chosen;
}

void applySettings(engine::World& world, const SceneSettings& s) {
    const ChosenSettings& chosen = world.service<PlayerChoice>().chosen;
    // The fixed step and the seed can be overridden by the player; the time scale, layer names and
    // languages come from the scene alone.
    world.time().setFixedDeltaTime(chosen.fixedDeltaTime.value_or(s.fixedDeltaTime));
    world.time().setTimeScale(s.timeScale);
    fsm::runtime(world).seed(chosen.seed.value_or(s.seed));
    for (const auto& [index, layerName] : s.layers) engine::layers(world).setLayerName(index, layerName);
    applyDevice(world, chosen.device, s);
    applyLanguages(world, s);
}

// Built from the table, so a new row is accepted by the key check without another list to update.
std::vector<std::string> settingNames() {
    std::vector<std::string> keys;
    for (const Setting& row : kSettings) keys.emplace_back(row.key);
    return keys;
}

void readSettings(LoadContext& ctx, const Cursor& c, SceneSettings& s) {
    if (!ctx.diag.wantObject(c, "\"settings\"")) return;
    ctx.diag.checkKeys(c, settingNames(), "\"settings\"");
    // Goes by the table's order, not the file's, so "strings" may stand before "languages" in the
    // scene. A missing setting keeps the value already in s.
    for (const Setting& row : kSettings)
        if (const Cursor x = c[row.key]) row.read(ctx, x, s);
}

}  // namespace scene
