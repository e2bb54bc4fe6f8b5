#pragma once
// A file system in memory that knows what a power cut keeps: file data becomes durable on fsync of
// the file, names (creations, renames, removals) on fsync of their folder. crash() drops everything
// that was not durable, as a machine losing power would, so tests can see whether a commit relies
// on an order of writes the disk does not promise.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/FileLayer.h"

namespace testing_support {

class MemoryFiles : public sdk::FileLayer {
public:
    int openForWrite(const std::string& path, int& fd) override;
    int write(int fd, std::string_view data, std::size_t& written) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int fsyncFolder(const std::string& folder) override;
    int readFile(const std::string& path, std::string& out, std::size_t maxBytes) override;
    int listFolder(const std::string& folder, std::vector<std::string>& names) override;
    int remove(const std::string& path) override;
    int makeFolders(const std::string& folder) override;
    bool exists(const std::string& path) override;

    // Sets a file's content and makes it and its name durable (a file that was there before).
    void put(const std::string& path, const std::string& content);
    // What a reader sees now, or nothing.
    const std::string* content(const std::string& path) const;
    // Power cut: only durable names and data stay; open descriptors are gone.
    void crash();
    int openDescriptors() const { return static_cast<int>(fds_.size()); }

private:
    struct Inode {
        std::string data;
        std::string durable;
    };
    using Names = std::map<std::string, std::shared_ptr<Inode>>;
    Names names_;         // what readers see
    Names durableNames_;  // what a power cut keeps
    std::set<std::string> folders_;
    std::map<int, std::shared_ptr<Inode>> fds_;
    int nextFd_ = 3;
};

}  // namespace testing_support
