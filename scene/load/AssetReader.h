#pragma once
// The "assets" section: each entry's kind comes from the table in scene/load/AssetTypes.h.
#include "scene/load/LoadContext.h"

namespace scene {

void readAssets(LoadContext& ctx, const Cursor& list);
// An asset named by a string value; false after reporting when there is none of that name.
bool resolveAsset(LoadContext& ctx, const Cursor& at, const std::string& name, engine::Object*& out,
                  const std::string& what);

}  // namespace scene
