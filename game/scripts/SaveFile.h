#pragma once
// Makes sure the player's saved data reaches storage whenever the app may be suspended or closed:
// commits the save-data package's cached default file on pause and resume, on focus lost and
// gained, and on quit, whatever the event says, so one trip to the background can commit more than
// once. Save() commits on demand from the scene. The data itself is written into the cache by
// others (the save-key actions); this component only commits it.
#include "engine/SceneObject.h"
#include "fsm/Registry.h"

namespace game {

class SaveFile : public engine::Component {
public:
    static constexpr const char* kTypeName = "SaveFile";
    const char* typeName() const override { return kTypeName; }

    SaveFile() { setFramePhases(0); }  // no per-frame work

    // Commits the cache now.
    void Save();

    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

    static void operations(fsm::Operations<SaveFile>& ops);
};

}  // namespace game
