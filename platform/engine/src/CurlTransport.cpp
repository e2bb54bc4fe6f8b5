// The network transport: one worker thread per request, each with its own libcurl multi handle so
// that cancelling can wake it at once instead of waiting for the next timeout.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Http.h"

namespace engine {

namespace {

std::string timeoutText(bool connected, const HttpLimits& limits) {
    return connected ? "No complete answer within " + std::to_string(limits.deadlineMs) + " ms"
                     : "Could not connect within " + std::to_string(limits.connectTimeoutMs) + " ms";
}

struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
};

// libcurl calls this for each piece of the body. The size is tested before appending, so the body
// never grows past cap: with a cap of 1000 and 900 held, a piece of 200 is refused and the 900
// stay. overCap tells this abort from other write errors.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t.body.size() + n > t.cap) {
        t.overCap = true;
        return 0;  // aborts the transfer with a write error
    }
    t.body.append(data, n);
    return n;
}

HttpAnswer connectionError(std::string text) { return {HttpResult::ConnectionError, 0, std::move(text), {}}; }

// overCap is tested first, since libcurl itself only reports a write error then. Must run before
// the easy handle is cleaned up, as it still asks the handle for its status and connect time; the
// body is moved out of t.
HttpAnswer answerFor(CURLcode code, CURL* easy, Transfer& t, const HttpLimits& limits, const char* detail) {
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return {HttpResult::DataProcessingError,
                0,
                "The answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes",
                {}};
    // Stays 0 until a connection was made, which tells a failure to connect from one after it.
    curl_off_t connectUs = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectUs);
    switch (code) {
        case CURLE_OK: {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // Redirects are not followed, so a 301 ends up as a ProtocolError too, with its body
            // kept.
            if (status >= 200 && status <= 299) return {HttpResult::Success, status, {}, std::move(t.body)};
            return {HttpResult::ProtocolError, status, "HTTP status " + std::to_string(status), std::move(t.body)};
        }
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return connectionError("Cannot resolve the host");
        case CURLE_COULDNT_CONNECT:
            return connectionError("Cannot connect to the host");
        case CURLE_OPERATION_TIMEDOUT:
            return connectionError(timeoutText(connectUs > 0, limits));
        case CURLE_GOT_NOTHING:
            return connectionError("The server closed the connection without answering");
        case CURLE_WEIRD_SERVER_REPLY:
            return connectionError("The server's answer is not HTTP");
        case CURLE_PARTIAL_FILE:
            return connectionError("The answer ended before its end");
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return connectionError("The connection was lost");
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The URL was http or https: what came back is not (an answer without a status line).
            if (connectUs > 0) return connectionError("The server's answer is not HTTP");
            return connectionError("Not an http or https URL");
        case CURLE_URL_MALFORMAT:
            return connectionError("Not an http or https URL");
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a header line over 100 KB this way.
            if (connectUs > 0)
                return connectionError("The server sent a header line longer than libcurl takes (100 KB)");
            return connectionError("Out of memory");
#if LIBCURL_VERSION_NUM >= 0x080600
        case CURLE_TOO_LARGE:
            return connectionError("The server sent a header line longer than libcurl takes (100 KB)");
#endif
        default:
            return connectionError(std::string(curl_easy_strerror(code)) +
                                   (detail && *detail ? std::string(": ") + detail : ""));
    }
}

// One request and the thread that carries it. Destroying the object cancels the request and waits
// for the thread, so done is never running once the destructor has returned. done is called on the
// worker thread, so it must not destroy the exchange: the thread would then join itself.
class CurlExchange : public HttpExchange {
public:
    CurlExchange(std::string url, HttpLimits limits, HttpTransport::Done done) : multi_(curl_multi_init()) {
        // The thread starts once the other members are initialised, and keeps its own url, limits
        // and done because it may outlive the constructor's arguments.
        worker_ = std::thread(
            [this, url = std::move(url), limits, done = std::move(done)]() mutable { run(url, limits, done); });
    }
    ~CurlExchange() override {
        // The flag goes first, so that the loop finds it set when the wakeup ends its poll. The
        // multi handle is freed only after the join, because the worker uses it to the end.
        cancelled_.store(true);
        if (multi_) curl_multi_wakeup(multi_);
        worker_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }

private:
    void run(const std::string& url, const HttpLimits& limits, HttpTransport::Done& done) {
        if (!multi_) return done(connectionError("Could not start the request"));
        CURL* easy = curl_easy_init();
        if (!easy) return done(connectionError("Could not start the request"));
        Transfer t;
        t.cap = limits.maxBodyBytes;
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Without this libcurl may use signals for timeouts, which does not work well with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Straight to the host asked for: no proxy from http_proxy, https_proxy or all_proxy.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadlineMs));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
        // Stops an answer by its announced length; onBody holds the same limit for one that
        // announces none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
        // t and detail are written through these pointers during the transfer, so both must
        // outlive the easy handle.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
        curl_multi_add_handle(multi_, easy);

        // libcurl keeps the deadline; the loop keeps it too, a little later, so that nothing the
        // library waits on (a name lookup, say) can hold the request past it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.deadlineMs + 250);
        std::optional<HttpAnswer> answer;
        int running = 1;
        while (!cancelled_.load()) {
            curl_multi_perform(multi_, &running);
            if (running == 0) break;
            // With a deadline of 10000 ms this comes at 10250 ms, so libcurl's own timeout
            // normally answers first.
            if (std::chrono::steady_clock::now() >= giveUp) {
                curl_off_t connectUs = 0;
                curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectUs);
                answer = connectionError(timeoutText(connectUs > 0, limits));
                break;
            }
            // Returns early on network activity or on the destructor's wakeup; the 100 ms cap
            // keeps the giveUp test regular.
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        if (!cancelled_.load() && !answer) {
            CURLcode code = CURLE_OK;
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left))
                if (m->msg == CURLMSG_DONE && m->easy_handle == easy) code = m->data.result;
            answer = answerFor(code, easy, t, limits, detail);
        }
        // The easy handle leaves the multi handle before it is freed. The answer holds its own
        // strings by now, so it survives the cleanup.
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        // Tested again because a cancel may have come while the answer was built; a cancelled
        // transfer then ends without calling done.
        if (answer && !cancelled_.load()) done(std::move(*answer));
    }

    CURLM* multi_;
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

class NetworkTransport : public HttpTransport {
public:
    std::unique_ptr<HttpExchange> get(const std::string& url, const HttpLimits& limits, Done done) override {
        return std::make_unique<CurlExchange>(url, limits, std::move(done));
    }
    std::string kind() const override { return "network"; }
};

}  // namespace

std::shared_ptr<HttpTransport> makeNetworkTransport() {
    static std::once_flag once;
    // curl_global_init has to run before other libcurl use, and once is enough however many
    // transports are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_shared<NetworkTransport>();
}

}  // namespace engine
