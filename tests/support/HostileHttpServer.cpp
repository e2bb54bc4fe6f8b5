/*
 * Runs a scripted loopback HTTP server on a background thread, with a port holder and a thread
 * counter beside it. The thread accepts one connection, plays the Script on it and closes it
 * before taking the next. Sending and waiting go through two helpers that return false once the
 * client has gone or a stop was asked for, so serving can end early. The counters are atomic and
 * the last request line sits under a mutex because tests read them from another thread.
 */
#include "support/HostileHttpServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

constexpr auto kTick = std::chrono::milliseconds(20);

// Port 0 lets the kernel pick a free port, so parallel test runs do not collide, and getsockname
// reads the choice back into `port`. The caller owns the returned descriptor.
int boundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

using Script = HostileHttpServer::Script;

Script Script::answer(int status, std::string body) {
    Script s;
    s.status = status;
    s.body = std::move(body);
    return s;
}
Script Script::drip(std::string body, std::chrono::milliseconds interval) {
    Script s;
    s.behaviour = Behaviour::Drip;
    s.body = std::move(body);
    s.dripInterval = interval;
    return s;
}
Script Script::headersThenSilence() {
    Script s;
    s.behaviour = Behaviour::HeadersThenSilence;
    return s;
}
Script Script::raw(std::string bytes) {
    Script s;
    s.behaviour = Behaviour::Raw;
    s.body = std::move(bytes);
    return s;
}

// Without an announced length the client can only recognise the end of the body by the connection
// closing.
Script Script::endlessBody(std::size_t bytes, bool announceLength) {
    Script s;
    s.behaviour = Behaviour::EndlessBody;
    s.bodyBytes = bytes;
    s.announceLength = announceLength;
    return s;
}

// Listening starts before the thread does, so a client may connect as soon as the constructor
// returns; the backlog holds it until run() accepts.
HostileHttpServer::HostileHttpServer(Script script) : script_(std::move(script)) {
    listenFd_ = boundSocket(port_);
    if (::listen(listenFd_, 8) != 0) throw std::runtime_error("listen failed");
    thread_ = std::thread([this] { run(); });
}

// The join has to come before the close, because run() keeps polling and accepting on listenFd_
// until it sees stop_.
HostileHttpServer::~HostileHttpServer() {
    stop_.store(true);
    thread_.join();
    ::close(listenFd_);
}

std::string HostileHttpServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string HostileHttpServer::lastRequestLine() const {
    std::lock_guard lock(lineMutex_);
    return lastLine_;
}

void HostileHttpServer::run() {
    while (!stop_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kTick.count())) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the request is read, so a client that connects and sends nothing still
        // counts, and lastRequestLine() may lag behind connections().
        ++connections_;
        serve(fd);
        ::close(fd);
    }
}

bool HostileHttpServer::sendAll(int fd, const char* data, std::size_t n) {
    while (n > 0 && !stop_.load()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(kTick.count())) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which by default would end the test process. A send may take only part of the
        // data, hence the advance by k.
        const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return n == 0;
}

// Waits up to `span`; false as soon as the client has closed its side or the server stops.
bool HostileHttpServer::waitWhileOpen(int fd, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (!stop_.load() && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kTick.count())) <= 0) continue;
        char c;
        // Input is read and thrown away, since the end of the stream only shows once the bytes
        // before it are consumed.
        if (::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) return false;
    }
    return !stop_.load();
}

void HostileHttpServer::serve(int fd) {
    // The request: up to the blank line, at most 16 KiB and 2 s.
    std::string request;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stop_.load() &&
           std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kTick.count())) <= 0) continue;
        char buf[1024];
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) return;
        request.append(buf, static_cast<std::size_t>(k));
    }
    {
        std::lock_guard lock(lineMutex_);
        // With no line end in the request, find gives npos and the whole text is kept.
        lastLine_ = request.substr(0, request.find("\r\n"));
    }
    if (script_.maxDelay.count() > 0) {
        static thread_local std::mt19937 random{std::random_device{}()};
        // Both ends are included: a maxDelay of 50 waits between 0 and 50 ms.
        const auto span = std::chrono::milliseconds(
            std::uniform_int_distribution<long>(0, static_cast<long>(script_.maxDelay.count()))(random));
        if (!waitWhileOpen(fd, span)) return;
    }

    const auto head = [&](std::size_t length, bool withLength) {
        std::string h = "HTTP/1.1 " + std::to_string(script_.status) + " " + reason(script_.status) +
                        "\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (withLength) h += "Content-Length: " + std::to_string(length) + "\r\n";
        return h + "\r\n";
    };
    switch (script_.behaviour) {
        case Behaviour::Answer: {
            const std::string all = head(script_.body.size(), true) + script_.body;
            if (sendAll(fd, all.data(), all.size())) bytesSent_ += script_.body.size();
            break;
        }
        case Behaviour::Drip: {
            const std::string all = head(script_.body.size(), true) + script_.body;
            // Headers are dripped too. A two-byte body with status 200 makes 91 bytes in all, so
            // an interval of 1000 ms takes about 91 s.
            for (char c : all) {
                if (!sendAll(fd, &c, 1)) return;
                if (!waitWhileOpen(fd, script_.dripInterval)) return;
            }
            break;
        }
        case Behaviour::HeadersThenSilence: {
            // Promises 100 body bytes that are never sent, which keeps the client waiting until it
            // gives up, the server stops or 30 s pass.
            const std::string h = head(100, true);
            if (!sendAll(fd, h.data(), h.size())) return;
            waitWhileOpen(fd, std::chrono::seconds(30));
            break;
        }
        case Behaviour::Raw:
            if (sendAll(fd, script_.body.data(), script_.body.size())) bytesSent_ += script_.body.size();
            break;
        case Behaviour::EndlessBody: {
            const std::string h = head(script_.bodyBytes, script_.announceLength);
            if (!sendAll(fd, h.data(), h.size())) return;
            const std::vector<char> chunk(64 * 1024, ' ');
            std::size_t left = script_.bodyBytes;
            while (left > 0) {
                // The last chunk is cut to fit: 100000 bytes go out as 65536 and then 34464.
                // Counting after each chunk shows a test how far the client let the body run.
                const std::size_t n = std::min(left, chunk.size());
                if (!sendAll(fd, chunk.data(), n)) return;
                bytesSent_ += n;
                left -= n;
            }
            break;
        }
    }
    // Let the client read everything before the close.
    ::shutdown(fd, SHUT_WR);
    // Closing a socket with unread input can reset the connection and lose data the client has not
    // read yet, so input is drained here until the client closes or the time is up.
    waitWhileOpen(fd, std::chrono::milliseconds(500));
}

RefusingPort::RefusingPort() { fd_ = boundSocket(port_); }
RefusingPort::~RefusingPort() { ::close(fd_); }

// Entries starting with a dot are the folder links, not threads. The result is 0 when the folder
// cannot be opened.
int threadCount() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

}  // namespace testing_support
