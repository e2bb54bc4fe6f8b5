#pragma once
// The few file operations the save-data package makes, behind one interface, so tests can fail any
// of them (ENOSPC, EIO...) or stop after one as a crash would. Every operation returns an error
// number as errno gives it, 0 for success.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// What readFile gives for a file that is neither regular nor a folder (no errno is negative).
inline constexpr int kNotRegularFile = -1;

class FileLayer {
public:
    virtual ~FileLayer() = default;

    // Creates `path` or truncates it, for writing; `fd` receives the descriptor.
    virtual int openForWrite(const std::string& path, int& fd) = 0;
    // Writes some of `data`; `written` receives how much (a short write is no error).
    virtual int write(int fd, std::string_view data, std::size_t& written) = 0;
    virtual int fsync(int fd) = 0;
    // The descriptor is gone afterwards, whatever the result.
    virtual int close(int fd) = 0;
    // Replaces `to` with `from` in one step.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Makes the folder's entries (a rename into it) durable.
    virtual int fsyncFolder(const std::string& folder) = 0;

    // The whole of a regular file: ENOENT when it does not exist, EISDIR for a folder,
    // kNotRegularFile for a pipe, a device or a socket (looked at, never opened to wait), EFBIG when
    // it holds more than `maxBytes` (no more than `maxBytes` + 1 bytes are ever read).
    virtual int readFile(const std::string& path, std::string& out, std::size_t maxBytes) = 0;
    // Names of the folder's entries (no "." or "..").
    virtual int listFolder(const std::string& folder, std::vector<std::string>& names) = 0;
    virtual int remove(const std::string& path) = 0;
    // Creates the folder and its parents; an existing folder is no error.
    virtual int makeFolders(const std::string& folder) = 0;
    virtual bool exists(const std::string& path) = 0;
};

// The real file system (POSIX calls).
FileLayer& systemFileLayer();

// The system's own text for an error number ("No space left on device"); "not a regular file" for
// kNotRegularFile.
std::string errorText(int error);

// `folder` + "/" + `name`.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace sdk
