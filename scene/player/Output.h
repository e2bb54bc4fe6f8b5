#pragma once
// A file (or an inherited descriptor such as stdout) written through std::ostream, with every write
// checked: the first failure is kept with the system's reason (a full disk, /dev/full, a closed
// stdout), so the player can say why an output was lost and exit non-zero. A regular file is written
// to a temporary file beside it and renamed into place when closed, so a run that does not finish
// (or fails to write) leaves the earlier file as it was.
#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace player {

class OutputFile : public std::ostream {
public:
    OutputFile();
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the output `path` names; false with error() set when it cannot. A regular file (or one
    // not there yet) gets a temporary file `.NAME.play-PID-N` in its folder (through a symbolic
    // link, in the folder of the file it names), which keeps the earlier file's permissions; a
    // device or a pipe is written directly.
    bool open(const std::string& path);
    // Writes to a descriptor the process inherited (not closed here). A descriptor that is not open
    // is kept from being reused by later files and fails at the first write.
    void attach(int fd, std::string name);
    // Writes what is buffered and closes (renaming the temporary file into place); false when
    // anything written so far was lost, and then the earlier file stays as it was.
    bool close();
    // Closes without keeping what was written: the temporary file goes, the earlier file stays.
    // A file that is neither closed nor discarded is discarded when the object goes.
    void discard();

    bool isOpen() const { return buf_.fd >= 0 || buf_.error != 0; }
    bool failed() const { return buf_.error != 0; }
    // The system's reason for the first failure ("No space left on device"), or "".
    std::string error() const;
    const std::string& name() const { return name_; }

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        int error = 0;  // errno of the first failure
        bool owned = false;
        std::array<char, 1 << 16> data{};
        Buffer() { setp(data.data(), data.data() + data.size()); }
        bool drain();
        void drop() { setp(data.data(), data.data() + data.size()); }
        int_type overflow(int_type c) override;
        int sync() override { return drain() ? 0 : -1; }
    };
    Buffer buf_;
    std::string name_;
    std::string temporary_, target_;  // while a regular file is written through a temporary one
};

}  // namespace player
