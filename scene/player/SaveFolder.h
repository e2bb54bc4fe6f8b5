#pragma once
// Where a run keeps its saved data: the folder --save-dir names, or a fresh temporary folder that
// is removed when the run ends, so two runs of a scene start from the same (empty) save.
#include <string>
#include <vector>

#include "engine/World.h"
#include "scene/player/Replay.h"

namespace player {

class SaveFolder {
public:
    SaveFolder() = default;
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // Opens the world's save cache on `requested`, or on a fresh temporary folder when it is empty.
    // Before that, `found` (when given) gets the files the folder holds, and the files of `start`
    // (a replay's) are written into it. Returns the empty text, or why the folder cannot be used.
    std::string open(engine::World& world, const std::string& requested, std::vector<SavedFile>* found = nullptr,
                     const std::vector<SavedFile>* start = nullptr);
    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }

private:
    std::string path_;
    bool temporary_ = false;
};

}  // namespace player
