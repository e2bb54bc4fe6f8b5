/*
 * Points the world's save cache at a folder and, when that folder was made here, deletes it with
 * its contents on destruction.
 */
#include "scene/player/SaveFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "sdk/SaveData.h"

namespace player {

SaveFolder::~SaveFolder() {
    if (!temporary_ || path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string SaveFolder::open(engine::World& world, const std::string& requested) {
    if (requested.empty()) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "play-save-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so the path is taken, and marked for
        // removal, only once it succeeds.
        if (!::mkdtemp(pattern.data()))
            return "cannot create a temporary save folder in \"" + base.string() + "\": " + sdk::errorText(errno);
        path_ = pattern;
        temporary_ = true;
    } else {
        path_ = requested;
    }
    return sdk::SaveData::of(world).open(path_);
}

}  // namespace player
