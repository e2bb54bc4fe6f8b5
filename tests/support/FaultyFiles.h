#pragma once
// Wraps a file layer to fail one step of a commit with an error number, or to stop dead after one
// (a crash: nothing reaches the files afterwards). A failed fsync behaves as Linux does after a
// write-back error: the error is reported once, and a later fsync of the same descriptor reports
// success although the data never reached the disk.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/FileLayer.h"
#include "sdk/SaveData.h"

namespace testing_support {

class FaultyFiles : public sdk::FileLayer {
public:
    explicit FaultyFiles(sdk::FileLayer& base) : base_(base) {}

    // The `nth` call (from 1, counted from now) of `step` fails with `error` and does nothing.
    void failAt(sdk::CommitStep step, int error, int nth = 1) { fail_ = Arm{step, nth + calls_[idx(step)], error}; }
    // Everything after the `nth` call of `step` (counted from now) does nothing and fails.
    void crashAfter(sdk::CommitStep step, int nth = 1) { crash_ = Arm{step, nth + calls_[idx(step)], 0}; }
    // Writes take at most this many bytes per call, so a commit needs several.
    void limitWrites(std::size_t bytes) { writeLimit_ = bytes; }
    void clear() {
        fail_.reset();
        crash_.reset();
        dead_ = false;
    }

    bool crashed() const { return dead_; }
    int calls(sdk::CommitStep step) const { return calls_[idx(step)]; }
    // Fsync calls per opened descriptor (in the order of the opens; numbers are reused by the
    // system, these are not), to check none is asked twice.
    const std::map<int, int>& fsyncsByDescriptor() const { return fsyncs_; }

    int openForWrite(const std::string& path, int& fd) override {
        const int err = step(sdk::CommitStep::Open, [&] { return base_.openForWrite(path, fd); });
        if (!err) opened_[fd] = ++opens_;
        return err;
    }
    int write(int fd, std::string_view data, std::size_t& written) override {
        if (writeLimit_ && data.size() > writeLimit_) data = data.substr(0, writeLimit_);
        written = 0;
        return step(sdk::CommitStep::Write, [&] { return base_.write(fd, data, written); });
    }
    int fsync(int fd) override {
        ++fsyncs_[opened_[fd]];
        if (!dead_ && failedSync_.count(fd)) return 0;  // the error was reported already
        const int err = step(sdk::CommitStep::Fsync, [&] { return base_.fsync(fd); });
        if (err && !dead_) failedSync_.insert({fd, true});
        return err;
    }
    int close(int fd) override {
        failedSync_.erase(fd);
        return step(sdk::CommitStep::Close, [&] { return base_.close(fd); });
    }
    int rename(const std::string& from, const std::string& to) override {
        return step(sdk::CommitStep::Rename, [&] { return base_.rename(from, to); });
    }
    int fsyncFolder(const std::string& folder) override {
        return step(sdk::CommitStep::FsyncFolder, [&] { return base_.fsyncFolder(folder); });
    }
    int readFile(const std::string& path, std::string& out, std::size_t maxBytes) override {
        return dead_ ? EIO : base_.readFile(path, out, maxBytes);
    }
    int listFolder(const std::string& folder, std::vector<std::string>& names) override {
        return dead_ ? EIO : base_.listFolder(folder, names);
    }
    int remove(const std::string& path) override { return dead_ ? EIO : base_.remove(path); }
    int makeFolders(const std::string& folder) override { return dead_ ? EIO : base_.makeFolders(folder); }
    bool exists(const std::string& path) override { return base_.exists(path); }

private:
    struct Arm {
        sdk::CommitStep step;
        int call;
        int error;
    };
    static int idx(sdk::CommitStep s) { return static_cast<int>(s); }

    template <class F>
    int step(sdk::CommitStep s, F&& op) {
        if (dead_) return EIO;
        const int n = ++calls_[idx(s)];
        if (fail_ && fail_->step == s && fail_->call == n) return fail_->error;
        const int err = op();
        if (crash_ && crash_->step == s && crash_->call == n) dead_ = true;
        return err;
    }

    sdk::FileLayer& base_;
    std::optional<Arm> fail_;
    std::optional<Arm> crash_;
    bool dead_ = false;
    std::size_t writeLimit_ = 0;
    int calls_[sdk::kCommitStepCount] = {};
    std::map<int, int> fsyncs_;
    std::map<int, int> opened_;  // descriptor -> which open gave it
    int opens_ = 0;
    std::map<int, bool> failedSync_;
};

}  // namespace testing_support
