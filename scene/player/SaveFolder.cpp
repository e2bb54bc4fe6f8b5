/*
 * Prepares the folder a run saves into, then opens the world's save cache on it. SaveFolder::open
 * settles the path, lists what the folder holds, writes the starting files and opens the cache
 * last, so that the cache meets the finished content. A step that fails ends the call with its
 * reason as text. The destructor goes by the path and flag that open left behind.
 */
#include "scene/player/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "sdk/SaveData.h"

namespace player {

SaveFolder::~SaveFolder() {
    if (!temporary_ || path_.empty()) return;
    std::error_code ec;
    // With an error code the removal reports failure there instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

namespace {

constexpr std::size_t kMaxFoundFiles = 256;
constexpr std::uintmax_t kMaxFoundBytes = std::uintmax_t{16} << 20;

// The regular files of the folder, by name; "" or why they cannot be read.
std::string listFiles(const std::string& folder, std::vector<SavedFile>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // The 256th file still passes and the 257th fails; folders and links were skipped above
        // and do not count. The size is checked before the content is read into memory.
        if (out.size() == kMaxFoundFiles || it->file_size(ec) > kMaxFoundBytes)
            return "the save folder \"" + folder + "\" holds more than a replay keeps (" +
                   std::to_string(kMaxFoundFiles) + " files of at most 16 MiB)";
        std::string content;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return "cannot read \"" + it->path().string() + "\": " + sdk::errorText(errno);
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        out.push_back({it->path().filename().string(), std::move(content)});
    }
    if (ec) return "cannot read the save folder \"" + folder + "\": " + ec.message();
    // Directory order is unspecified, so sorting makes the list the same for the same files.
    std::sort(out.begin(), out.end(), [](const SavedFile& a, const SavedFile& b) { return a.name < b.name; });
    return {};
}

// Writes the files into the folder, each a plain name in it; a link there is not followed.
std::string writeFiles(const std::string& folder, const std::vector<SavedFile>& files) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create the save folder \"" + folder + "\": " + ec.message();
    for (const SavedFile& f : files) {
        if (!unusableSaveName(f.name).empty()) return "the save file \"" + f.name + "\" is not a plain file name";
        const std::string path = (std::filesystem::path(folder) / f.name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return "cannot write \"" + path + "\": " + sdk::errorText(errno);
        std::size_t done = 0;
        // One write may take fewer bytes than asked, so the loop goes on from what is done.
        while (done < f.content.size()) {
            const ssize_t n = ::write(fd, f.content.data() + done, f.content.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Taken before close, which may change errno.
        const int err = done == f.content.size() ? 0 : errno;
        if (::close(fd) != 0 || err) return "cannot write \"" + path + "\": " + sdk::errorText(err ? err : errno);
    }
    return {};
}

}  // namespace

std::string SaveFolder::open(engine::World& world, const std::string& requested, std::vector<SavedFile>* found,
                             const std::vector<SavedFile>* start) {
    if (requested.empty()) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "play-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return "cannot create a temporary save folder in \"" + base.string() + "\": " + sdk::errorText(errno);
        // Set only once mkdtemp has made the folder and filled in the pattern, so the destructor
        // has nothing to remove after a failure.
        path_ = pattern;
        temporary_ = true;
    } else {
        path_ = requested;
    }
    if (found)
        if (std::string err = listFiles(path_, *found); !err.empty()) return err;
    // Comes after the listing, so `found` shows the folder as it was. Files of the same name are
    // replaced; others stay.
    if (start)
        if (std::string err = writeFiles(path_, *start); !err.empty()) return err;
    return sdk::SaveData::of(world).open(path_);
}

}  // namespace player
