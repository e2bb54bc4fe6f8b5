#pragma once
// Assets: engine objects that live outside the scene graph (sprites and plain named assets; more
// kinds join as the game needs them). Scenes refer to them by name.
#include <string>

#include "engine/Object.h"

namespace engine {

class Asset : public Object {
public:
    explicit Asset(std::string name) { setName(std::move(name)); }
    virtual const char* assetType() const { return "Asset"; }
};

class Sprite : public Asset {
public:
    using Asset::Asset;
    const char* assetType() const override { return "Sprite"; }
};

}  // namespace engine
