// Requests on canned answers: the wait, the main-thread delivery, the counts and effects.
#include "engine/Http.h"

#include <gtest/gtest.h>

#include "engine/World.h"

using engine::HttpAnswer;
using engine::HttpResult;

namespace {

// A component with no behaviour of its own: routines are started on a component, so the tests need
// one to own theirs.
class Holder : public engine::Component {
public:
    const char* typeName() const override { return "Holder"; }
};

// What the routine saw when it resumed. The start values mean that it has not resumed yet: frame
// -1 is no real frame, and the wait loop in the test runs until it changes.
struct Seen {
    long frame = -1;
    HttpResult result = HttpResult::InProgress;
    long status = 0;
    std::string error, body;
};

// The request is a local of the coroutine, so it lives until the routine ends or is destroyed.
// Nothing after co_await runs before the answer is delivered, so the frame kept here is the one
// the routine resumed in. The world and seen must both outlive the routine.
engine::Routine fetch(engine::World& world, Seen* seen) {
    engine::HttpRequest request(world, "https://time.example/api/ip");
    co_await request.send();
    seen->frame = world.time().frameCount();
    seen->result = request.result();
    seen->status = request.responseCode();
    seen->error = request.error();
    seen->body = request.text();
}

// A world whose requests are answered from canned, with each effect kept as "source: text". The
// world is declared first because the initializer of holder creates an object in it. The sink
// captures this, so a CannedWorld must stay where it was built.
struct CannedWorld {
    engine::World world;
    std::vector<std::string> effects;
    std::shared_ptr<engine::CannedHttpTransport> canned = std::make_shared<engine::CannedHttpTransport>();
    Holder* holder = world.createObject("Holder")->addComponent<Holder>();
    CannedWorld() {
        world.service<engine::Http>().setTransport(canned);
        world.effects().addSink(
            [this](const engine::Effect& e) { effects.push_back(std::string(e.source) + ": " + std::string(e.text)); });
    }
};

}  // namespace

TEST(HttpCanned, EachAnswerArrivesInTheNextFrameWithItsOutcome) {
    // 64 * 1024 + 1 = 65537 bytes, one more than the 65536 named in the expected error.
    const std::string big(64 * 1024 + 1, 'x');
    struct Case {
        const char* label;
        std::optional<HttpAnswer> answer;  // none: the transport's default
        HttpResult result;
        long status;
        const char* error;
        std::string body;
        const char* effect;
    };
    // A protocol error keeps its status and body (503, "busy", 4 bytes). An answer over the cap
    // loses both: the transport hands over Success 200, yet the request reports status 0 and empty
    // text, so the cap holds for canned answers too.
    const Case cases[] = {
        {"no network by default", std::nullopt, HttpResult::ConnectionError, 0, "No network connection", "",
         "http: https://time.example/api/ip: connection error: No network connection"},
        {"a body", HttpAnswer{HttpResult::Success, 200, "", "{}"}, HttpResult::Success, 200, "", "{}",
         "http: https://time.example/api/ip: success 200, 2 bytes"},
        {"a status", HttpAnswer{HttpResult::ProtocolError, 503, "HTTP status 503", "busy"}, HttpResult::ProtocolError,
         503, "HTTP status 503", "busy",
         "http: https://time.example/api/ip: protocol error 503: HTTP status 503, 4 bytes"},
        {"a body over the cap", HttpAnswer{HttpResult::Success, 200, "", big}, HttpResult::DataProcessingError, 0,
         "The answer is larger than 65536 bytes", "",
         "http: https://time.example/api/ip: data processing error: The answer is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new world for each case, so the counts and the list of effects start empty.
        CannedWorld w;
        if (c.answer) w.canned->setAnswer(*c.answer);
        w.world.step(0.1f);  // frame 0
        Seen seen;
        w.holder->startRoutine(fetch(w.world, &seen));  // sent between frames 0 and 1
        // Already 1 before another step: startRoutine runs the routine up to its first wait, which
        // sends the request.
        EXPECT_EQ(w.world.service<engine::Http>().inFlight(), 1);
        EXPECT_EQ(seen.frame, -1);
        // Frame 1's drain delivers; the routine resumes in the first routine phase that tests its
        // wait (when a routine started between frames is first tested is the scheduler's matter).
        for (int i = 0; i < 3 && seen.frame < 0; ++i) w.world.step(0.1f);
        EXPECT_GE(seen.frame, 1);
        EXPECT_EQ(seen.result, c.result);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.error, c.error);
        EXPECT_EQ(seen.body, c.body);
        // Exactly two effects in this order, one for the send and one for the outcome; an extra or
        // missing one fails the comparison.
        EXPECT_EQ(w.effects, (std::vector<std::string>{"http: GET https://time.example/api/ip", c.effect}));
        EXPECT_EQ(w.world.service<engine::Http>().completed(c.result), 1);
        EXPECT_EQ(w.world.service<engine::Http>().inFlight(), 0);
    }
}

// No answer is set here, so the transport's default applies and the request ends as a connection
// error.
TEST(HttpCanned, ARequestIsSentOnceAndNotDoneBeforeItsAnswerIsDelivered) {
    CannedWorld w;
    engine::HttpRequest request(w.world, "http://a/b");
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.result(), HttpResult::InProgress);
    request.send();
    // The second send must not start another exchange: sent() is still 1 at the end.
    request.send();
    EXPECT_FALSE(request.isDone());  // answered inside get, but seen only through the queue
    w.world.step(0.1f);
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), HttpResult::ConnectionError);
    EXPECT_EQ(w.world.service<engine::Http>().sent(), 1);
}

// The inner scope destroys the request after its send but before the step that would deliver the
// answer. It then counts as cancelled and not as completed, and the number in flight still returns
// to 0.
TEST(HttpCanned, ADestroyedRequestIgnoresItsLateAnswer) {
    CannedWorld w;
    {
        engine::HttpRequest request(w.world, "http://a/b");
        request.send();
    }
    w.world.step(0.1f);  // the answer posted for it arrives and finds nobody
    auto& http = w.world.service<engine::Http>();
    EXPECT_EQ(http.cancelled(), 1);
    EXPECT_EQ(http.inFlight(), 0);
    EXPECT_EQ(http.completed(HttpResult::ConnectionError), 0);
}

TEST(HttpRedirect, KeepsThePathAndQueryOnTheNewBase) {
    struct Case {
        const char* base;
        const char* url;
        const char* want;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "https://worldtimeapi.org/api/ip", "http://127.0.0.1:8080/api/ip"},
        {"http://127.0.0.1:8080/", "https://host/api/ip?x=1", "http://127.0.0.1:8080/api/ip?x=1"},
        {"http://localhost", "http://host", "http://localhost/"},
        {"https://mirror.example", "http://user@host:81/a/b", "https://mirror.example/a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::redirectUrl(c.base, c.url), c.want) << c.base << " " << c.url;
}

namespace {
// Keeps the URLs it is given and answers at once. It calls done inside get, before the exchange is
// returned, so the caller must cope with an answer that comes before it holds the exchange.
class Recording : public engine::HttpTransport {
public:
    std::vector<std::string> urls;
    std::unique_ptr<engine::HttpExchange> get(const std::string& url, const engine::HttpLimits&, Done done) override {
        urls.push_back(url);
        done(HttpAnswer{HttpResult::Success, 200, "", "ok"});
        return std::make_unique<engine::HttpExchange>();
    }
    std::string kind() const override { return "recording"; }
};
}  // namespace

// The redirect wraps another transport: the request names the public host, while the inner
// transport sees just the rewritten URL. The base also shows in kind(), and target() tells where a
// URL would go without sending anything.
TEST(HttpRedirect, SendsEveryRequestToTheBase) {
    auto inner = std::make_shared<Recording>();
    auto t = engine::redirectTransport("http://127.0.0.1:9", inner);
    EXPECT_EQ(t->kind(), "recording at http://127.0.0.1:9");
    EXPECT_EQ(t->target("https://worldtimeapi.org/api/ip"), "http://127.0.0.1:9/api/ip");
    engine::World world;
    world.service<engine::Http>().setTransport(t);
    engine::HttpRequest r(world, "https://worldtimeapi.org/api/ip");
    r.send();
    world.step(0.1f);
    EXPECT_EQ(inner->urls, (std::vector<std::string>{"http://127.0.0.1:9/api/ip"}));
    EXPECT_EQ(r.text(), "ok");
}
