/*
 * Sends GET requests through a replaceable transport and brings their answers back to the main
 * thread. HttpRequest::send() starts the exchange, whose completion posts a task to the main
 * thread's queue; that task updates the counters in Http, stores the answer in the request's
 * shared state and sets done, which the returned awaiter polls. Destroying a request ends its
 * exchange, and an answer still queued is then ignored. A redirecting transport can wrap another
 * to send requests to a different server.
 */
#include "engine/Http.h"

namespace engine {

const char* httpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::InProgress:
            return "in progress";
        case HttpResult::Success:
            return "success";
        case HttpResult::ConnectionError:
            return "connection error";
        case HttpResult::ProtocolError:
            return "protocol error";
        case HttpResult::DataProcessingError:
            return "data processing error";
    }
    return "?";
}

// ---- canned answers ----

namespace {
// An empty handle: the answer has already been delivered when get() returns, so there is nothing
// to cancel.
class Answered : public HttpExchange {};
}  // namespace

// Until another answer is set, requests end in a connection error with no status and no body.
CannedHttpTransport::CannedHttpTransport() : answer_{HttpResult::ConnectionError, 0, kNoNetwork, {}} {}

std::unique_ptr<HttpExchange> CannedHttpTransport::get(const std::string&, const HttpLimits& limits, Done done) {
    HttpAnswer a = answer_;
    // A canned body keeps the cap a real one would meet.
    if (a.body.size() > limits.maxBodyBytes) {
        a = {HttpResult::DataProcessingError,
             0,
             "The answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes",
             {}};
    }
    // Runs before get() returns, so the caller does not have its exchange yet. HttpRequest copes
    // because its completion only posts to a queue.
    done(std::move(a));
    return std::make_unique<Answered>();
}

// ---- redirection ----

std::string redirectUrl(const std::string& base, const std::string& url) {
    // Trailing slashes are dropped because the path added below brings its own.
    std::string head = base;
    while (!head.empty() && head.back() == '/') head.pop_back();
    const std::size_t scheme = url.find("://");
    // The search starts after "://", so its slashes are not taken for the path. Path and query are
    // kept as they are; a URL without a scheme or a path becomes "/".
    const std::size_t pathAt = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    return head + (pathAt == std::string::npos ? std::string("/") : url.substr(pathAt));
}

namespace {
// get() and target() rewrite the URL in the same way, so the name in a trace is where the request
// really goes.
class Redirect : public HttpTransport {
public:
    Redirect(std::string base, std::shared_ptr<HttpTransport> inner)
        : base_(std::move(base)), inner_(std::move(inner)) {}
    std::unique_ptr<HttpExchange> get(const std::string& url, const HttpLimits& limits, Done done) override {
        return inner_->get(redirectUrl(base_, url), limits, std::move(done));
    }
    std::string kind() const override { return inner_->kind() + " at " + base_; }
    std::string target(const std::string& url) const override { return inner_->target(redirectUrl(base_, url)); }

private:
    std::string base_;
    std::shared_ptr<HttpTransport> inner_;
};
}  // namespace

std::shared_ptr<HttpTransport> redirectTransport(std::string base, std::shared_ptr<HttpTransport> inner) {
    return std::make_shared<Redirect>(std::move(base), std::move(inner));
}

// ---- the world's facility ----

Http::Http(World& world) : world_(world), transport_(std::make_shared<CannedHttpTransport>()) {}

// At the first request, so the report places the section where the run first used the network,
// however early the transport was chosen.
void Http::startReporting() {
    // Later requests find the reporter in place, so the section is added once.
    if (reporter_) return;
    reporter_ = world_.stateReporters().add("http", [this](StateWriter& out) {
        if (sent_ == 0) return;
        out.value("transport", transport_->kind());
        out.value("sent", sent_);
        for (HttpResult r : {HttpResult::Success, HttpResult::ConnectionError, HttpResult::ProtocolError,
                             HttpResult::DataProcessingError})
            if (completed(r) > 0) out.value(httpResultName(r), completed(r));
        if (cancelled_ > 0) out.value("cancelled", cancelled_);
        out.value("inFlight", inFlight());
    });
}

Http::~Http() {
    // The reporter's callback captures this and must not outlive it.
    if (reporter_) world_.stateReporters().remove(reporter_);
}

// ---- requests ----

HttpRequest::HttpRequest(World& world, std::string url) : world_(world), url_(std::move(url)) {}

HttpRequest::~HttpRequest() {
    if (!exchange_) return;
    exchange_.reset();  // cancels, and waits for a worker to end
    // An answer that arrived but whose task has not run yet also counts as cancelled. That task
    // then finds the shared state gone, so the request is not counted as completed too.
    if (!shared_->done) {
        ++world_.service<Http>().cancelled_;
        world_.effects().note("http", "cancelled GET " + target_);
    }
}

RoutineAwaiter HttpRequest::send() {
    // A second call sends nothing; it returns another wait for the same answer.
    if (!sent_) {
        sent_ = true;
        Http& http = world_.service<Http>();
        http.startReporting();
        ++http.sent_;
        // Trace lines name where the request goes (a redirected transport's server), not the URL asked.
        target_ = http.transport().target(url_);
        world_.effects().note("http", "GET " + target_);
        // The completion may come on any thread: it only posts. What it posts runs on the main
        // thread in a later frame and does nothing once this request is gone.
        MainThreadQueue* queue = &world_.mainThread();
        // Weak, so that a pending callback does not keep the state of a destroyed request alive.
        std::weak_ptr<Shared> weak = shared_;
        World* world = &world_;
        // Captures copies and not this, since the callback may run after the request is gone.
        exchange_ = http.transport().get(url_, http.limits, [queue, weak, world, url = target_](HttpAnswer answer) {
            queue->post([weak, world, url, answer = std::move(answer)]() mutable {
                std::shared_ptr<Shared> s = weak.lock();
                if (!s || s->done) return;
                Http& h = world->service<Http>();
                ++h.completed_;
                ++h.byResult_[static_cast<int>(answer.result)];
                std::string note = url + ": " + httpResultName(answer.result);
                if (answer.status != 0) note += " " + std::to_string(answer.status);
                if (!answer.error.empty()) note += ": " + answer.error;
                if (answer.result == HttpResult::Success || answer.result == HttpResult::ProtocolError)
                    note += ", " + std::to_string(answer.body.size()) + " bytes";
                world->effects().note("http", note);
                // Moved only after the note has read the answer. done is set last, once the answer
                // is in place.
                s->answer = std::move(answer);
                s->done = true;
            });
        });
    }
    std::weak_ptr<Shared> weak = shared_;
    // A request destroyed during the wait ends it too; otherwise the routine would wait forever.
    return waitUntil([weak] {
        auto s = weak.lock();
        return !s || s->done;
    });
}

bool HttpRequest::isDone() const { return shared_->done; }
HttpResult HttpRequest::result() const { return shared_->answer.result; }
long HttpRequest::responseCode() const { return shared_->answer.status; }
// error() and text() return references into the shared answer, so they must not be kept beyond the
// request.
const std::string& HttpRequest::error() const { return shared_->answer.error; }
const std::string& HttpRequest::text() const { return shared_->answer.body; }

}  // namespace engine
