/*
 * Routes the scene's operation and the application events to one commit, looking the save data up
 * from the world each time and keeping no state.
 */
#include "game/scripts/SaveFile.h"

#include "sdk/SaveData.h"

namespace game {

void SaveFile::operations(fsm::Operations<SaveFile>& ops) { ops.add("Save", &SaveFile::Save); }

void SaveFile::Save() { sdk::SaveData::of(world()).storeCachedFile(); }

void SaveFile::onApplicationPause(bool /*paused*/) { Save(); }
void SaveFile::onApplicationFocus(bool /*focused*/) { Save(); }
void SaveFile::onApplicationQuit() { Save(); }

}  // namespace game
