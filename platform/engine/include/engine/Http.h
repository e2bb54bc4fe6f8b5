#pragma once
// HTTP GET requests that routines wait on.
//
//   engine::HttpRequest request(world(), url);
//   co_await request.send();                    // resumes in a later frame, on the main thread
//   if (request.result() == engine::HttpResult::Success) use(request.text());
//
// A request runs on the world's transport (`world.service<engine::Http>()`): the network
// (libcurl, on a worker thread per request) or canned answers, so runs of the player and tests stay
// deterministic. Whatever carries it, the completion is posted to the main-thread queue and seen by
// the routine from the frame after it arrived. Every request keeps the world's limits: an overall
// deadline from start to the last byte, a connect timeout and a cap on the body. Destroying a
// request in flight (its routine stopped, its component destroyed, the world gone) cancels it and
// waits for its worker to end, so no thread outlives it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/World.h"

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
// "in progress", "success", "connection error", "protocol error", "data processing error".
const char* httpResultName(HttpResult result);

struct HttpLimits {
    int deadlineMs = 5000;  // from the start of the request to its last byte
    int connectTimeoutMs = 2000;
    std::size_t maxBodyBytes = std::size_t{64} * 1024;
};

// What a transport answers for one request. A protocol error is an answer whose status is outside
// 2xx (its body is kept); the other errors carry no status and no body.
struct HttpAnswer {
    HttpResult result = HttpResult::ConnectionError;
    long status = 0;
    std::string error;
    std::string body;
};

// A request handed to a transport. Destroying it cancels the request: once the destructor returns,
// the transport calls nothing more for it and no thread of it is left running.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
};

class CannedHttpTransport;

// Carries requests. `done` is called exactly once, on any thread (also inside `get`), unless the
// exchange is destroyed first.
class HttpTransport {
public:
    using Done = std::function<void(HttpAnswer)>;
    virtual ~HttpTransport() = default;
    virtual std::unique_ptr<HttpExchange> get(const std::string& url, const HttpLimits& limits, Done done) = 0;
    // A word for reports: "network", "canned", ...
    virtual std::string kind() const = 0;
    // Where a request for `url` really goes, for the trace.
    virtual std::string target(const std::string& url) const { return url; }
    // The canned answers whose standing answer a script sets, when they carry the requests (a
    // transport that passes requests on gives its own).
    virtual CannedHttpTransport* canned() { return nullptr; }
};

// The network, through libcurl: http and https only, certificates checked, no redirects followed.
std::shared_ptr<HttpTransport> makeNetworkTransport();

// Sends each request to `base` ("http://127.0.0.1:8080") instead of its own scheme, host and port;
// the path and query stay.
std::shared_ptr<HttpTransport> redirectTransport(std::string base, std::shared_ptr<HttpTransport> inner);
// The URL `redirectTransport` would use.
std::string redirectUrl(const std::string& base, const std::string& url);

// Answers every request at once with the standing answer, which starts as no network at all (a
// connection error) and which the player's script changes.
class CannedHttpTransport : public HttpTransport {
public:
    static constexpr const char* kNoNetwork = "No network connection";
    CannedHttpTransport();
    void setAnswer(HttpAnswer answer) { answer_ = std::move(answer); }
    const HttpAnswer& answer() const { return answer_; }
    std::unique_ptr<HttpExchange> get(const std::string& url, const HttpLimits& limits, Done done) override;
    std::string kind() const override { return "canned"; }
    CannedHttpTransport* canned() override { return this; }

private:
    HttpAnswer answer_;
};

// The world's HTTP facility: the transport, the limits every request keeps and the counts the
// player's report shows (under "services": "http", once a request has been made).
class Http : public WorldService {
public:
    explicit Http(World& world);
    ~Http() override;

    // The default is a canned transport with no network; a game on a device sets the network.
    void setTransport(std::shared_ptr<HttpTransport> transport) { transport_ = std::move(transport); }
    HttpTransport& transport() { return *transport_; }
    // Taken by each request as it is sent.
    HttpLimits limits;

    int sent() const { return sent_; }
    int inFlight() const { return sent_ - completed_ - cancelled_; }
    int completed(HttpResult result) const { return byResult_[static_cast<int>(result)]; }
    int cancelled() const { return cancelled_; }

private:
    friend class HttpRequest;
    void startReporting();
    World& world_;
    std::shared_ptr<HttpTransport> transport_;
    int reporter_ = 0;
    int sent_ = 0;
    int completed_ = 0;
    int cancelled_ = 0;
    int byResult_[5] = {};
};

class HttpRequest {
public:
    HttpRequest(World& world, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Sends the request (the first call only) and gives the wait for its completion.
    RoutineAwaiter send();
    bool isDone() const;
    HttpResult result() const;
    long responseCode() const;
    const std::string& error() const;
    // The body as text.
    const std::string& text() const;
    const std::string& url() const { return url_; }

private:
    struct Shared {
        bool done = false;
        HttpAnswer answer{HttpResult::InProgress, 0, {}, {}};
    };
    World& world_;
    std::string url_;
    std::string target_;  // where the transport sends it, for trace lines
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<HttpExchange> exchange_;
    bool sent_ = false;
};

}  // namespace engine
