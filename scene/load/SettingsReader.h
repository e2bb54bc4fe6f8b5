#pragma once
// The "settings" section, one row per setting in the table of SettingsReader.cpp. A new setting
// is a member of SceneSettings, one row and one reader.
#include "scene/load/LoadContext.h"
#include "scene/load/SceneSettings.h"

namespace scene {

// The settings' keys, in the table's order.
std::vector<std::string> settingNames();
void readSettings(LoadContext& ctx, const Cursor& c, SceneSettings& s);
// Puts the settings (under the player's choice, chooseSettings) into the world, before the
// scene's objects are built: the time settings, the seed, layer names, the device, languages.
void applySettings(engine::World& world, const SceneSettings& s);

}  // namespace scene
