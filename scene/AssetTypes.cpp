#include "scene/AssetTypes.h"

namespace scene {

namespace {

std::unique_ptr<engine::Asset> readPlain(AssetInput& in) { return std::make_unique<engine::Asset>(in.name()); }

std::unique_ptr<engine::Asset> readSprite(AssetInput& in) { return std::make_unique<engine::Sprite>(in.name()); }

}  // namespace

const std::vector<AssetType>& assetTypes() {
    static const std::vector<AssetType> types = {
        {"Asset", {}, &readPlain},
        {"Sprite", {}, &readSprite},
    };
    return types;
}

const AssetType* findAssetType(std::string_view name) {
    for (const AssetType& t : assetTypes())
        if (name == t.name) return &t;
    return nullptr;
}

engine::Asset* SceneAssets::find(std::string_view name) const {
    for (const auto& a : assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

SceneAssets& sceneAssets(engine::World& world) { return world.service<SceneAssets>(); }

}  // namespace scene
