/*
 * Maps asset type names to the members an entry may have and the function that reads it, and finds
 * assets a world already holds. A reader gets one entry through AssetInput and returns an engine
 * object, or reports an error and returns null.
 */
#include "scene/AssetTypes.h"

#include <algorithm>

#include "engine/AnimationCurve.h"

namespace scene {

namespace {

std::unique_ptr<engine::Asset> readPlain(AssetInput& in) { return std::make_unique<engine::Asset>(in.name()); }

std::unique_ptr<engine::Asset> readSprite(AssetInput& in) { return std::make_unique<engine::Sprite>(in.name()); }

// "keys": [[time, value, inTangent, outTangent], ...]; left out, the curve has no keys.
std::unique_ptr<engine::Asset> readAnimationCurve(AssetInput& in) {
    std::vector<engine::Keyframe> keys;
    if (const nlohmann::json* list = in.member("keys")) {
        if (!list->is_array()) {
            in.error("keys", "expected an array of keys [time, value, inTangent, outTangent]");
            return nullptr;
        }
        // A bad key does not end the loop, so each one is reported with its own index before the
        // curve is refused.
        bool ok = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& k = (*list)[i];
            // The size test must come before the indexing below: on a const array an index past
            // the end is undefined behaviour.
            const bool fits = k.is_array() && k.size() == 4 &&
                              std::all_of(k.begin(), k.end(), [](const nlohmann::json& n) { return n.is_number(); });
            if (!fits) {
                in.error("keys", "expected a key [time, value, inTangent, outTangent] of 4 numbers", static_cast<long>(i));
                ok = false;
                continue;
            }
            keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
        }
        if (!ok) return nullptr;
    }
    return std::make_unique<engine::AnimationCurve>(in.name(), std::move(keys));
}

}  // namespace

const std::vector<AssetType>& assetTypes() {
    // Built on the first call and const from then on, so pointers from findAssetType stay valid
    // until the program ends.
    static const std::vector<AssetType> types = {
        {"Asset", {}, &readPlain},
        {"Sprite", {}, &readSprite},
        {"AnimationCurve", {"keys"}, &readAnimationCurve},
    };
    return types;
}

const AssetType* findAssetType(std::string_view name) {
    for (const AssetType& t : assetTypes())
        if (name == t.name) return &t;
    return nullptr;
}

engine::Asset* SceneAssets::find(std::string_view name) const {
    // The first match wins; the asset stays owned by assets_.
    for (const auto& a : assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

SceneAssets& sceneAssets(engine::World& world) { return world.service<SceneAssets>(); }

}  // namespace scene
