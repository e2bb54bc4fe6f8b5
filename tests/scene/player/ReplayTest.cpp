// play --record and play --replay, in process: a recorded run runs again byte for byte, an edited
// scene names the first frame where it parts from the recording, and a broken replay runs nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scene/player/Player.h"
#include "scene/player/Replay.h"
#include "support/PlayInProcess.h"
#include "support/PlayerScenes.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testing_support::readWhole;
using testing_support::TempFolder;

namespace {

using testing_support::play;
using testing_support::Played;

// Replaces a file of the same name, which is how the tests edit a scene between recording and
// replay. The temporary stream closes before the path is returned, so the player reads the whole
// text.
std::string write(const TempFolder& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
}

std::string scenePath(const std::string& name) { return std::string(PROJECT_SOURCE_DIR) + "/scenes/" + name; }

}  // namespace

// A frame's digest is kept in replay files as 16 hexadecimal digits; a file written before must still
// match the same text, so the digest of a text never changes.
TEST(Replay, TheDigestOfATextStaysAsEarlierReplaysHoldIt) {
    struct Case {
        const char* text;
        const char* digest;
    };
    // The digests are fixed values, not computed here, so a change to the digest shows as a
    // failure even if writer and reader change together. The empty text is included because a
    // frame without trace lines has a digest too.
    const Case cases[] = {
        {"", "e36f5519ee926a53"},
        {"a", "c87766850c880a35"},
        {"0123456789abcdef", "4981caf9459698b8"},
        {"    0    0.000  Player (Move): starts in Run\n", "6beef277c978c221"},
        {"frame 4396", "000dc4bc0b04f995"},  // leading zeros kept
    };
    for (const Case& c : cases) EXPECT_EQ(player::digestOf(c.text), c.digest) << c.text;
}

// Each frame's time is written as %.9g writes a float's value: enough digits to read back the same
// float, and the text earlier replays hold.
TEST(Replay, AFramesTimeIsWrittenAsPrintfWritesIt) {
    // 1/60 and 0.1 have no exact float value and need all nine digits, such as 0.100000001 for
    // 0.1f. 1e-7f and the smallest normal float take the exponent form, and 10 and 3 are written
    // without a decimal point.
    const float times[] = {1.0f / 60, 0.1f, 1e-7f, 10.0f, 0.033333335f, 3.0f, 0.25f, 1.17549435e-38f};
    player::Replay replay;
    // The last two members are the start and end of the frame's lines in the replay's trace; 0 and
    // 0 give it none.
    for (const float dt : times) replay.frames.push_back({dt, player::digestOf(""), 0, 0});
    replay.frames.push_back({0, player::digestOf(""), 0, 0});  // what the run wrote after its last frame
    std::ostringstream out;
    player::writeReplay(replay, out);
    for (const float dt : times) {
        char expected[48];
        // The text on both sides of the number is part of the match, so a digit too many or too
        // few fails: 0.25 written as 0.250 would not be found.
        std::snprintf(expected, sizeof expected, "{\"dt\": %.9g, \"digest\"", static_cast<double>(dt));
        EXPECT_NE(out.str().find(expected), std::string::npos) << expected << "\n" << out.str();
    }
}

// The HTTP answers are written without a document built for them: the same text the JSON library
// writes for them, and read back as they were (bytes that are not UTF-8 as hexadecimal).
TEST(Replay, HttpAnswersAreWrittenAsTheDocumentWouldBeAndReadBack) {
    using engine::HttpResult;
    struct Case {
        HttpResult result;
        long status;
        std::string error, body, url;
    };
    // The cases take in each form an answer can have in the file: with and without an error, with
    // an empty body, with characters JSON must escape, with bytes that are not UTF-8, and with no
    // status at all. The 0x7f in one body is a control character that JSON lets stand unescaped.
    const Case cases[] = {
        {HttpResult::Success, 200, "", R"({"datetime": "2027-01-02T10:00:00+00:00"})", "https://time.test/api/ip"},
        {HttpResult::Success, 204, "", "", "https://time.test/a?b=c&d"},
        {HttpResult::ProtocolError, 500, "HTTP status 500", "busy", "u"},
        {HttpResult::ProtocolError, 404, "HTTP status 404", "back\\slash\t\x01\x7f\b\f\r\x1f", "u"},
        {HttpResult::Success, 200, "", std::string("\xff\x00\xfe", 3), "u"},  // not UTF-8
        {HttpResult::Success, 200, "", "caf\xC3\xA9 \xE2\x82\xAC", "https://time.test/caf\xC3\xA9"},
        {HttpResult::ConnectionError, 0, "No network connection", "", "u"},
        {HttpResult::InProgress, 0, "Cancelled", "", "u"},
        {HttpResult::DataProcessingError, 0, "Bad \"encoding\"\n", "", "u"},
    };
    player::Replay replay;
    // The scene and the frames are here because the reader refuses a replay that has none, and
    // this one is read back below.
    replay.scenes.push_back({"scene.json", player::digestOf("")});
    // Three frames are run, and the list below has four entries: the last, with a time of 0,
    // stands for what is written after the final frame. The reader refuses a frame count that does
    // not fit the list.
    replay.options.frames = 3;
    replay.transport = "canned";
    for (int i = 0; i < 4; ++i) replay.frames.push_back({i < 3 ? 0.5f : 0.0f, player::digestOf(""), 0, 0});
    using J = nlohmann::ordered_json;
    // The same answers built as a library document, to compare with the writer's text.
    // ordered_json keeps members in the order they are added, so the assignments below must follow
    // the order in which the writer puts them.
    J answers = J::array();
    long request = 0;
    for (const Case& c : cases) {
        // The remainder keeps each answer's frame between 0 and 3, inside the recorded frames, and
        // the rising request number keeps any request from being answered twice. The reader
        // refuses both.
        replay.http.push_back({request, request % 4, c.url, {c.result, c.status, c.error, c.body}});
        J a = {{"request", request}, {"frame", request % 4}, {"url", c.url}};
        // Both results are written as connectionError, so the file does not keep them apart; the
        // comparison after reading allows for that.
        if (c.result == HttpResult::ConnectionError || c.result == HttpResult::InProgress) {
            a["connectionError"] = c.error;
        } else if (c.result == HttpResult::DataProcessingError) {
            a["dataProcessingError"] = c.error;
        } else {
            a["status"] = c.status;
            // An empty error is left out of the file, and the reader must give back an empty
            // string for the missing member.
            if (!c.error.empty()) a["error"] = c.error;
            // The length of 3 is given because the bytes contain a zero, at which a plain C string
            // would end.
            if (c.body == std::string("\xff\x00\xfe", 3)) a["bodyHex"] = "ff00fe";
            else a["body"] = c.body;
        }
        answers.push_back(a);
        ++request;
    }
    std::ostringstream out;
    player::writeReplay(replay, out);
    // The http member as the library lays it out one tab in, as the replay's members are.
    const std::string expected =
        J{{"http", {{"transport", "canned"}, {"timeService", ""}, {"answers", answers}}}}.dump(1, '\t');
    // The dump begins with a brace and a line break and ends with a line break and a brace.
    // Skipping 2 characters and keeping 4 fewer than the whole leaves the member alone.
    const std::string member = expected.substr(2, expected.size() - 4);  // without the braces
    // The match runs on into the next member, so the comma and line break after the answers are
    // checked as well.
    EXPECT_NE(out.str().find(member + ",\n\t\"saveFiles\""), std::string::npos) << out.str() << "\n" << member;

    TempFolder dir;
    const std::string file = write(dir, "replay.json", out.str());
    player::Replay back;
    std::vector<scene::Diagnostic> diags;
    ASSERT_TRUE(player::readReplay(file, back, diags)) << (diags.empty() ? "" : diags[0].format());
    ASSERT_EQ(back.http.size(), replay.http.size());
    for (std::size_t i = 0; i < back.http.size(); ++i) {
        SCOPED_TRACE(i);
        const player::RecordedAnswer &was = replay.http[i], &now = back.http[i];
        EXPECT_EQ(now.request, was.request);
        EXPECT_EQ(now.frame, was.frame);
        EXPECT_EQ(now.url, was.url);
        // InProgress comes back as ConnectionError, since both share one member in the file.
        // Mapping it on both sides lets that pair match while any other change of result still
        // fails.
        EXPECT_EQ(now.answer.result == HttpResult::InProgress ? HttpResult::ConnectionError : now.answer.result,
                  was.answer.result == HttpResult::InProgress ? HttpResult::ConnectionError : was.answer.result);
        EXPECT_EQ(now.answer.status, was.answer.status);
        EXPECT_EQ(now.answer.error, was.answer.error);
        EXPECT_EQ(now.answer.body, was.answer.body);
    }
}

// A frame's trace lines are written as JSON strings and read back as they were, whatever they hold
// and wherever in the line it is.
TEST(Replay, TraceLinesAreReadBackAsTheyWereWritten) {
    // The strings hold the characters JSON must escape, alone and next to each other, and UTF-8
    // letters it need not escape. The fifth is a backslash followed by the letter n, which must
    // not come back as a line break.
    const std::string unusual[] = {"\"", "\\", "\x01", "\x1f", "\\n", "caf\xC3\xA9", "\"\\\""};
    player::Replay replay;
    replay.scenes.push_back({"scene.json", player::digestOf("")});
    // Each string is moved through 17 characters of padding, from the very start to the very end,
    // so a writer that handles several bytes at a time meets it at every offset. Seven strings at
    // 18 places make 126 frames.
    for (const std::string& odd : unusual)
        for (std::size_t at = 0; at <= 17; ++at) {
            // Frames refer to their lines by byte offsets into the one trace string, from begin up
            // to but not including the end. The end is taken after both lines are added, so that
            // the range closes behind a line break.
            const std::size_t begin = replay.trace.size();
            replay.trace += std::string(at, 'a') + odd + std::string(17 - at, 'b') + "\n";
            replay.trace += "    1    0.017  " + odd + "\n";
            // The digest is that of an empty text, not of the lines. The read below is expected to
            // succeed all the same, so this test is about the lines alone.
            replay.frames.push_back({0.5f, player::digestOf(""), begin, replay.trace.size()});
        }
    replay.frames.push_back({0, player::digestOf(""), replay.trace.size(), replay.trace.size()});
    // The frame count in the options has to fit the recorded frames, or the reader refuses the
    // file.
    replay.options.frames = replay.framesRun();
    std::ostringstream out;
    player::writeReplay(replay, out);
    TempFolder dir;
    player::Replay back;
    std::vector<scene::Diagnostic> diags;
    ASSERT_TRUE(player::readReplay(write(dir, "replay.json", out.str()), back, diags))
        << (diags.empty() ? "" : diags[0].format());
    ASSERT_EQ(back.frames.size(), replay.frames.size());
    // The text is looked up through each replay's own offsets, so the two traces may be laid out
    // differently as long as each frame gives the same lines.
    for (std::size_t i = 0; i < back.frames.size(); ++i)
        EXPECT_EQ(back.text(back.frames[i]), replay.text(replay.frames[i]));
}

// Each scene recorded and replayed gives the same trace on stdout, the same JSON trace and the same
// report; save_data runs on a save folder a first run left, which the replay gets from the file.
TEST(Replay, ARecordedRunRunsAgainByteForByte) {
    struct Case {
        std::string scene;
        std::vector<std::string> extra;
        bool keptSave;  // the run starts from what an earlier run saved
    };
    // Between them the cases need a frame limit, a seed, a save folder and a platform with a
    // display size to be kept in the replay, since the replaying call passes none of these.
    const std::vector<Case> cases = {
        {"arena/arena.json", {"--frames", "240"}, false},
        {"worldtime.json", {"--seed", "7"}, false},
        {"save_data.json", {}, true},
        {"pool_handover.json", {"--platform", "desktop", "--display", "720x1600"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempFolder dir;
        std::vector<std::string> record = {scenePath(c.scene),        "--record", dir.file("r.json"),        "--report",
                                           dir.file("recorded.json"), "--trace",  dir.file("recorded.jsonl")};
        record.insert(record.end(), c.extra.begin(), c.extra.end());
        // A first run, not recorded, fills the save folder. The recorded run then starts from
        // those files and may change them, so the replay must carry them as they were at its
        // start.
        if (c.keptSave) {
            const std::string saves = dir.file("saves");
            ASSERT_EQ(play({scenePath(c.scene), "--quiet", "--save-dir", saves}).status, player::kRan);
            record.insert(record.end(), {"--save-dir", saves});
        }
        const Played recorded = play(record);
        ASSERT_EQ(recorded.status, player::kRan) << recorded.err;
        // Only the replay file and the output paths are passed. The scene, its options and the
        // save files all have to come from the recording.
        const Played replayed = play({"--replay", dir.file("r.json"), "--report", dir.file("replayed.json"), "--trace",
                                      dir.file("replayed.jsonl")});
        ASSERT_EQ(replayed.status, player::kRan) << replayed.err;
        // An empty stderr means that no changed scene and no parting from the recording was
        // reported.
        EXPECT_EQ(replayed.err, "");
        EXPECT_EQ(replayed.out, recorded.out);
        EXPECT_EQ(readWhole(dir.file("replayed.json")), readWhole(dir.file("recorded.json")));
        EXPECT_EQ(readWhole(dir.file("replayed.jsonl")), readWhole(dir.file("recorded.jsonl")));
        if (c.keptSave) {
            // Without the recorded files the run starts from an empty save and is another run.
            const Played fresh = play({scenePath(c.scene)});
            EXPECT_NE(fresh.out, recorded.out) << "the kept save changes the run, so the test shows the files matter";
        }
    }
}

// The replay holds each frame's trace lines, so a reader sees what the run did frame by frame: put
// together they are the trace the run printed, each frame's under its digest; quiet or not.
TEST(Replay, ItsFramesHoldTheTraceLinesTheRunPrinted) {
    struct Case {
        std::string scene;
        std::vector<std::string> extra;
    };
    const std::vector<Case> cases = {
        {"arena/arena.json", {"--frames", "240"}},
        {"arena/arena.json", {"--frames", "240", "--quiet"}},
        {"worldtime.json", {"--seed", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + (c.extra.back() == "--quiet" ? " quiet" : ""));
        TempFolder dir;
        std::vector<std::string> args = {scenePath(c.scene)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The trace to compare with comes from a run without --quiet, because a quiet run prints
        // none. The flag has to be the last option of its case for the removal below to find it.
        std::vector<std::string> shown = args;
        if (shown.back() == "--quiet") shown.pop_back();
        const Played printed = play(shown);
        args.insert(args.end(), {"--record", dir.file("r.json")});
        ASSERT_EQ(play(args).status, player::kRan);
        const nlohmann::json replay = nlohmann::json::parse(readWhole(dir.file("r.json")));
        std::string all;
        std::size_t framesWithLines = 0;
        for (const nlohmann::json& frame : replay["frames"]) {
            std::string text;
            // Lines are kept without their line breaks. The digest is taken over the text with
            // them, so each is put back before comparing.
            for (const nlohmann::json& line : frame["trace"]) text += line.get<std::string>() + "\n";
            EXPECT_EQ(player::digestOf(text), frame["digest"].get<std::string>()) << text;
            framesWithLines += !text.empty();
            all += text;
        }
        // Keeps the test from passing on a trace that is almost empty: at least three frames must
        // have lines of their own.
        EXPECT_GT(framesWithLines, 2u);
        EXPECT_EQ(all, printed.out);
    }
}

// Where the edited scene has no line in a frame that the recording has one in, the recorded line is
// the one shown.
TEST(Replay, ThePartingShowsTheRecordedLine) {
    // Builds the same scene with a different wait, so the two versions differ in nothing but the
    // moment the timer rings.
    auto scene = [](const char* wait) {
        return std::string(R"({ "name": "timer",
  "objects": [ { "name": "Clock", "machines": [ { "name": "Timer", "events": ["done"], "startState": "Waiting",
    "states": [ { "name": "Waiting", "transitions": { "done": "Rang" },
                  "actions": [ { "type": "Wait", "fields": { "time": )") +
               wait + R"(, "finishEvent": "done" } } ] },
                { "name": "Rang" } ] } ] } ] })";
    };
    TempFolder dir;
    const std::string file = write(dir, "timer.json", scene("0.45"));
    ASSERT_EQ(play({file, "--frames", "60", "--record", dir.file("r.json")}).status, player::kRan);
    // Written to the same path, because the replay reads the scene again from the file it names.
    // With 0.5 s the timer rings at frame 30 (30/60 s), so frame 27, where 0.45 s rang, has no
    // line now.
    write(dir, "timer.json", scene("0.5"));
    const Played replayed = play({"--replay", dir.file("r.json")});
    EXPECT_EQ(replayed.status, player::kDiverged) << replayed.err;
    EXPECT_NE(replayed.err.find("play: the run parts from the replay at frame 27:\n"
                                "  recorded:    27    0.450  Clock (Timer): Waiting -> Rang (done)\n"
                                "  now:      (no line)\n"),
              std::string::npos)
        << replayed.err;
}

// --frames stops a replay early; the frames it runs are the recorded ones.
TEST(Replay, FramesStopsItEarlyAndWhatRanMatches) {
    TempFolder dir;
    const Played recorded = play({scenePath("arena/arena.json"), "--frames", "120", "--record", dir.file("r.json")});
    ASSERT_EQ(recorded.status, player::kRan) << recorded.err;
    const Played part = play({"--replay", dir.file("r.json"), "--frames", "50"});
    ASSERT_EQ(part.status, player::kRan) << part.err;
    // The closing line names the number of frames run, so it cannot match the recording's line for
    // 120. The comparison therefore stops where that line begins.
    const std::size_t endAt = part.out.rfind("end: 50 frames");
    ASSERT_NE(endAt, std::string::npos) << part.out;
    const std::size_t lineStart = part.out.rfind('\n', endAt);
    // Both texts are cut at the same length, which makes this a check that the shorter trace is
    // the beginning of the recorded one.
    EXPECT_EQ(part.out.substr(0, lineStart), recorded.out.substr(0, lineStart));
}

// A timer of 0.45 s: at timeScale 1 and 60 frames a second it rings in frame 27 (27/60 s); with the
// scene's speed doubled, in frame 14 (14/30 s, the first past 0.45), the first frame whose trace differs.
TEST(Replay, AnEditedSceneNamesTheFirstFrameThatPartsFromTheRecording) {
    auto scene = [](const char* timeScale) {
        return std::string(R"({ "name": "timer", "settings": { "timeScale": )") + timeScale + R"( },
  "objects": [ { "name": "Clock", "machines": [ { "name": "Timer", "events": ["done"], "startState": "Waiting",
    "states": [ { "name": "Waiting", "transitions": { "done": "Rang" },
                  "actions": [ { "type": "Wait", "fields": { "time": 0.45, "finishEvent": "done" } } ] },
                { "name": "Rang" } ] } ] } ] })";
    };
    TempFolder dir;
    const std::string file = write(dir, "timer.json", scene("1"));
    const Played recorded = play({file, "--frames", "60", "--record", dir.file("r.json")});
    ASSERT_EQ(recorded.status, player::kRan) << recorded.err;
    // Makes sure the recording itself rings in frame 27, so that the parting at frame 14 below can
    // only come from the edit.
    ASSERT_NE(recorded.out.find("   27    0.450  Clock (Timer): Waiting -> Rang (done)"), std::string::npos)
        << recorded.out;
    // Each frame now advances the scene by 2/60 s: after 13 frames it stands at 0.433 s, still
    // short of 0.45, and after 14 at 0.467 s.
    write(dir, "timer.json", scene("2"));
    const Played replayed = play({"--replay", dir.file("r.json"), "--report", dir.file("report.json")});
    // The status tells of the parting even though the run goes on to its end. The changed scene
    // file is reported too, but does not stop the replay.
    EXPECT_EQ(replayed.status, player::kDiverged) << replayed.err;
    EXPECT_NE(replayed.err.find("timer.json differs from the recorded scene"), std::string::npos) << replayed.err;
    EXPECT_NE(replayed.err.find("play: the run parts from the replay at frame 14:\n"
                                "  recorded: (no line)\n"
                                "  now:         14    0.467  Clock (Timer): Waiting -> Rang (done)\n"),
              std::string::npos)
        << replayed.err;
    // It ran on to the end, its outputs written.
    EXPECT_NE(replayed.out.find("end: 60 frames"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.file("report.json")));
    // The scene put back as it was replays cleanly again.
    write(dir, "timer.json", scene("1"));
    // The file has been written twice since the recording, so what counts is its text and not when
    // it was written.
    EXPECT_EQ(play({"--replay", dir.file("r.json")}).status, player::kRan);
}

// A replay file that is cut short, corrupted or hostile: an error at its place, and nothing runs.
TEST(Replay, ABrokenReplayFileGetsALocatedErrorAndRunsNothing) {
    TempFolder dir;
    const std::string saves = dir.file("saves");
    // This first run leaves save files behind, so the recorded run after it starts with some.
    // Several cases below edit the first save file and need one to be there.
    ASSERT_EQ(play({scenePath("save_data.json"), "--quiet", "--save-dir", saves}).status, player::kRan);
    ASSERT_EQ(
        play({scenePath("save_data.json"), "--quiet", "--save-dir", saves, "--record", dir.file("good.json")}).status,
        player::kRan);
    const std::string good = readWhole(dir.file("good.json"));
    using J = nlohmann::ordered_json;
    const J base = J::parse(good);
    // Stops the test here if the recording holds no save file, since the edits reach for the first
    // one without looking.
    ASSERT_FALSE(base["saveFiles"].empty());
    struct Case {
        std::string name;
        // A function rather than a string, so that the broken text is made when its case runs,
        // under the trace that names the case.
        std::function<std::string()> text;
        std::string error;  // a part of the located error
    };
    // Turns an edit into a function that copies the good replay, changes the copy and gives its
    // text, so no case sees another's change. The edit is captured by value because the parameter
    // is gone when the function is called; base is only referred to and has to outlive the cases.
    auto edited = [&](std::function<void(J&)> edit) {
        return [&base, edit] {
            J j = base;
            edit(j);
            return j.dump(1, '\t');
        };
    };
    const std::vector<Case> cases = {
        {"truncated", [&] { return good.substr(0, good.size() / 2); }, "error:"},
        {"not JSON", [] { return std::string("replay\x01\x02"); }, "error:"},
        {"empty", [] { return std::string(); }, "error:"},
        {"not an object", [] { return std::string("[1, 2]"); }, "error:"},
        {"another format", edited([](J& j) { j["replay"] = 2; }), "replay format: expected a whole number from 1 to 1"},
        {"a member it does not know", edited([](J& j) { j["network"] = true; }), "network"},
        {"a save file outside the folder", edited([](J& j) { j["saveFiles"][0]["name"] = "../escaped"; }),
         "a save file is named without a folder"},
        {"a save file at an absolute path", edited([](J& j) { j["saveFiles"][0]["name"] = "/tmp/escaped"; }),
         "a save file is named without a folder"},
        {"a save file named ..", edited([](J& j) { j["saveFiles"][0]["name"] = ".."; }), "expected a file name"},
        {"save bytes that are not hexadecimal", edited([](J& j) {
             // The plain text is taken out first, so that the hexadecimal form is the only content
             // and its bad digits are what the reader meets.
             j["saveFiles"][0].erase("text");
             j["saveFiles"][0]["textHex"] = "zz";
         }),
         "expected pairs of hexadecimal digits"},
        {"a frame time of the wrong type", edited([](J& j) { j["frames"][0]["dt"] = "fast"; }), "replay frame dt"},
        {"a frame time of 0", edited([](J& j) { j["frames"][1]["dt"] = 0; }), "replay frame dt"},
        {"a digest that is not one", edited([](J& j) { j["frames"][2]["digest"] = "xyz"; }), "16 hexadecimal digits"},
        {"a huge frame number", edited([](J& j) {
             // 1e300 is a valid JSON number that fits no integer type, so it has to be refused
             // before it is converted to a frame number.
             j["http"]["answers"] =
                 J::array({{{"request", 0}, {"frame", 1e300}, {"url", "u"}, {"status", 200}, {"body", ""}}});
         }),
         "replay http frame"},
        {"an answer for a frame the run never reached", edited([](J& j) {
             // A whole number of ordinary size, but past the last recorded frame, so it needs a
             // check against the length of the run.
             j["http"]["answers"] =
                 J::array({{{"request", 0}, {"frame", 100000}, {"url", "u"}, {"status", 200}, {"body", ""}}});
         }),
         "replay http frame"},
        {"a status no server sends", edited([](J& j) {
             j["http"]["answers"] =
                 J::array({{{"request", 0}, {"frame", 1}, {"url", "u"}, {"status", 99999}, {"body", ""}}});
         }),
         "replay http status"},
        {"one request answered twice", edited([](J& j) {
             // Both answers are valid by themselves; only the repeated request number is wrong.
             const J a = {{"request", 0}, {"frame", 1}, {"url", "u"}, {"connectionError", "x"}};
             j["http"]["answers"] = J::array({a, a});
         }),
         "answered twice"},
        {"a seed out of range", edited([](J& j) {
             j["options"] = J::array({"--seed", "-1"});
         }),
         "--seed wants"},
        {"an option a replay does not keep", edited([](J& j) {
             // The option is one the player knows, but it names an output file. A replay may only
             // bring options that shape the run, not paths to write to.
             j["options"] = J::array({"--report", "/etc/x"});
         }),
         "not an option a replay keeps"},
        {"an option without its value", edited([](J& j) { j["options"] = J::array({"--frames"}); }), "has no value"},
        {"fewer --frames than were run", edited([](J& j) {
             j["options"] = J::array({"--frames", "3"});
         }),
         "does not fit the"},
        {"far more --frames than were run", edited([](J& j) {
             // This is the largest signed 64-bit number, so adding even 1 to it while comparing
             // would overflow.
             j["options"] = J::array({"--frames", "9223372036854775807"});
         }),
         "does not fit the"},
        {"input the window does not make", edited([](J& j) {
             // The step sets a variable of an object. Input in a replay is limited to what a
             // window can produce, so this is refused although the step is well formed.
             j["input"] = J::array({{{"frame", 1}, {"set", {{"object", "Game"}, {"variable", "x"}, {"value", 1}}}}});
         }),
         "only what the window makes"},
        {"input out of order", edited([](J& j) {
             // Each step is valid alone, but frame 2 after frame 5 breaks the rising order of
             // frames.
             j["input"] = J::array({{{"frame", 5}, {"quit", true}}, {{"frame", 2}, {"pause", true}}});
         }),
         "replay input step frame"},
        {"input of the wrong type", edited([](J& j) {
             j["input"] = J::array({{{"frame", 1}, {"pause", "yes"}}});
         }),
         "pause"},
        {"reloads that are not a list", edited([](J& j) { j["reloads"] = "edit"; }), "replay reloads"},
        {"a reload without its text", edited([](J& j) {
             j["reloads"] = J::array({{{"frame", 1}}});
         }),
         "replay reload: expected \"text\" or \"textHex\""},
        {"reloads out of order", edited([](J& j) {
             // The same rule of rising frames holds for reloads, which are checked apart from the
             // input steps.
             j["reloads"] = J::array({{{"frame", 5}, {"text", "{}"}}, {{"frame", 2}, {"text", "{}"}}});
         }),
         "replay reload frame"},
        {"a reload after the last frame", edited([](J& j) {
             j["reloads"] = J::array({{{"frame", 100000}, {"text", "{}"}}});
         }),
         "replay reload frame"},
        {"a reload member it does not know", edited([](J& j) {
             // An unknown member is refused inside a reload as well as at the top of the file, so
             // a path given there is not read but reported.
             j["reloads"] = J::array({{{"frame", 1}, {"text", "{}"}, {"file", "/etc/passwd"}}});
         }),
         "file"},
        {"no scene", edited([](J& j) { j["scenes"] = J::array(); }), "replay scenes"},
        {"no frames", edited([](J& j) { j["frames"] = J::array(); }), "replay frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(dir, "broken.json", c.text());
        // Neither the report nor the save folder exists yet. Finding them still absent after the
        // call shows that the file was refused before anything was created.
        const std::string report = dir.file("report.json"), fresh = dir.file("fresh");
        const Played p = play({"--replay", file, "--report", report, "--save-dir", fresh});
        EXPECT_EQ(p.status, player::kBadUsage) << p.err;
        // The message has to begin its location with the path of the replay file, not only
        // describe what is wrong.
        EXPECT_NE(p.err.find(file + ":"), std::string::npos) << p.err;
        EXPECT_NE(p.err.find(c.error), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("the replay cannot be read; nothing runs"), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "");
        EXPECT_FALSE(fs::exists(report));
        EXPECT_FALSE(fs::exists(fresh));
        // From the save folder, "../escaped" leads to this path, one level up in the test's own
        // folder, so a file here would mean the name had been followed.
        EXPECT_FALSE(fs::exists(dir.path() + "/escaped"));
        EXPECT_FALSE(fs::exists("/tmp/escaped"));
    }
    // The unbroken one runs.
    EXPECT_EQ(play({"--replay", dir.file("good.json"), "--quiet"}).status, player::kRan);
}

// A save file that is a link in the folder the replay writes into is replaced, not followed.
TEST(Replay, ItWritesNothingOutsideTheSaveFolder) {
    TempFolder dir;
    const std::string saves = dir.file("saves");
    ASSERT_EQ(play({scenePath("save_data.json"), "--quiet", "--save-dir", saves}).status, player::kRan);
    ASSERT_EQ(
        play({scenePath("save_data.json"), "--quiet", "--save-dir", saves, "--record", dir.file("r.json")}).status,
        player::kRan);
    const nlohmann::json r = nlohmann::json::parse(readWhole(dir.file("r.json")));
    // The name is taken from the recording, so that the link below stands exactly where the replay
    // has to put its first save file.
    const std::string name = r["saveFiles"][0]["name"];
    const std::string outside = write(dir, "outside.txt", "untouched");
    const std::string target = dir.file("target");
    // The folder is made ahead of the replay and holds nothing but the link, which leads to a file
    // outside it.
    fs::create_directories(target);
    fs::create_symlink(outside, fs::path(target) / name);
    const Played p = play({"--replay", dir.file("r.json"), "--quiet", "--save-dir", target});
    EXPECT_EQ(p.status, player::kBadUsage) << p.err;
    // The replay ends with an error for the file it could not write, and the text behind the link
    // stays as it was.
    EXPECT_NE(p.err.find("cannot write"), std::string::npos) << p.err;
    EXPECT_EQ(readWhole(outside), "untouched");
}

TEST(Replay, ItsOptionsGoWithTheReplayAlone) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The errors are compared whole, not in part. The second case shows that recording and
    // replaying exclude each other, and the fifth that two outputs may not share one path, where
    // the later would overwrite the earlier.
    const std::vector<Case> cases = {
        {{"--replay", "r.json", "x.json"}, "--replay takes no scene (the replay names it)"},
        {{"--replay", "r.json", "--record", "s.json"}, "--record and --replay go apart"},
        {{"--replay", "r.json", "--seed", "3"}, "--seed is kept in the replay; it cannot be changed with --replay"},
        {{"--replay", "r.json", "--time-service", "http://127.0.0.1:1"},
         "--time-service is kept in the replay; it cannot be changed with --replay"},
        {{"x.json", "--record", "t.json", "--trace", "t.json"},
         "--trace and --record name the same file 't.json'; each output needs a file of its own"},
        {{"--replay"}, "--replay needs a value"},
    };
    // Only the arguments are parsed and nothing is run, so none of the files named in the cases
    // has to exist.
    for (const Case& c : cases) EXPECT_EQ(player::parseArguments(c.args).error, c.error) << c.args.front();
    // The options that do go with a replay: stopping it early, showing it in a window and writing
    // a report. None of them changes what the recorded frames do.
    EXPECT_EQ(player::parseArguments({"--replay", "r.json", "--frames", "10", "--window", "--report", "x"}).error, "");
}
