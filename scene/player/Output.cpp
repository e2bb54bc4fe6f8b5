#include "scene/player/Output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "scene/player/Interrupt.h"

namespace player {

namespace {

bool writableSoon(int fd) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        const int n = ::poll(&p, 1, 1000);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

}  // namespace

bool OutputFile::Buffer::drain() {
    const char* at = pbase();
    const char* end = pptr();
    while (error == 0 && at < end) {
        if (fd < 0) {
            error = EBADF;
            break;
        }
        // Once a signal stops the run, a reader that takes nothing for a second is given up on, so
        // the outputs still close (a write already waiting gives up at the signal itself).
        if (interruption() && !writableSoon(fd)) {
            error = EINTR;
            break;
        }
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(end - at));
        if (n < 0 && errno == EINTR && !interruption()) continue;  // a signal that stops the run gives up
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        at += n;
    }
    setp(data.data(), data.data() + data.size());  // what failed is dropped; the error stays
    return error == 0;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    // drain() has just emptied the buffer, so there is room for c; eof means there is no character
    // to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

OutputFile::OutputFile() : std::ostream(&buf_) {}

OutputFile::~OutputFile() {
    if (temporary_.empty()) close();
    else discard();
}

namespace {

// The file a path ends at (through symbolic links), or the path itself when it is not there yet.
std::string finalTarget(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return real;
    return path;
}

// A temporary file beside `target`: ".NAME.play-PID-N" in its folder; -1 with errno when none can
// be made.
int createBeside(const std::string& target, std::string& temporary) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder;
        temporary.append(".").append(base).append(".play-").append(std::to_string(::getpid()));
        temporary.append("-").append(std::to_string(serial++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool OutputFile::open(const std::string& path) {
    close();
    name_ = path;
    buf_.error = 0;
    clear();
    // Names of the system's own (/dev/stdout, /proc/self/fd/3) stand for a descriptor: written
    // directly, so the file behind it is the one written.
    bool systemName = false;
    for (const char* prefix : {"/dev/stdout", "/dev/stderr", "/dev/fd/", "/proc/"})
        systemName = systemName || path.rfind(prefix, 0) == 0;
    const std::string target = systemName ? path : finalTarget(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    int fd = -1;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
    } else if (exists && S_ISREG(st.st_mode) && ::access(target.c_str(), W_OK) != 0) {
        // A file the user may not write stays so: renaming over it would get round that.
    } else if (systemName || (exists && !S_ISREG(st.st_mode))) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);  // a device or a pipe the user named
    } else {
        fd = createBeside(target, temporary_);
        if (fd >= 0) {
            target_ = target;
            if (exists) (void)::fchmod(fd, st.st_mode & 07777);
        } else if (exists && errno == EACCES) {
            // A file that may be written in a folder that may not: written in place, as before.
            temporary_.clear();
            fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        } else {
            temporary_.clear();
        }
    }
    if (fd < 0) {
        buf_.error = errno;
        setstate(std::ios::badbit);
        return false;
    }
    buf_.fd = fd;
    buf_.owned = true;
    return true;
}

void OutputFile::attach(int fd, std::string name) {
    close();
    name_ = std::move(name);
    buf_.error = 0;
    clear();
    buf_.owned = false;
    if (::fcntl(fd, F_GETFD) != -1) {
        buf_.fd = fd;
        return;
    }
    // Closed: hold the number with /dev/null so that no file opened later takes it, and fail at
    // the first write as writing to it would.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    buf_.fd = -1;
}

bool OutputFile::close() {
    if (buf_.fd < 0 && !buf_.owned) {
        buf_.drain();
        return buf_.error == 0;
    }
    buf_.drain();
    if (buf_.owned && buf_.fd >= 0) {
        if (::close(buf_.fd) != 0 && buf_.error == 0) buf_.error = errno;
    }
    buf_.fd = -1;
    buf_.owned = false;
    if (!temporary_.empty()) {
        if (buf_.error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) buf_.error = errno;
        if (buf_.error != 0) ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (buf_.error) setstate(std::ios::badbit);
    return buf_.error == 0;
}

void OutputFile::discard() {
    buf_.drop();
    if (buf_.owned && buf_.fd >= 0) ::close(buf_.fd);
    buf_.fd = -1;
    buf_.owned = false;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string OutputFile::error() const { return buf_.error ? std::strerror(buf_.error) : std::string(); }

}  // namespace player
