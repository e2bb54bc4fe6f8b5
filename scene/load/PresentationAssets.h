#pragma once
// Readers of the presentation asset kinds: colour gradients, sprite atlases, audio clips and
// animator controllers (see docs/scene-format.md, Assets).
#include <memory>

#include "engine/Asset.h"
#include "scene/load/AssetTypes.h"

namespace scene {

std::unique_ptr<engine::Asset> readGradient(AssetInput& in);
std::unique_ptr<engine::Asset> readSpriteAtlas(AssetInput& in);
std::unique_ptr<engine::Asset> readAudioClip(AssetInput& in);
std::unique_ptr<engine::Asset> readAnimatorController(AssetInput& in);

}  // namespace scene
