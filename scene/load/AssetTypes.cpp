/*
 * Decides which kinds of asset an entry can declare, turns an entry's members into a new asset,
 * and finds loaded assets by name. A type name is looked up in one table, whose row gives the
 * members allowed and the function to call. That function takes its data through AssetInput and
 * hands back an asset the caller then owns, or null once it has reported an error. Two rows have
 * no function, so a caller must test the pointer before using it.
 */
#include "scene/load/AssetTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AnimationCurve.h"
#include "scene/load/Members.h"
#include "scene/load/PresentationAssets.h"

namespace scene {

namespace {

std::unique_ptr<engine::Asset> readPlain(AssetInput& in) { return std::make_unique<engine::Asset>(in.name()); }

std::unique_ptr<engine::Asset> readSprite(AssetInput& in) { return std::make_unique<engine::Sprite>(in.name()); }

// A tangent: a number (beyond the float range it is infinite), or "inf" / "-inf" for a step.
bool tangentOf(const nlohmann::json& j, float& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s != "inf" && s != "-inf") return false;
        out = s == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return true;
    }
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (std::isnan(d)) return false;
    // The range is tested before the cast, because converting a double outside the float range is
    // undefined in C++. A tangent of 1e39 becomes infinity and -1e39 becomes -infinity, the same
    // values that "inf" and "-inf" give.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        out = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else out = static_cast<float>(d);
    return true;
}

// "keys": [[time, value, inTangent, outTangent], ...]; left out, the curve has no keys.
std::unique_ptr<engine::Asset> readAnimationCurve(AssetInput& in) {
    std::vector<engine::Keyframe> keys;
    if (const nlohmann::json* list = in.member("keys")) {
        if (!list->is_array()) {
            in.error("keys", "expected an array of keys [time, value, inTangent, outTangent]");
            return nullptr;
        }
        // A bad key does not end the loop: faults in keys 1 and 3 give two errors in one load,
        // each with its index. The keys that did fit are then thrown away, so a curve is never
        // built with gaps.
        bool ok = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& k = (*list)[i];
            engine::Keyframe key;
            const bool fits = k.is_array() && k.size() == 4 && floatOf(k[0], key.time) && floatOf(k[1], key.value) &&
                              tangentOf(k[2], key.inTangent) && tangentOf(k[3], key.outTangent);
            if (!fits) {
                in.error("keys",
                         "expected a key [time, value, inTangent, outTangent] of 4 numbers (tangents may be \"inf\" or "
                         "\"-inf\" for a step)",
                         static_cast<long>(i));
                ok = false;
                continue;
            }
            keys.push_back(key);
        }
        if (!ok) return nullptr;
    }
    return std::make_unique<engine::AnimationCurve>(in.name(), std::move(keys));
}

// Keeps the order of the list and drops exact matches; a name in `left` that the list lacks has no
// effect.
members::List without(const members::List& list, std::initializer_list<std::string_view> left) {
    members::List out;
    for (const std::string& m : list)
        if (std::find(left.begin(), left.end(), m) == left.end()) out.push_back(m);
    return out;
}

}  // namespace

const std::vector<AssetType>& assetTypes() {
    // Built on the first call and kept until the program ends, so the row pointers findAssetType()
    // returns stay valid.
    static const std::vector<AssetType> types = {
        {"Asset", {}, &readPlain},
        {"Sprite", {}, &readSprite},
        {"AnimationCurve", {"keys"}, &readAnimationCurve},
        {"Gradient", {"colorKeys", "alphaKeys"}, &readGradient},
        {"SpriteAtlas", {"sprites"}, &readSpriteAtlas},
        {"AudioClip", {"length"}, &readAudioClip},
        {"AnimatorController", {"layers", "triggers", "transitions"}, &readAnimatorController},
        // An object's members but its name (the asset's) and surviveSceneLoad (a template is never loaded).
        {kTemplateAssetType, without(members::kObject, {"name", "surviveSceneLoad"}), nullptr},
        // A machine's members but its name (the asset's) and enabled (each use says that).
        {kMachineAssetType, without(members::kMachine, {"name", "enabled"}), nullptr},
    };
    return types;
}

const AssetType* findAssetType(std::string_view name) {
    for (const AssetType& t : assetTypes())
        if (name == t.name) return &t;
    return nullptr;
}

// Among assets of the same name the first in the list wins. The list keeps ownership, so the
// pointer must not be used after replace() or after a released list is destroyed.
engine::Asset* SceneAssets::find(std::string_view name) const {
    for (const auto& a : assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

SceneAssets& sceneAssets(engine::World& world) { return world.service<SceneAssets>(); }

}  // namespace scene
