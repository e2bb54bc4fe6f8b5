/*
 * Models files as shared inodes reached through two name tables, one for what readers see and one
 * for what survives a crash. Each inode likewise holds current and durable bytes, so syncing a
 * file and syncing its folder are separate steps, and new content under a new name needs both.
 * Calls return 0 or an errno value.
 */
#include "support/MemoryFiles.h"

#include <cerrno>

namespace testing_support {

namespace {
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

int MemoryFiles::openForWrite(const std::string& path, int& fd) {
    if (!folders_.count(folderOf(path))) return ENOENT;
    auto& inode = names_[path];
    if (!inode) inode = std::make_shared<Inode>();
    // Only the current bytes are cleared. If "old" was durable and "new" is written without fsync,
    // a crash brings "old" back.
    inode->data.clear();
    // Numbers are not reused, so a closed descriptor keeps giving EBADF.
    fd = nextFd_++;
    fds_[fd] = inode;
    return 0;
}

int MemoryFiles::write(int fd, std::string_view data, std::size_t& written) {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return EBADF;
    it->second->data.append(data);
    written = data.size();
    return 0;
}

int MemoryFiles::fsync(int fd) {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return EBADF;
    it->second->durable = it->second->data;
    return 0;
}

int MemoryFiles::close(int fd) { return fds_.erase(fd) ? 0 : EBADF; }

int MemoryFiles::rename(const std::string& from, const std::string& to) {
    auto it = names_.find(from);
    if (it == names_.end()) return ENOENT;
    // Moves the name only: the inode and open descriptors on it carry on, and durableNames_ keeps
    // the former layout until fsyncFolder.
    names_[to] = it->second;
    names_.erase(from);
    return 0;
}

int MemoryFiles::fsyncFolder(const std::string& folder) {
    if (!folders_.count(folder)) return ENOENT;
    // The folder's durable names are dropped before the current ones are copied, otherwise removed
    // or renamed files would reappear after a crash.
    for (auto it = durableNames_.begin(); it != durableNames_.end();)
        it = folderOf(it->first) == folder ? durableNames_.erase(it) : std::next(it);
    for (const auto& [name, inode] : names_)
        if (folderOf(name) == folder) durableNames_[name] = inode;
    return 0;
}

int MemoryFiles::readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    auto it = names_.find(path);
    if (it == names_.end()) return ENOENT;
    if (it->second->data.size() > maxBytes) return EFBIG;
    out = it->second->data;
    return 0;
}

int MemoryFiles::listFolder(const std::string& folder, std::vector<std::string>& names) {
    if (!folders_.count(folder)) return ENOENT;
    names.clear();
    for (const auto& [name, inode] : names_)
        if (folderOf(name) == folder) names.push_back(name.substr(folder.size() + 1));
    return 0;
}

int MemoryFiles::remove(const std::string& path) { return names_.erase(path) ? 0 : ENOENT; }

int MemoryFiles::makeFolders(const std::string& folder) {
    folders_.insert(folder);
    return 0;
}

bool MemoryFiles::exists(const std::string& path) { return names_.count(path) || folders_.count(path); }

void MemoryFiles::put(const std::string& path, const std::string& content) {
    folders_.insert(folderOf(path));
    auto inode = std::make_shared<Inode>();
    inode->data = inode->durable = content;
    names_[path] = inode;
    durableNames_[path] = inode;
}

const std::string* MemoryFiles::content(const std::string& path) const {
    auto it = names_.find(path);
    return it == names_.end() ? nullptr : &it->second->data;
}

void MemoryFiles::crash() {
    fds_.clear();
    names_ = durableNames_;
    // A file whose name was synced but whose data never was comes back empty.
    for (auto& [name, inode] : names_) inode->data = inode->durable;
}

}  // namespace testing_support
