#pragma once
// A file (or an inherited descriptor such as stdout) written through std::ostream, with every write
// checked: the first failure is kept with the system's reason (a full disk, /dev/full, a closed
// stdout), so the player can say why an output was lost and exit non-zero.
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

    // Creates or truncates the file; false with error() set when it cannot.
    bool open(const std::string& path);
    // Writes to a descriptor the process inherited (not closed here). A descriptor that is not open
    // is kept from being reused by later files and fails at the first write.
    void attach(int fd, std::string name);
    // Writes what is buffered and closes; false when anything written so far was lost.
    bool close();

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
        int_type overflow(int_type c) override;
        int sync() override { return drain() ? 0 : -1; }
    };
    Buffer buf_;
    std::string name_;
};

}  // namespace player
