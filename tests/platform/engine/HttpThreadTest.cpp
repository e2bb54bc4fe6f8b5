// The network transport against a misbehaving server on 127.0.0.1: every request ends within its
// limits with the right outcome, and cancelling leaves no thread behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Http.h"
#include "engine/World.h"
#include "support/HostileHttpServer.h"

using engine::HttpResult;
using testing_support::HostileHttpServer;
using Script = HostileHttpServer::Script;

namespace {

// Real time, not world time: pump measures it on the steady clock, so a request that never
// completes fails its test instead of hanging the run.
constexpr auto kBound = std::chrono::seconds(15);  // far beyond every limit below

// A world whose requests go over real sockets, but to the given base address instead of the host
// in their URL. The limits are tied to the expected texts below: 700 ms and 64 * 1024 = 65536
// bytes both appear word for word in error messages, so a change here must be made there too.
struct NetWorld {
    engine::World world;
    explicit NetWorld(const std::string& base) {
        auto& http = world.service<engine::Http>();
        http.setTransport(engine::redirectTransport(base, engine::makeNetworkTransport()));
        http.limits.deadlineMs = 700;
        http.limits.connectTimeoutMs = 500;
        http.limits.maxBodyBytes = 64 * 1024;
    }
    // Steps frames of 1/60 s until the request is done or the bound passes.
    bool pump(const engine::HttpRequest& r) {
        const auto until = std::chrono::steady_clock::now() + kBound;
        while (!r.isDone() && std::chrono::steady_clock::now() < until) {
            world.step(1.0f / 60);
            // The worker runs in real time while frames are stepped by hand; the short sleep lets
            // it make progress and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the loop, so a request that finished in the last frame before the
        // bound still counts as done.
        return r.isDone();
    }
};

// One server behaviour and all that the request must show for it. Where no complete HTTP answer
// was accepted, status is 0 and body is empty; an error status such as 500 keeps both its code and
// its body.
struct Case {
    const char* name;
    HostileHttpServer::Script script;
    HttpResult result;
    long status;
    const char* error;
    std::string body;
};

const std::string kTime = R"({"datetime":"2024-02-29T23:59:58.123456+05:30"})";

}  // namespace

TEST(HttpNetwork, EachServerBehaviourEndsWithItsOutcome) {
    // Two rows pin the size cap from both sides: 65536 bytes succeed and 65537 fail. The drip row
    // sends the 47 characters of kTime at one a second, so it would need some 47 s and has to end
    // by the 700 ms deadline, even though bytes keep arriving. The 200 MB body comes with and
    // without an announced length, because the cap must hold when there is no length to check
    // beforehand.
    const Case cases[] = {
        {"answer", Script::answer(200, kTime), HttpResult::Success, 200, "", kTime},
        {"status 500", Script::answer(500, "oops"), HttpResult::ProtocolError, 500, "HTTP status 500", "oops"},
        {"status 404", Script::answer(404, ""), HttpResult::ProtocolError, 404, "HTTP status 404", ""},
        {"drip of one byte a second", Script::drip(kTime, std::chrono::milliseconds(1000)), HttpResult::ConnectionError,
         0, "No complete answer within 700 ms", ""},
        {"headers then silence", Script::headersThenSilence(), HttpResult::ConnectionError, 0,
         "No complete answer within 700 ms", ""},
        {"200 MB announced", Script::endlessBody(200u * 1024 * 1024, true), HttpResult::DataProcessingError, 0,
         "The answer is larger than 65536 bytes", ""},
        {"200 MB unannounced", Script::endlessBody(200u * 1024 * 1024, false), HttpResult::DataProcessingError, 0,
         "The answer is larger than 65536 bytes", ""},
        {"just over the cap", Script::endlessBody(64 * 1024 + 1, false), HttpResult::DataProcessingError, 0,
         "The answer is larger than 65536 bytes", ""},
        {"exactly the cap", Script::endlessBody(64 * 1024, false), HttpResult::Success, 200, "",
         std::string(64 * 1024, ' ')},
        {"an answer that is not HTTP", Script::raw("SSH-2.0-OpenSSH_9.2\r\n"), HttpResult::ConnectionError, 0,
         "The server's answer is not HTTP", ""},
        {"a header line of 200 KB",
         Script::raw("HTTP/1.1 200 OK\r\nX-Padding: " + std::string(200 * 1024, 'a') + "\r\n\r\n"),
         HttpResult::ConnectionError, 0, "The server sent a header line longer than libcurl takes (100 KB)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Server, world and request are built anew for each row and destroyed in reverse order:
        // the request goes first, while its world and the server still exist.
        HostileHttpServer server(c.script);
        NetWorld w(server.base());
        engine::HttpRequest request(w.world, "https://time.example/api/ip");
        request.send();
        // A failed ASSERT leaves the whole test, so the rows after a request that never ends are
        // not run.
        ASSERT_TRUE(w.pump(request));
        EXPECT_EQ(request.result(), c.result) << engine::httpResultName(request.result()) << ": " << request.error();
        EXPECT_EQ(request.responseCode(), c.status);
        EXPECT_EQ(request.error(), c.error);
        EXPECT_EQ(request.text(), c.body);
        EXPECT_EQ(server.lastRequestLine(), "GET /api/ip HTTP/1.1");
        // Deliberately loose: socket buffers can take in much more than the 64 KB the client
        // accepts, so the server may send more than the cap before it notices the close.
        EXPECT_LT(server.bytesSent(), 8u * 1024 * 1024) << "the client stopped reading long before 200 MB";
    }
}

TEST(HttpNetwork, RefusedConnectionIsAConnectionError) {
    testing_support::RefusingPort refusing;
    NetWorld w(refusing.base());
    engine::HttpRequest request(w.world, "http://time.example/api/ip");
    request.send();
    ASSERT_TRUE(w.pump(request));
    EXPECT_EQ(request.result(), HttpResult::ConnectionError);
    EXPECT_EQ(request.error(), "Cannot connect to the host");
}

// The proxy variables point at a port that refuses connections, so a request that obeyed them
// would fail; success with one connection at the server shows that it went direct.
TEST(HttpNetwork, ProxiesInTheEnvironmentAreNotUsed) {
    HostileHttpServer server(Script::answer(200, kTime));
    testing_support::RefusingPort proxy;
    // Set before the transport is built and the request is sent, so the variables are in place
    // whenever they might be read.
    for (const char* var : {"http_proxy", "HTTPS_PROXY", "all_proxy"}) ::setenv(var, proxy.base().c_str(), 1);
    NetWorld w(server.base());
    engine::HttpRequest request(w.world, "http://time.example/api/ip");
    request.send();
    const bool done = w.pump(request);
    // Removed before the first ASSERT, which would otherwise return early and leave the variables
    // set for later tests in this process.
    for (const char* var : {"http_proxy", "HTTPS_PROXY", "all_proxy"}) ::unsetenv(var);
    ASSERT_TRUE(done);
    EXPECT_EQ(request.result(), HttpResult::Success) << request.error();
    EXPECT_EQ(server.connections(), 1) << "straight to the host";
}

TEST(HttpNetwork, OnlyHttpAndHttpsAreFetched) {
    NetWorld w("file://");
    engine::HttpRequest request(w.world, "http://x/etc/hostname");
    request.send();
    ASSERT_TRUE(w.pump(request));
    EXPECT_EQ(request.result(), HttpResult::ConnectionError);
    EXPECT_EQ(request.error(), "Not an http or https URL");
    EXPECT_TRUE(request.text().empty());
}

TEST(HttpNetwork, TheCompletionArrivesThroughTheQueueOnTheMainThread) {
    HostileHttpServer server(Script::answer(200, kTime));
    NetWorld w(server.base());
    engine::HttpRequest request(w.world, "http://time.example/api/ip");
    request.send();
    // However long the worker takes, nothing changes between frames: only the queue's drain does.
    const auto until = std::chrono::steady_clock::now() + kBound;
    while (server.connections() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time for the worker to receive the whole answer. No frame has been stepped yet, so the
    // request must still read as in progress, however far the worker has got.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.result(), HttpResult::InProgress);
    ASSERT_TRUE(w.pump(request));
    EXPECT_EQ(request.result(), HttpResult::Success);
    EXPECT_EQ(w.world.service<engine::Http>().completed(HttpResult::Success), 1);
    EXPECT_EQ(w.world.service<engine::Http>().inFlight(), 0);
}

TEST(HttpNetwork, DestroyingARequestInFlightCancelsItAndLeavesNoThread) {
    HostileHttpServer server(Script::headersThenSilence());
    NetWorld w(server.base());
    w.world.service<engine::Http>().limits.deadlineMs = 10000;  // cancelling, not the deadline, ends it
    // Counted after the server is up, so that the difference below is the request's worker alone.
    const int before = testing_support::threadCount();
    {
        engine::HttpRequest request(w.world, "http://time.example/api/ip");
        request.send();
        EXPECT_EQ(testing_support::threadCount(), before + 1);
        const auto until = std::chrono::steady_clock::now() + kBound;
        while (server.connections() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        w.world.step(1.0f / 60);
        EXPECT_FALSE(request.isDone());
    }
    // Checked straight after the scope, with no step or sleep between: the thread has to be gone
    // by the time the request's destructor returns.
    EXPECT_EQ(testing_support::threadCount(), before);
    // Frames in which a leftover completion would be drained; the cancelled request must not turn
    // up as a connection error as well.
    for (int i = 0; i < 5; ++i) w.world.step(1.0f / 60);
    auto& http = w.world.service<engine::Http>();
    EXPECT_EQ(http.cancelled(), 1);
    EXPECT_EQ(http.inFlight(), 0);
    EXPECT_EQ(http.completed(HttpResult::ConnectionError), 0);
}

namespace {
// A routine that waits on one request and keeps its outcome.
engine::Routine fetchOnce(engine::World& world, HttpResult* out) {
    // The request lives in the coroutine's frame, so destroying the suspended routine destroys the
    // request and thereby cancels it. Both world and out must outlive the routine.
    engine::HttpRequest request(world, "http://time.example/api/ip");
    // The result is stored only if the routine is resumed; a routine ended while waiting here
    // leaves *out as it was.
    co_await request.send();
    *out = request.result();
}
// Exists only to own a routine, so that ending the component or the world ends the routine too.
class Holder : public engine::Component {
public:
    const char* typeName() const override { return "Holder"; }
};
}  // namespace

// The world is torn down while a routine is suspended on its request. The count is taken before
// the world is built and again after it is gone, and result stays outside the scope because the
// routine holds a pointer to it.
TEST(HttpNetwork, EndingTheRunWithARoutineWaitingOnARequestLeavesNoThread) {
    HostileHttpServer server(Script::headersThenSilence());
    const int before = testing_support::threadCount();
    HttpResult result = HttpResult::InProgress;
    {
        NetWorld w(server.base());
        w.world.service<engine::Http>().limits.deadlineMs = 10000;
        Holder* h = w.world.createObject("Fetcher")->addComponent<Holder>();
        h->startRoutine(fetchOnce(w.world, &result));
        w.world.step(1.0f / 60);
        EXPECT_EQ(testing_support::threadCount(), before + 1);
    }
    EXPECT_EQ(testing_support::threadCount(), before);
    EXPECT_EQ(result, HttpResult::InProgress);
}

// Same wait as above, but only the object is destroyed and the world lives on, so its cancelled
// count can still be read.
TEST(HttpNetwork, DestroyingTheComponentStopsItsRoutineAndCancelsTheRequest) {
    HostileHttpServer server(Script::headersThenSilence());
    NetWorld w(server.base());
    w.world.service<engine::Http>().limits.deadlineMs = 10000;
    const int before = testing_support::threadCount();
    HttpResult result = HttpResult::InProgress;
    engine::SceneObject* o = w.world.createObject("Fetcher");
    Holder* h = o->addComponent<Holder>();
    h->startRoutine(fetchOnce(w.world, &result));
    w.world.step(1.0f / 60);
    EXPECT_EQ(testing_support::threadCount(), before + 1);
    w.world.destroy(o);
    // The thread is expected to be gone once the step after destroy() has run, not at the
    // destroy() call itself.
    w.world.step(1.0f / 60);
    EXPECT_EQ(testing_support::threadCount(), before);
    EXPECT_EQ(w.world.service<engine::Http>().cancelled(), 1);
    EXPECT_EQ(result, HttpResult::InProgress);
}
