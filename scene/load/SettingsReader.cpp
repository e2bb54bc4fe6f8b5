#include "scene/load/SettingsReader.h"

#include <cctype>

#include "engine/Layers.h"
#include "fsm/Registry.h"

namespace scene {

namespace {

using SettingReader = void (*)(LoadContext& ctx, const Cursor& x, SceneSettings& s);

struct Setting {
    const char* key;
    SettingReader read;
};

constexpr int kLastLayer = engine::Layers::kCount - 1;

void readFixedDeltaTime(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!floatOf(*x, s.fixedDeltaTime) || s.fixedDeltaTime <= 0)
        ctx.diag.error(x, "settings fixedDeltaTime: expected a number of seconds greater than 0, got " + jsonKind(*x));
}

void readTimeScale(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!floatOf(*x, s.timeScale) || s.timeScale < 0)
        ctx.diag.error(x, "settings timeScale: expected a number of 0 or more, got " + jsonKind(*x));
}

void readSeed(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (x->is_number_unsigned() && x->get<std::uint64_t>() <= 0xFFFFFFFFull)
        s.seed = static_cast<std::uint32_t>(x->get<std::uint64_t>());
    else if (x->is_number_integer() && x->get<std::int64_t>() >= 0 && x->get<std::int64_t>() <= 0xFFFFFFFFll)
        s.seed = static_cast<std::uint32_t>(x->get<std::int64_t>());
    else ctx.diag.error(x, "settings seed: expected an integer from 0 to 4294967295, got " + jsonKind(*x));
}

// { "8": "Player", ... }: the key is the layer number.
void readLayers(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantObject(x, "settings layers")) return;
    ctx.layers.clear();
    x.forMembers([&](const Cursor& m) {
        const std::string& key = m.key();
        int index = -1;
        if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), ::isdigit)) index = std::stoi(key);
        if (index < 0 || index > kLastLayer) {
            ctx.diag.error(m,
                           "layer " + quote(key) + ": expected a layer number from 0 to " + std::to_string(kLastLayer) +
                               " as the key",
                           true);
            return;
        }
        std::string n;
        if (ctx.diag.string(m, n, "layer " + key)) ctx.layers.emplace_back(index, n);
    });
    s.layers = ctx.layers;
}

// One load's outcome: { "outcome": "closes", "latency": 0.5, "seconds": 5, "closeAfter": 1,
// "code": 0, "error": "" }; only "outcome" is required.
void readAdOutcome(LoadContext& ctx, const Cursor& o, std::vector<sdk::ads::AdOutcome>& out) {
    if (!ctx.diag.wantObject(o, "an ad outcome")) return;
    ctx.diag.checkKeys(o, {"outcome", "latency", "seconds", "closeAfter", "code", "error"}, "an ad outcome");
    sdk::ads::AdOutcome outcome;
    std::vector<std::string> kinds;
    for (const auto& [name, kind] : sdk::ads::outcomeKinds()) kinds.emplace_back(name);
    const Cursor k = o["outcome"];
    std::string kindName;
    if (!ctx.diag.present(k, o, "ad outcome: expected an \"outcome\" (" + joinNames(kinds) + ")") ||
        !ctx.diag.string(k, kindName, "ad outcome"))
        return;
    bool known = false;
    for (const auto& [name, kind] : sdk::ads::outcomeKinds())
        if (kindName == name) {
            outcome.kind = kind;
            known = true;
        }
    if (!known) {
        ctx.diag.error(k, "unknown ad outcome " + quote(kindName) + didYouMean(fsm::nearestName(kindName, kinds)) +
                              " (expected one of: " + joinNames(kinds) + ")");
        return;
    }
    for (auto [key, target] : {std::pair<const char*, double*>{"latency", &outcome.latency},
                               {"seconds", &outcome.seconds},
                               {"closeAfter", &outcome.closeAfter}}) {
        const Cursor x = o[key];
        if (!x) continue;
        const double v = x->is_number() ? x->get<double>() : -1;
        if (!(v >= 0) || v > 1e9) {
            ctx.diag.error(x, std::string("ad outcome ") + key + ": expected a number of seconds from 0 to 1e9, got " +
                                  jsonKind(*x));
            return;
        }
        *target = v;
    }
    if (const Cursor c = o["code"]; c && !int32Of(*c, outcome.code)) {
        ctx.diag.error(c, "ad outcome code: expected an integer, got " + jsonKind(*c));
        return;
    }
    if (const Cursor e = o["error"]; e && !ctx.diag.string(e, outcome.error, "ad outcome error")) return;
    out.push_back(std::move(outcome));
}

// { "interstitial": [outcome, ...], "rewarded": [...] }: each load of a format takes the next.
void readAds(LoadContext& ctx, const Cursor& x, SceneSettings& s) {
    if (!ctx.diag.wantObject(x, "settings ads")) return;
    ctx.diag.checkKeys(x, {"interstitial", "rewarded"}, "settings ads");
    SceneSettings::AdScript script;
    for (auto [key, list] : {std::pair<const char*, std::vector<sdk::ads::AdOutcome>*>{"interstitial", &script.interstitial},
                             {"rewarded", &script.rewarded}}) {
        const Cursor l = x[key];
        if (!l || !ctx.diag.wantArray(l, std::string("settings ads ") + key)) continue;
        for (std::size_t i = 0; i < l.size(); ++i) readAdOutcome(ctx, l.at(i), *list);
    }
    s.ads = std::move(script);
}

// Every setting, in the order "expected one of" lists them and they are read.
const Setting kSettings[] = {
    {"fixedDeltaTime", readFixedDeltaTime},
    {"timeScale", readTimeScale},
    {"seed", readSeed},
    {"layers", readLayers},
    {"ads", readAds},
};

}  // namespace

void readSettings(LoadContext& ctx, const Cursor& c, SceneSettings& s) {
    if (!ctx.diag.wantObject(c, "\"settings\"")) return;
    std::vector<std::string> keys;
    for (const Setting& row : kSettings) keys.emplace_back(row.key);
    ctx.diag.checkKeys(c, keys, "\"settings\"");
    for (const Setting& row : kSettings)
        if (const Cursor x = c[row.key]) row.read(ctx, x, s);
}

}  // namespace scene
