#include "scene/load/SettingsReader.h"

#include <cctype>

#include "engine/Layers.h"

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

// Every setting, in the order "expected one of" lists them and they are read.
const Setting kSettings[] = {
    {"fixedDeltaTime", readFixedDeltaTime},
    {"timeScale", readTimeScale},
    {"seed", readSeed},
    {"layers", readLayers},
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
