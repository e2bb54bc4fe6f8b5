/*
 * Collects stream output in a fixed buffer and writes it to a file descriptor, keeping the first
 * errno. drain() does the writing for overflow, sync and close. open() and attach() close the
 * previous target first, then reset the error and the stream state. After a failure later output
 * is discarded until a new target is set.
 */
#include "scene/player/Output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace player {

bool OutputFile::Buffer::drain() {
    const char* at = pbase();
    const char* end = pptr();
    while (error == 0 && at < end) {
        if (fd < 0) {
            error = EBADF;
            break;
        }
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(end - at));
        if (n < 0 && errno == EINTR) continue;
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

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& path) {
    close();
    name_ = path;
    buf_.error = 0;
    clear();
    buf_.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (buf_.fd < 0) {
        buf_.error = errno;
        setstate(std::ios::badbit);
        return false;
    }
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
    // Nothing to close here: never opened, already closed, a failed open, or an attached
    // descriptor that was not open. Draining turns leftover bytes into EBADF.
    if (buf_.fd < 0 && !buf_.owned) {
        buf_.drain();
        return buf_.error == 0;
    }
    buf_.drain();
    if (buf_.owned && buf_.fd >= 0) {
        // An earlier write error is kept over one from close.
        if (::close(buf_.fd) != 0 && buf_.error == 0) buf_.error = errno;
    }
    buf_.fd = -1;
    buf_.owned = false;
    if (buf_.error) setstate(std::ios::badbit);
    return buf_.error == 0;
}

std::string OutputFile::error() const { return buf_.error ? std::strerror(buf_.error) : std::string(); }

}  // namespace player
