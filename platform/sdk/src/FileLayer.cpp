#include "sdk/FileLayer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace sdk {

namespace {

// A folder's entries carry 64-bit positions on most file systems (ext4 hands out hashes): with a
// 32-bit off_t, readdir fails with EOVERFLOW. The build asks for large-file offsets everywhere.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64: readdir fails on 64-bit folder positions");

// 0 for a regular file, EISDIR for a folder, kNotRegularFile for anything else.
int regularOnly(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

class SystemFileLayer : public FileLayer {
public:
    // An existing file is emptied at once, so a caller that must keep the old contents writes
    // under another name and renames.
    int openForWrite(const std::string& path, int& fd) override {
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? errno : 0;
    }

    // Makes one successful call at most, which may take only part of the data: of 10 bytes perhaps
    // 4. The caller loops with the rest.
    int write(int fd, std::string_view data, std::size_t& written) override {
        written = 0;
        ssize_t n;
        do {
            n = ::write(fd, data.data(), data.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        written = static_cast<std::size_t>(n);
        return 0;
    }

    int fsync(int fd) override { return ::fsync(fd) != 0 ? errno : 0; }

    // Not retried on EINTR: on Linux the descriptor is released either way, and a retry could close
    // a descriptor another part of the program has just been given.
    int close(int fd) override { return ::close(fd) != 0 ? errno : 0; }

    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
    }

    // Syncing a file does not cover its name in the folder, so a rename needs this to survive a
    // power cut.
    int fsyncFolder(const std::string& folder) override {
        int fd;
        do {
            fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        // Read before close, which may overwrite errno.
        const int err = ::fsync(fd) != 0 ? errno : 0;
        ::close(fd);
        return err;
    }

    int readFile(const std::string& path, std::string& out, std::size_t maxBytes) override {
        out.clear();
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return errno;
        if (const int kind = regularOnly(st)) return kind;
        int fd;
        do {
            // Not waiting, should a pipe have taken the name since.
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        int err = ::fstat(fd, &st) != 0 ? errno : regularOnly(st);
        if (!err && static_cast<std::uint64_t>(st.st_size) > maxBytes) err = EFBIG;
        char buf[16384];
        while (!err) {
            const ssize_t n = ::read(fd, buf, std::min<std::size_t>(sizeof buf, maxBytes + 1 - out.size()));
            if (n < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            if (n == 0) break;
            out.append(buf, static_cast<std::size_t>(n));
            if (out.size() > maxBytes) err = EFBIG;  // it grew while read
        }
        ::close(fd);
        if (err) out.clear();
        return err;
    }

    int listFolder(const std::string& folder, std::vector<std::string>& names) override {
        names.clear();
        DIR* d = ::opendir(folder.c_str());
        if (!d) return errno;
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        while (const dirent* e = ::readdir(d)) {
            const std::string_view n = e->d_name;
            if (n != "." && n != "..") names.emplace_back(n);
        }
        const int err = errno;
        ::closedir(d);
        return err;
    }

    int remove(const std::string& path) override { return ::unlink(path.c_str()) != 0 ? errno : 0; }

    int makeFolders(const std::string& folder) override {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return ec.value();
        // Confirms that the path now leads to a folder and not to a file of that name.
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) return errno;
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    }

    // lstat does not follow links, so a dangling link still counts as a taken name. Any failure
    // reads as absent.
    bool exists(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
};

}  // namespace

FileLayer& systemFileLayer() {
    static SystemFileLayer layer;
    return layer;
}

std::string errorText(int error) {
    return error == kNotRegularFile ? "not a regular file" : std::generic_category().message(error);
}

// Adds a slash only where needed: "a" and "a/" with "b" both give "a/b", and an empty folder gives
// "b".
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string p(folder);
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

}  // namespace sdk
