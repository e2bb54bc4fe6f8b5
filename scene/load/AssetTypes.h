#pragma once
// The asset kinds a scene file can declare under "assets", in one table. Adding a kind is one
// function that reads the entry's own members into a new asset, plus one line in assetTypes().
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"
#include "engine/World.h"
#include "scene/load/JsonCursor.h"  // floatOf

namespace scene {

// What a reader sees of one asset entry: its members other than "name" and "type", and a way to
// report what is wrong with them (the loader adds file, line, column and path).
class AssetInput {
public:
    virtual ~AssetInput() = default;
    virtual const std::string& name() const = 0;
    // The member of that name, or nullptr when the entry leaves it out.
    virtual const nlohmann::json* member(std::string_view key) const = 0;
    // An error at that member (or at the entry when `key` is empty); `index` points into an array.
    virtual void error(std::string_view key, std::string message, long index = -1) = 0;
};

struct AssetType {
    const char* name;
    // Members the kind reads, besides "name" and "type"; anything else is an unknown member.
    std::vector<std::string> members;
    // A new asset, or nullptr after reporting what was wrong. Null for a stored template, which
    // is an object tree that the object readers read (scene/load/ObjectReader.h), and for a
    // machine definition, which the machine reader reads.
    std::unique_ptr<engine::Asset> (*read)(AssetInput& in);
};

// The kind of a stored template: an object kept outside the scene that pools and other copies are
// made from. Its entry is an object entry ("name" and the object members) with this "type".
inline constexpr const char* kTemplateAssetType = "Template";

// The kind of a machine definition: a machine entry ("name" and the machine members) that objects'
// machine entries use by name ({ "use": "Guard" }); see scene/load/MachineReader.h.
inline constexpr const char* kMachineAssetType = "Machine";

// Every asset kind, in the order "did you mean" hints consider them.
const std::vector<AssetType>& assetTypes();
const AssetType* findAssetType(std::string_view name);

// The assets of the loaded scene. They belong to the world and are replaced when the next scene
// loads (references to the old ones then test as missing).
class SceneAssets : public engine::WorldService {
public:
    explicit SceneAssets(engine::World&) {}
    void replace(std::vector<std::unique_ptr<engine::Asset>> assets) { assets_ = std::move(assets); }
    std::vector<std::unique_ptr<engine::Asset>> release() { return std::exchange(assets_, {}); }
    const std::vector<std::unique_ptr<engine::Asset>>& all() const { return assets_; }
    engine::Asset* find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<engine::Asset>> assets_;
};

SceneAssets& sceneAssets(engine::World& world);

}  // namespace scene
