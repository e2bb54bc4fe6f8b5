#pragma once
// A small HTTP server on 127.0.0.1 for the client's tests, able to misbehave on purpose: answer
// properly, drip its answer one byte at a time, send headers and fall silent, or send an endless
// body. It serves connections one after another on a thread of its own until it is destroyed;
// every wait inside it is short and checks for the stop, so the destructor returns promptly.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class HostileHttpServer {
public:
    enum class Behaviour {
        Answer,              // status, headers and `body`, then close
        Drip,                // the whole answer, one byte per `dripInterval`
        HeadersThenSilence,  // a status line and headers announcing a body that never comes
        EndlessBody,         // 200 and body bytes until the client gives up (or `bodyBytes` are sent)
        Raw,                 // `body` as it is, no status line of its own, then close
    };
    struct Script {
        Behaviour behaviour = Behaviour::Answer;
        int status = 200;
        std::string body;
        std::chrono::milliseconds dripInterval{1000};
        std::size_t bodyBytes = 200u * 1024 * 1024;  // EndlessBody
        bool announceLength = true;                  // EndlessBody: a Content-Length header
        std::chrono::milliseconds maxDelay{0};       // each answer waits a random span up to this first

        static Script answer(int status, std::string body);
        static Script drip(std::string body, std::chrono::milliseconds interval);
        static Script headersThenSilence();
        static Script endlessBody(std::size_t bytes, bool announceLength);
        static Script raw(std::string bytes);
    };

    explicit HostileHttpServer(Script script);
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string base() const;
    int port() const { return port_; }
    // Connections accepted so far, and the request line of the last one ("GET /api/ip HTTP/1.1").
    int connections() const { return connections_.load(); }
    std::string lastRequestLine() const;
    // Body bytes written in all.
    std::size_t bytesSent() const { return bytesSent_.load(); }

private:
    void run();
    void serve(int fd);
    bool sendAll(int fd, const char* data, std::size_t n);
    bool waitWhileOpen(int fd, std::chrono::milliseconds span);

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::size_t> bytesSent_{0};
    mutable std::mutex lineMutex_;
    std::string lastLine_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens, held (bound, not listening) for the object's life so
// that nothing else takes it: connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Threads of this process now (Linux: entries of /proc/self/task).
int threadCount();

}  // namespace testing_support
