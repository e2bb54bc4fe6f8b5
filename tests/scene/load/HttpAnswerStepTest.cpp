// The script's httpAnswer steps: what each answers, and the errors of badly written ones.
#include <gtest/gtest.h>

#include "engine/Http.h"
#include "scene/SceneLoader.h"
#include "tests/scene/TestTypes.h"

using engine::HttpResult;

namespace {

// Running a script requires a host. The scripts here hold nothing but an httpAnswer step, so
// requests to change scene or quit can be ignored.
class NoHost : public scene::ScriptHost {
public:
    void loadScene(const std::string&) override {}
    void quit() override {}
};

// The answer is pasted in as raw JSON, so it may be something other than an object, as the bad
// answer "ok" is. The step is the first of the script, which fixes the start of every error path
// at /script/0/httpAnswer.
std::string sceneWith(const std::string& answer) {
    return R"({"script": [{"frame": 0, "httpAnswer": )" + answer + "}]}";
}

}  // namespace

TEST(HttpAnswerStep, SetsTheAnswerEveryLaterRequestGets) {
    struct Case {
        const char* answer;
        HttpResult result;
        long status;
        const char* error;
        const char* body;
        const char* effect;
    };
    // Without a "status" the answer is 200. Byte counts are taken after JSON unescaping:
    // {"datetime": "x"} is 17 bytes, the backslashes not included, and an empty body gets no
    // count. A 301 is a protocol error just like a 500, while errors without an HTTP reply have
    // status 0.
    const Case cases[] = {
        {R"({"body": "{\"datetime\": \"x\"}"})", HttpResult::Success, 200, "", R"({"datetime": "x"})",
         "http: answers from now on: success 200, 17 bytes"},
        {R"({"status": 204})", HttpResult::Success, 204, "", "", "http: answers from now on: success 204"},
        {R"({"status": 500, "body": "busy"})", HttpResult::ProtocolError, 500, "HTTP status 500", "busy",
         "http: answers from now on: protocol error 500: HTTP status 500, 4 bytes"},
        {R"({"status": 301})", HttpResult::ProtocolError, 301, "HTTP status 301", "",
         "http: answers from now on: protocol error 301: HTTP status 301"},
        {R"({"connectionError": "Cannot resolve the host"})", HttpResult::ConnectionError, 0, "Cannot resolve the host",
         "", "http: answers from now on: connection error: Cannot resolve the host"},
        {R"({"dataProcessingError": "Bad encoding"})", HttpResult::DataProcessingError, 0, "Bad encoding", "",
         "http: answers from now on: data processing error: Bad encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        engine::World world;
        std::vector<std::string> effects;
        // The sink has to be in place before the script runs, because the step reports its effect
        // at that moment. Source and text are joined, which gives the "http: " in front of each
        // expected effect.
        world.effects().addSink(
            [&](const engine::Effect& e) { effects.push_back(std::string(e.source) + ": " + std::string(e.text)); });
        scene::LoadResult r = scene::loadSceneText(sceneWith(c.answer), "s.json", scene_test::testRegistry(), world);
        ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics.front().format());
        NoHost host;
        // Frame 0 is the frame the step is written for, so this one call is enough to make it due.
        r.script.runDue(world, 0, 0.0, host);
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects.back(), c.effect);
        for (int i = 0; i < 2; ++i) {  // every request, not only the next one
            // The canned answer takes the place of a reply from the network, so the host in the
            // URL is not contacted.
            engine::HttpRequest request(world, "http://time.example/api/ip");
            request.send();
            // Sending does not finish the request within this sequence of calls; the world is
            // stepped before the result is read, and isDone() is asserted first so that the values
            // below belong to a completed request.
            world.step(0.1f);
            ASSERT_TRUE(request.isDone());
            EXPECT_EQ(request.result(), c.result);
            EXPECT_EQ(request.responseCode(), c.status);
            EXPECT_EQ(request.error(), c.error);
            EXPECT_EQ(request.text(), c.body);
        }
    }
}

TEST(HttpAnswerStep, UnderANetworkTransportTheAnswerIsNotUsed) {
    engine::World world;
    std::vector<std::string> effects;
    // Keeps the text alone, without the source, so the expected line below has no "http: " prefix.
    world.effects().addSink([&](const engine::Effect& e) { effects.push_back(std::string(e.text)); });
    auto network = engine::redirectTransport("http://127.0.0.1:1", engine::makeNetworkTransport());
    // Installed before the script runs, so that the step meets a network transport when it comes
    // to set its answer. No request is sent in this test, so nothing is contacted.
    world.service<engine::Http>().setTransport(network);
    scene::LoadResult r =
        scene::loadSceneText(sceneWith(R"({"status": 200})"), "s.json", scene_test::testRegistry(), world);
    // Loading succeeds: the step is well formed, and that its answer goes unused shows only when
    // it runs.
    ASSERT_TRUE(r.ok);
    NoHost host;
    r.script.runDue(world, 0, 0.0, host);
    // Compares the whole list, so the notice must be the only effect; an additional "answers from
    // now on" would fail.
    EXPECT_EQ(effects, (std::vector<std::string>{"canned answer not used: requests go to the network"}));
    // Compares addresses: the step must leave the very same transport installed, not an equal one
    // or a canned replacement.
    EXPECT_EQ(&world.service<engine::Http>().transport(), network.get());
}

TEST(HttpAnswerStep, BadAnswersAreLoadErrors) {
    struct Case {
        const char* answer;
        const char* path;
        const char* message;
    };
    // 99 lies just below the accepted range, and "200" is refused for its type although its digits
    // would fit. The misspelt key is an error of its own; if it were ignored, the step would
    // quietly answer 200. When keys exclude each other the path names the whole answer, not one of
    // the keys.
    const Case cases[] = {
        {R"("ok")", "/script/0/httpAnswer", "script httpAnswer: expected an object"},
        {R"({"status": 99})", "/script/0/httpAnswer/status",
         "script httpAnswer status: expected an HTTP status from 100 to 599, got the integer 99"},
        {R"({"status": "200"})", "/script/0/httpAnswer/status",
         "script httpAnswer status: expected an HTTP status from 100 to 599, got a string"},
        {R"({"body": 3})", "/script/0/httpAnswer/body", "script httpAnswer body: expected a string"},
        {R"({"connectionError": ""})", "/script/0/httpAnswer/connectionError",
         "script httpAnswer: expected the error's text"},
        {R"({"connectionError": "x", "status": 500})", "/script/0/httpAnswer",
         "script httpAnswer: a connection error or a data-processing error stands alone, without \"status\", "
         "\"body\" or the other error"},
        {R"({"connectionError": "x", "dataProcessingError": "y"})", "/script/0/httpAnswer",
         "script httpAnswer: a connection error or a data-processing error stands alone, without \"status\", "
         "\"body\" or the other error"},
        {R"({"stauts": 500})", "/script/0/httpAnswer/stauts", "unknown member 'stauts'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        engine::World world;
        const scene::LoadResult r =
            scene::loadSceneText(sceneWith(c.answer), "s.json", scene_test::testRegistry(), world);
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.diagnostics.empty());
        const scene::Diagnostic& d = r.diagnostics.front();
        EXPECT_EQ(d.path, c.path) << d.format();
        // rfind with position 0 can match only at the very start, so this tests for a prefix
        // without searching the rest of the message.
        EXPECT_EQ(d.message.rfind(c.message, 0), 0u) << d.format();
    }
}
