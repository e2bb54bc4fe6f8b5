/*
 * Turns a recorded run into a JSON replay and back, and holds back HTTP answers so that each
 * reaches the run at a frame boundary. For writing, a small document is built for the head and the
 * frames are appended to it as text. Reading parses the whole file, takes the frames first, then
 * checks the other parts against their number. While a run goes on, the gate's transport files
 * each request in a slot and deliver hands out the answers that are due, noting them when
 * recording or taking them from the replay when replaying. TraceLines collects what the run writes
 * and gives it out piece by piece.
 */
#include "scene/player/Replay.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "scene/load/JsonCursor.h"
#include "scene/load/JsonDocument.h"
#include "scene/load/LoadContext.h"
#include "scene/load/ScriptReader.h"
#include "scene/load/ScriptWriter.h"

namespace player {

namespace {

// The reader accepts this number alone, so a change to the layout that older readers would misread
// needs a new one.
constexpr int kFormat = 1;
constexpr std::size_t kMaxReplayBytes = std::size_t{256} << 20;
// Also bounds request numbers, the count of answers and input steps, and the trace lines of one
// frame. The frame list may have one entry more, for what was written after the last frame.
constexpr long kMaxFrames = 100'000'000;
constexpr std::size_t kMaxSaveFiles = 256;
constexpr std::size_t kMaxSceneFiles = 4096;
constexpr std::size_t kMaxReloads = 100'000;

// The options a replay keeps: those that change what a run does.
const char* const kRunOptions[] = {"--frames",   "--dt",          "--fixed-dt", "--seed",
                                   "--platform", "--android-api", "--display",  "--log-capacity"};

// Bytes below 0x80 only, which are always UTF-8.
bool ascii(std::string_view s) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as less than 0x80.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes a JSON string can hold as they are (valid UTF-8); others are written as hexadecimal.
bool holdsAsText(const std::string& s) {
    // Plain ASCII is settled without building a JSON value, which spares the common case the cost
    // of a dump.
    if (ascii(s)) return true;
    try {
        (void)scene::OrderedJson(s).dump();
        // Reaching here means the dump took every byte: with its default error handler it throws
        // on a string that is not valid UTF-8.
        return true;
    } catch (const scene::OrderedJson::exception&) {
        return false;
    }
}

// Two lower-case digits a byte, high half first, so the byte 0xAF becomes "af". Going through
// unsigned char keeps a negative char from indexing before the digit table.
std::string hex(const std::string& bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The inverse of hex, and as strict: an odd length or an upper-case digit is refused. `out` is
// cleared before `text` is read, so the two must be different strings, and after a false return
// `out` may hold the bytes decoded so far.
bool unhex(const std::string& text, std::string& out) {
    if (text.size() % 2) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Bytes as a member `key` (text) or `key`Hex.
void putBytes(scene::OrderedJson& out, const std::string& key, const std::string& bytes) {
    // Just one of the two members is written, and Reading::bytes looks for them under the same
    // names, so the "Hex" ending has to stay the same in both.
    if (holdsAsText(bytes)) out[key] = bytes;
    else out[key + "Hex"] = hex(bytes);
}

// A JSON string as the document's own dump writes it: ASCII escaped here as it escapes it, the rest
// through it.
void appendString(std::string& out, const std::string& s) {
    if (!ascii(s)) {
        // The replace handler puts U+FFFD in place of invalid bytes instead of throwing, so a
        // malformed URL or error text cannot stop the writing. Bodies do not lose bytes this way,
        // as they are tested with holdsAsText first.
        out += scene::OrderedJson(s).dump(-1, ' ', false, scene::OrderedJson::error_handler_t::replace);
        return;
    }
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char u[8];
                    std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
                    out += u;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// One member of an object at `indent` tabs, as the document's dump lays it out; `first` for the
// first member, which no comma comes before.
void appendMember(std::string& out, int indent, bool first, std::string_view key) {
    // The key goes out as it is, without escaping, so it may only be a plain name such as the
    // fixed ones passed below.
    out += first ? "\n" : ",\n";
    out.append(static_cast<std::size_t>(indent), '\t');
    out += '"';
    out += key;
    out += "\": ";
}

// The HTTP answers, laid out as the document's dump lays out the rest (an object a member at three
// tabs), without a document built for them: a run against a time service keeps many.
void appendAnswers(std::string& out, const std::vector<RecordedAnswer>& answers) {
    out += '[';
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const RecordedAnswer& a = answers[i];
        out += i ? ",\n\t\t\t{" : "\n\t\t\t{";
        appendMember(out, 4, true, "request");
        out += std::to_string(a.request);
        appendMember(out, 4, false, "frame");
        out += std::to_string(a.frame);
        appendMember(out, 4, false, "url");
        appendString(out, a.url);
        // The member written here is what tells the reader the kind of answer: connectionError,
        // dataProcessingError, or else a status with a body. InProgress shares the first one and
        // so reads back as ConnectionError.
        switch (a.answer.result) {
            case engine::HttpResult::ConnectionError:
            case engine::HttpResult::InProgress:
                appendMember(out, 4, false, "connectionError");
                appendString(out, a.answer.error);
                break;
            case engine::HttpResult::DataProcessingError:
                appendMember(out, 4, false, "dataProcessingError");
                appendString(out, a.answer.error);
                break;
            // Success and ProtocolError are written alike, since readAnswer tells them apart by
            // the status alone.
            case engine::HttpResult::Success:
            case engine::HttpResult::ProtocolError:
                appendMember(out, 4, false, "status");
                out += std::to_string(a.answer.status);
                if (!a.answer.error.empty()) {
                    appendMember(out, 4, false, "error");
                    appendString(out, a.answer.error);
                }
                if (holdsAsText(a.answer.body)) {
                    appendMember(out, 4, false, "body");
                    appendString(out, a.answer.body);
                } else {
                    appendMember(out, 4, false, "bodyHex");
                    appendString(out, hex(a.answer.body));
                }
                break;
        }
        out += "\n\t\t\t}";
    }
    // An empty list closes on the same line, as the dump writes an empty array.
    out += answers.empty() ? "]" : "\n\t\t]";
}

// A JSON string's content: quotes, backslashes and control characters escaped.
void appendEscaped(std::string& out, std::string_view s) {
    // `from` is the start of the stretch not yet copied. Plain characters are only passed over and
    // copied in one piece when an escape or the end comes: for a"b the quote at 1 first copies
    // "a", then adds the escape and moves `from` to 2, and the last append copies "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        i = scene::skipPlainWords(s, i, '"', '\\');
        if (i == s.size()) break;
        const char c = s[i];
        // The skip may stop at a character that needs no escape; it stays in the current stretch.
        // The cast keeps bytes of 0x80 and above, negative in a signed char, from being taken for
        // control characters.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
        out.append(s, from, i - from);
        char u[8];
        if (c == '"' || c == '\\') std::snprintf(u, sizeof u, "\\%c", c);
        else std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
        out += u;
        from = i + 1;
    }
    out.append(s, from, s.size() - from);
}

// Seventeen significant digits are enough for any double to read back as the same value: 0.1 is
// written as 0.10000000000000001.
std::string exactNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Gives strictly a name followed by its value, which readOptions counts on when it takes even
// positions for names. A name added here must be in kRunOptions too, or the replay is refused when
// read. Options that were not set are left out, so that reading keeps them unset.
std::vector<std::string> optionArguments(const Options& o) {
    std::vector<std::string> args{"--frames", std::to_string(o.frames), "--dt", exactNumber(o.dt)};
    if (o.fixedDt) args.insert(args.end(), {"--fixed-dt", exactNumber(*o.fixedDt)});
    if (o.seed) args.insert(args.end(), {"--seed", std::to_string(*o.seed)});
    if (o.device.platform)
        args.insert(args.end(),
                    {"--platform", *o.device.platform == engine::RuntimePlatform::Android ? "android" : "desktop"});
    if (o.device.androidApiLevel) args.insert(args.end(), {"--android-api", std::to_string(*o.device.androidApiLevel)});
    if (o.device.display)
        args.insert(args.end(), {"--display", std::to_string(o.device.display->first) + "x" +
                                                  std::to_string(o.device.display->second)});
    if (o.logCapacity) args.insert(args.end(), {"--log-capacity", std::to_string(*o.logCapacity)});
    return args;
}

// ---- reading ----

// The readers below report at the value they refuse and say false.
struct Reading {
    // Errors go to the diagnostics of the readReplay call that made this reader, which must
    // outlive it.
    scene::Diagnostics& diag;

    bool whole(const scene::Cursor& c, long min, long max, long& out, const std::string& what) {
        if (c && (c->is_number_integer() || c->is_number_unsigned())) {
            // An unsigned value is compared as unsigned, because one above the signed range would
            // turn negative in an int64: 18446744073709551615 would become -1. A negative `min`
            // counts as 0 there. The callers' `max` is not negative, as the cast needs.
            const bool fits = c->is_number_unsigned()
                                  ? c->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                        c->get<std::uint64_t>() >= static_cast<std::uint64_t>(std::max(min, 0L))
                                  : c->get<std::int64_t>() >= min && c->get<std::int64_t>() <= max;
            if (fits) {
                out = static_cast<long>(c->get<std::int64_t>());
                return true;
            }
        }
        diag.error(c, what + ": expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                          ", got " + (c ? scene::jsonKind(*c) : std::string("nothing")));
        return false;
    }
    bool text(const scene::Cursor& c, std::string& out, const std::string& what) { return diag.string(c, out, what); }
    bool digest(const scene::Cursor& c, std::string& out, const std::string& what) {
        if (!text(c, out, what)) return false;
        std::string bytes;
        // The decoding only checks the digits; the decoded bytes are dropped and `out` keeps the
        // text, which is compared as text with what digestOf gives.
        if (out.size() == 16 && unhex(out, bytes)) return true;
        diag.error(c, what + ": expected 16 hexadecimal digits (lower case)");
        return false;
    }
    // `key` as text or `key`Hex as hexadecimal bytes; one of them must be there.
    bool bytes(const scene::Cursor& owner, const std::string& key, std::string& out, const std::string& what) {
        // When both members are there the text one is taken and the hexadecimal one is not looked
        // at.
        if (const scene::Cursor t = owner[key]) return text(t, out, what);
        const scene::Cursor h = owner[key + "Hex"];
        if (!diag.present(h, owner, what + ": expected \"" + key + "\" or \"" + key + "Hex\"")) return false;
        std::string digits;
        if (!text(h, digits, what)) return false;
        if (unhex(digits, out)) return true;
        diag.error(h, what + ": expected pairs of hexadecimal digits (lower case)");
        return false;
    }
    bool list(const scene::Cursor& c, std::size_t max, const std::string& what) {
        if (!diag.wantArray(c, what)) return false;
        if (c.size() <= max) return true;
        diag.error(c, what + ": expected at most " + std::to_string(max) + " entries, got " + std::to_string(c.size()));
        return false;
    }
};

// Like the other list readers, this appends to `out`, so readReplay expects a Replay with empty
// lists. An entry is added only after all its checks passed, but earlier entries stay when a later
// one fails.
bool readScenes(Reading& r, const scene::Cursor& list, Replay& out) {
    if (!r.list(list, kMaxSceneFiles, "replay scenes")) return false;
    if (list.size() == 0) {
        r.diag.error(list, "replay scenes: expected the scene the run started with");
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const scene::Cursor s = list.at(i);
        if (!r.diag.wantObject(s, "replay scene")) return false;
        r.diag.checkKeys(s, {"file", "digest", "text", "textHex"}, "a replay scene");
        RecordedScene scene;
        if (!r.text(s["file"], scene.file, "replay scene file") ||
            !r.digest(s["digest"], scene.digest, "replay scene digest"))
            return false;
        // The text is optional and the digest is not. When the text is there it has to hash to
        // that digest, so a scene text edited in the replay by hand is refused unless its digest
        // is changed with it.
        if (s["text"] || s["textHex"]) {
            std::string text;
            if (!r.bytes(s, "text", text, "replay scene")) return false;
            if (digestOf(text) != scene.digest) {
                r.diag.error(s["text"] ? s["text"] : s["textHex"], "replay scene text: its digest is not the scene's");
                return false;
            }
            scene.text = std::move(text);
        }
        if (scene.file.empty() || scene.file.find('\0') != std::string::npos) {
            r.diag.error(s["file"], "replay scene file: expected a file name");
            return false;
        }
        out.scenes.push_back(std::move(scene));
    }
    return true;
}

// The options as a command line gives them, read by the player's own option table.
bool readOptions(Reading& r, const scene::Cursor& list, Replay& out) {
    if (!r.list(list, 64, "replay options")) return false;
    std::vector<std::string> args;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string a;
        if (!r.text(list.at(i), a, "replay option")) return false;
        // Names stand at even positions and values at odd ones. Only names are held against the
        // list; the values are judged by parseArguments below.
        const bool name = i % 2 == 0;
        if (name && std::find(std::begin(kRunOptions), std::end(kRunOptions), a) == std::end(kRunOptions)) {
            r.diag.error(list.at(i), "replay options: " + scene::quote(a) +
                                         " is not an option a replay keeps (--frames, --dt, --fixed-dt, --seed, "
                                         "--platform, --android-api, --display, --log-capacity)");
            return false;
        }
        args.push_back(std::move(a));
    }
    // This has to come before the scene name is added: after a lone "--frames" the parser would
    // otherwise take that file name for the missing value.
    if (args.size() % 2) {
        r.diag.error(list, "replay options: the last option has no value");
        return false;
    }
    args.emplace_back("replay-scene.json");
    ParseResult parsed = parseArguments(args);
    if (!parsed.error.empty()) {
        r.diag.error(list, "replay options: " + parsed.error);
        return false;
    }
    out.options = parsed.options;
    return true;
}

// `frames` is the number of frames the run stepped. An answer's frame may equal it, but not pass
// it.
bool readAnswer(Reading& r, const scene::Cursor& a, RecordedAnswer& out, long frames) {
    if (!r.diag.wantObject(a, "replay http answer")) return false;
    r.diag.checkKeys(
        a, {"request", "frame", "url", "status", "error", "body", "bodyHex", "connectionError", "dataProcessingError"},
        "a replay http answer");
    if (!r.whole(a["request"], 0, kMaxFrames, out.request, "replay http request") ||
        !r.whole(a["frame"], 0, frames, out.frame, "replay http frame") ||
        !r.text(a["url"], out.url, "replay http url"))
        return false;
    engine::HttpAnswer& answer = out.answer;
    // The failure members are looked at first and end the reading, so an answer with one of them
    // needs no status or body.
    if (const scene::Cursor e = a["connectionError"]) {
        answer.result = engine::HttpResult::ConnectionError;
        return r.text(e, answer.error, "replay http connectionError");
    }
    if (const scene::Cursor e = a["dataProcessingError"]) {
        answer.result = engine::HttpResult::DataProcessingError;
        return r.text(e, answer.error, "replay http dataProcessingError");
    }
    long status = 0;
    if (!r.whole(a["status"], 100, 999, status, "replay http status") ||
        !r.bytes(a, "body", answer.body, "replay http"))
        return false;
    answer.status = status;
    if (const scene::Cursor e = a["error"]; e && !r.text(e, answer.error, "replay http error")) return false;
    // The result is not stored but follows from the status: 204 gives Success, while 304 and 404
    // give ProtocolError.
    answer.result = status >= 200 && status < 300 ? engine::HttpResult::Success : engine::HttpResult::ProtocolError;
    return true;
}

bool readHttp(Reading& r, const scene::Cursor& h, Replay& out, long frames) {
    if (!r.diag.wantObject(h, "replay http")) return false;
    r.diag.checkKeys(h, {"transport", "timeService", "answers"}, "replay http");
    if (!r.text(h["transport"], out.transport, "replay http transport")) return false;
    if (const scene::Cursor t = h["timeService"]; t && !r.text(t, out.timeService, "replay http timeService"))
        return false;
    const scene::Cursor answers = h["answers"];
    if (!r.list(answers, static_cast<std::size_t>(kMaxFrames), "replay http answers")) return false;
    std::vector<long> requests;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        RecordedAnswer a;
        if (!readAnswer(r, answers.at(i), a, frames)) return false;
        // The request number is all that ties a recorded answer to a request sent in the replay,
        // so a second answer for one number would leave it open which is meant.
        if (std::find(requests.begin(), requests.end(), a.request) != requests.end()) {
            r.diag.error(answers.at(i)["request"], "replay http request: answered twice");
            return false;
        }
        requests.push_back(a.request);
        out.http.push_back(std::move(a));
    }
    return true;
}

bool readSaveFiles(Reading& r, const scene::Cursor& list, Replay& out) {
    if (!r.list(list, kMaxSaveFiles, "replay saveFiles")) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const scene::Cursor f = list.at(i);
        if (!r.diag.wantObject(f, "replay save file")) return false;
        r.diag.checkKeys(f, {"name", "text", "textHex"}, "a replay save file");
        SavedFile file;
        if (!r.text(f["name"], file.name, "replay save file name")) return false;
        // An empty reason means the name is usable. The check comes before the content is read, so
        // a refused name never gets into the Replay.
        if (const std::string why = unusableSaveName(file.name); !why.empty()) {
            r.diag.error(f["name"], "replay save file name " + scene::quote(file.name) + ": " + why);
            return false;
        }
        if (!r.bytes(f, "text", file.content, "replay save file")) return false;
        out.saveFiles.push_back(std::move(file));
    }
    return true;
}

// The window's steps: the script's own steps of the kinds the window makes, each at a frame of
// the run, in order.
bool readInput(Reading& r, const scene::Cursor& list, Replay& out, long frames) {
    if (!r.list(list, static_cast<std::size_t>(kMaxFrames), "replay input")) return false;
    // The count is compared later because checkKeys is called without a result to test; an error
    // it reports shows only in the count.
    const std::size_t before = r.diag.errors();
    long last = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const scene::Cursor s = list.at(i);
        if (!r.diag.wantObject(s, "replay input step")) return false;
        r.diag.checkKeys(s, {"frame", "axis", "axisRaw", "axisSmoothed", "broadcast", "pause", "focus", "quit"},
                         "a replay input step (only what the window makes)");
        long frame = 0;
        // The previous step's frame is the lower bound of the next, which keeps the list in order
        // while letting several steps share a frame: 3, 3, 5 passes and 3, 2 is refused.
        if (!r.whole(s["frame"], last, frames, frame, "replay input step frame")) return false;
        last = frame;
    }
    if (r.diag.errors() != before) return false;
    // readScript wants a whole load context, so one is made here with nothing loaded from a scene.
    // It ends with this function; just the steps are carried over to the replay.
    fsm::TypeRegistry registry;
    scene::Prototypes protos(registry);
    scene::SceneIndex index(r.diag, protos);
    scene::AssetTable assets;
    scene::EventUse events;
    scene::LayerNames layers;
    scene::LoadContext ctx{registry, r.diag, protos, index, assets, events, layers};
    scene::Script script;
    scene::readScript(ctx, list, &script);
    if (r.diag.errors() != before) return false;
    out.input = script.steps();
    return true;
}

// The edits of the scene a watch read, in frame order (a replay without any has none).
bool readReloads(Reading& r, const scene::Cursor& list, Replay& out, long frames) {
    // Only a missing list is fine: replayHead leaves the member out when there were no reloads.
    // One that is there must be a proper array.
    if (!list) return true;
    if (!r.list(list, kMaxReloads, "replay reloads")) return false;
    long last = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const scene::Cursor e = list.at(i);
        if (!r.diag.wantObject(e, "replay reload")) return false;
        r.diag.checkKeys(e, {"frame", "text", "textHex"}, "a replay reload");
        RecordedReload reload;
        // As with the input, the frame before is the lower bound, so edits stay in order and two
        // may fall on one frame.
        if (!r.whole(e["frame"], last, frames, reload.frame, "replay reload frame")) return false;
        if (!r.bytes(e, "text", reload.text, "replay reload")) return false;
        last = reload.frame;
        out.reloads.push_back(std::move(reload));
    }
    return true;
}

// The last entry is not a frame that was stepped: it holds what the run wrote afterwards and has
// no dt. An empty list is therefore refused even for a run of no frames.
bool readFrames(Reading& r, const scene::Cursor& list, Replay& out) {
    if (!r.list(list, static_cast<std::size_t>(kMaxFrames) + 1, "replay frames")) return false;
    if (list.size() == 0) {
        r.diag.error(list, "replay frames: expected at least what the run wrote after its last frame");
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const scene::Cursor f = list.at(i);
        if (!r.diag.wantObject(f, "replay frame")) return false;
        const bool last = i + 1 == list.size();
        r.diag.checkKeys(f, {"dt", "digest", "trace"}, "a replay frame");
        RecordedFrame frame;
        // The lines of all frames go into one string and a frame keeps offsets into it, which stay
        // right when the string grows. With "ab" and "c" the first frame spans 0 to 5, and the
        // next begins at 5.
        frame.begin = out.trace.size();
        if (!last) {
            const scene::Cursor dt = f["dt"];
            // Testing that the value lies inside the range, and negating that, also refuses a
            // value that compares false with everything, as NaN does.
            if (!dt || !dt->is_number() || !(dt->get<double>() > 0 && dt->get<double>() <= 10)) {
                r.diag.error(dt ? dt : f, "replay frame dt: expected seconds greater than 0, at most 10");
                return false;
            }
            frame.dt = static_cast<float>(dt->get<double>());
        }
        if (!r.digest(f["digest"], frame.digest, "replay frame digest")) return false;
        const scene::Cursor lines = f["trace"];
        if (!r.list(lines, static_cast<std::size_t>(kMaxFrames), "replay frame trace")) return false;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::string line;
            if (!r.text(lines.at(l), line, "replay frame trace line")) return false;
            // A line break inside an entry would make two lines of it in the joined trace, which
            // would no longer split back into the recorded lines.
            if (line.find('\n') != std::string::npos) {
                r.diag.error(lines.at(l), "replay frame trace line: expected one line");
                return false;
            }
            out.trace += line;
            out.trace += '\n';
        }
        frame.end = out.trace.size();
        out.frames.push_back(std::move(frame));
    }
    return true;
}

}  // namespace

// Recorded digests are only comparable with those of the same calculation. Any change here makes
// readScenes refuse replays that carry a scene's text, and the frame digests of older replays stop
// matching.
std::string digestOf(std::string_view text) {
    // Eight bytes a step, each word mixed in as 64-bit FNV-1a mixes in a byte, then a final
    // avalanche; the tail byte by byte.
    constexpr std::uint64_t kPrime = 1099511628211ull;
    // The length goes into the starting value, so it counts beside the bytes themselves.
    std::uint64_t h = 1469598103934665603ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // Copied rather than read through a pointer cast, since the text may start at any
        // alignment.
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * kPrime;
        // A multiplication carries only upwards, so the high half is folded down for the next
        // word's low bits to depend on it.
        h ^= h >> 32;
    }
    for (; i < text.size(); ++i) h = (h ^ static_cast<unsigned char>(text[i])) * kPrime;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    static const char* const kDigits = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the right over zeros, so the result is 16 digits even for a small value: 0x1f
    // ends in "1f" after fourteen zeros. Reading::digest insists on that length.
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kDigits[h & 15];
    return out;
}

// Gives the reason a name is refused, or an empty string when it can be used. Refusing separators
// and the two dot names keeps a save file from naming a place outside its folder.
std::string unusableSaveName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "expected a file name";
    if (name.size() > 255) return "a file name has at most 255 bytes";
    // The length is given because a string made from the literal alone would end before the NUL,
    // and names holding one would pass.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return "a save file is named without a folder (no '/', '\\' or NUL)";
    return {};
}

namespace {

// Everything before the frames, without its closing brace: the scenes, options, answers, files,
// input and reloads.
std::string replayHead(const Replay& r) {
    using scene::OrderedJson;
    OrderedJson root = OrderedJson::object();
    root["replay"] = kFormat;
    OrderedJson scenes = OrderedJson::array();
    for (const RecordedScene& s : r.scenes) {
        OrderedJson j = {{"file", s.file}, {"digest", s.digest}};
        // A scene without a kept text has only its digest; readScenes accepts both forms.
        if (s.text) putBytes(j, "text", *s.text);
        scenes.push_back(std::move(j));
    }
    root["scenes"] = std::move(scenes);
    root["options"] = optionArguments(r.options);
    // The answers go in where the dump shows them empty.
    root["http"] = {{"transport", r.transport}, {"timeService", r.timeService}, {"answers", OrderedJson::array()}};
    OrderedJson files = OrderedJson::array();
    for (const SavedFile& f : r.saveFiles) {
        OrderedJson j = {{"name", f.name}};
        putBytes(j, "text", f.content);
        files.push_back(std::move(j));
    }
    root["saveFiles"] = std::move(files);
    OrderedJson input = OrderedJson::array();
    for (const scene::Step& s : r.input) input.push_back(scene::writeStep(s));
    root["input"] = std::move(input);
    if (!r.reloads.empty()) {
        OrderedJson reloads = OrderedJson::array();
        for (const RecordedReload& e : r.reloads) {
            OrderedJson j = {{"frame", e.frame}};
            putBytes(j, "text", e.text);
            reloads.push_back(std::move(j));
        }
        root["reloads"] = std::move(reloads);
    }
    // The frames are most of a replay and are written as they are kept, one frame a line, without a
    // document built for them.
    std::string head = root.dump(1, '\t', false, OrderedJson::error_handler_t::replace);
    head.pop_back();  // the closing brace
    // The first place that reads so is the member: before it come only fixed keys and string
    // values, and a quote inside a string is escaped, so no value can end in `": []`.
    const std::string emptyAnswers = "\"answers\": []";
    // With no answers the "[]" of the dump already says so. Otherwise the last two characters of
    // the match, the brackets, are exchanged for the text built here, which brings its own
    // brackets.
    if (const std::size_t at = head.find(emptyAnswers); at != std::string::npos && !r.http.empty()) {
        std::string answers;
        appendAnswers(answers, r.http);
        head.replace(at + emptyAnswers.size() - 2, 2, answers);
    }
    return head;
}

}  // namespace

void writeReplay(const Replay& r, std::ostream& out) {
    // Written in pieces of a few frames: a write to the stream for each would cost as much as the
    // frame's text, and the whole at once a buffer as large as the file.
    constexpr std::size_t kPiece = 16 << 10;
    std::string text = replayHead(r);
    text.reserve(std::max(text.size(), kPiece) + 1024);
    text += ",\n\t\"frames\": [";
    char dt[40];
    std::size_t dtLength = 0;
    std::uint32_t lastDt = 0;  // its bits
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        // Tested before a frame is added, so a piece ends between frames and may run past kPiece
        // by the length of one. What is left after the last frame is written at the end.
        if (text.size() >= kPiece) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
        const RecordedFrame& f = r.frames[i];
        text += i ? ",\n\t\t{" : "\n\t\t{";
        if (i + 1 < r.frames.size()) {
            // As %.9g writes it; formatted again only when it changes (most runs keep one dt).
            if (i == 0 || std::bit_cast<std::uint32_t>(f.dt) != lastDt) {
                lastDt = std::bit_cast<std::uint32_t>(f.dt);
                dtLength = static_cast<std::size_t>(
                    std::to_chars(dt, dt + sizeof dt, static_cast<double>(f.dt), std::chars_format::general, 9).ptr -
                    dt);
            }
            text += "\"dt\": ";
            text.append(dt, dtLength);
            text += ", ";
        }
        text += "\"digest\": \"";
        text += f.digest;
        text += "\", \"trace\": [";
        const std::string_view lines = r.text(f);
        std::size_t start = 0;
        // Splits as splitLines does: "a\n\nb\n" gives "a", "" and "b", with no empty entry after
        // the final break. A last line without a break is written too and has one when read back.
        for (bool first = true; start < lines.size(); first = false) {
            std::size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            text += first ? "\"" : ", \"";
            appendEscaped(text, lines.substr(start, end - start));
            text += '"';
            start = end + 1;
        }
        text += "]}";
    }
    text += "\n\t]\n}\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// On false `out` may be partly filled and should not be used; the reasons are in `diags`.
bool readReplay(const std::string& path, Replay& out, std::vector<scene::Diagnostic>& diags) {
    std::string text;
    if (!scene::readTextFile(path, "replay file", kMaxReplayBytes, text, diags)) return false;
    scene::Diagnostics diag(path, diags);
    scene::JsonDocument doc;
    scene::LoadLimits limits;
    // The parser gets the same limit as the file reader, so that a replay which could be read is
    // not then refused for its size.
    limits.maxBytes = kMaxReplayBytes;
    if (!scene::parseDocument(text, limits, diag, doc)) return false;
    const scene::Cursor root = doc.root();
    if (!diag.wantObject(root, "a replay")) return false;
    diag.checkKeys(root, {"replay", "scenes", "options", "http", "saveFiles", "input", "reloads", "frames"},
                   "a replay");
    Reading r{diag};
    long format = 0;
    if (!r.whole(root["replay"], kFormat, kFormat, format, "replay format")) return false;
    // The frames first: the other parts are checked against their number.
    if (!readFrames(r, root["frames"], out)) return false;
    const long frames = out.framesRun();
    if (!readScenes(r, root["scenes"], out) || !readOptions(r, root["options"], out) ||
        !readHttp(r, root["http"], out, frames) || !readSaveFiles(r, root["saveFiles"], out) ||
        !readInput(r, root["input"], out, frames) || !readReloads(r, root["reloads"], out, frames))
        return false;
    // A recording keeps --frames as the frames stepped, or one more when a quit ended the run.
    if (out.options.frames < frames || out.options.frames > frames + 1) {
        diag.error(root["options"], "replay options: --frames " + std::to_string(out.options.frames) +
                                        " does not fit the " + std::to_string(frames) +
                                        " frames recorded (it is that number, or one more when the run quit)");
        return false;
    }
    // Some checks, such as checkKeys, report without stopping the reading, so the replay counts as
    // read only if no error was reported on the way.
    return diag.errors() == 0;
}

// ---- the gate ----

struct InputGate::Slot {
    std::mutex mutex;
    bool arrived = false;
    bool cancelled = false;
    long request = 0;
    // It stays -1 for a live request, which is below any frame, so such an answer goes out at the
    // first deliver after it arrived.
    long due = -1;  // replaying: the frame that delivers it
    std::string url;
    engine::HttpAnswer answer;
    engine::HttpTransport::Done done;
};

namespace {

class Exchange : public engine::HttpExchange {
public:
    Exchange(std::shared_ptr<InputGate::Slot> slot, std::unique_ptr<engine::HttpExchange> inner)
        : slot_(std::move(slot)), inner_(std::move(inner)) {}
    ~Exchange() override {
        // Done before the lock is taken, because the live transport's callback takes the same lock
        // and could be waiting for it. When replaying there is no inner exchange and this does
        // nothing.
        inner_.reset();  // no answer comes from the live transport after this
        const std::lock_guard<std::mutex> lock(slot_->mutex);
        // The slot may still be in the waiting list; the mark makes deliver drop it without
        // calling `done`, whose receiver may be gone by then.
        slot_->cancelled = true;
    }

private:
    std::shared_ptr<InputGate::Slot> slot_;
    std::unique_ptr<engine::HttpExchange> inner_;
};

}  // namespace

class InputGate::Transport : public engine::HttpTransport {
public:
    Transport(InputGate& gate, std::shared_ptr<engine::HttpTransport> live) : gate_(gate), live_(std::move(live)) {}

    std::unique_ptr<engine::HttpExchange> get(const std::string& url, const engine::HttpLimits& limits,
                                              Done done) override {
        auto slot = std::make_shared<Slot>();
        // Numbers follow the order of sending, and a replay finds its answers by them, so it has
        // to send its requests in the recorded order. The counter and the waiting list have no
        // lock: get and deliver belong on one thread.
        slot->request = gate_.sent_++;
        slot->url = url;
        slot->done = std::move(done);
        gate_.waiting_.push_back(slot);
        if (const Replay* from = gate_.from_) {
            // A request the recording holds no answer for was still waiting when the run ended: so it
            // stays here.
            for (const RecordedAnswer& a : from->http)
                if (a.request == slot->request) {
                    slot->answer = a.answer;
                    slot->due = a.frame;
                    slot->arrived = true;
                }
            return std::make_unique<Exchange>(slot, nullptr);
        }
        // The callback only stores the answer and leaves `done` to deliver, so the run never sees
        // an answer in the middle of a frame. It holds the slot by shared pointer, which keeps the
        // slot there for an answer that comes late.
        std::unique_ptr<engine::HttpExchange> inner = live_->get(url, limits, [slot](engine::HttpAnswer answer) {
            const std::lock_guard<std::mutex> lock(slot->mutex);
            slot->answer = std::move(answer);
            slot->arrived = true;
        });
        return std::make_unique<Exchange>(slot, std::move(inner));
    }
    std::string kind() const override { return gate_.from_ ? gate_.from_->transport : live_->kind(); }
    // Replaying, the script's canned answers are set as they were, though the recorded ones are used.
    engine::CannedHttpTransport* canned() override { return live_->canned(); }
    // A replay redirects by the time service in the recording, whatever the live transport is set
    // to; an empty one means the URL is used as it is.
    std::string target(const std::string& url) const override {
        if (!gate_.from_) return live_->target(url);
        return gate_.from_->timeService.empty() ? url : engine::redirectUrl(gate_.from_->timeService, url);
    }

private:
    // A plain reference, so the gate must outlive the transports it gave out.
    InputGate& gate_;
    std::shared_ptr<engine::HttpTransport> live_;
};

std::shared_ptr<engine::HttpTransport> InputGate::transport(std::shared_ptr<engine::HttpTransport> live) {
    // The kind is noted when the transport is made, so a recording has it even if no request is
    // ever sent.
    if (record_) record_->transport = live->kind();
    return std::make_shared<Transport>(*this, std::move(live));
}

// Slots are visited in the order the requests were sent, not in the order their answers came, so
// answers of one frame go out in the same order when recorded and when replayed.
void InputGate::deliver(long frame) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        Slot& s = **it;
        engine::HttpAnswer answer;
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            // Looked at before the answer, so that a request given up by its sender is neither
            // delivered nor recorded, even if its answer had arrived.
            if (s.cancelled) {
                it = waiting_.erase(it);
                continue;
            }
            // An answer recorded at frame 12 waits through deliver(11) and goes out at
            // deliver(12).
            if (!s.arrived || s.due > frame) {
                ++it;
                continue;
            }
            // Copied so that the lock can be released before `done` runs: the callback may destroy
            // the Exchange, whose destructor locks this same mutex.
            answer = s.answer;
        }
        if (record_) record_->http.push_back({s.request, frame, s.url, answer});
        // Erasing drops the gate's hold on the slot and the callback may drop the sender's, so
        // this one keeps the slot, and the function being run in it, alive until the call returns.
        const std::shared_ptr<Slot> keep = *it;
        it = waiting_.erase(it);
        keep->done(std::move(answer));
    }
}

// ---- the trace's lines ----

void TraceLines::drain() {
    text_.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
}

TraceLines::int_type TraceLines::overflow(int_type c) {
    drain();
    // An end-of-file argument asks for a flush without a character to add. The answer must then be
    // something other than end-of-file, which the stream would take for a failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    text_ += traits_type::to_char_type(c);
    return c;
}

std::streamsize TraceLines::xsputn(const char* s, std::streamsize n) {
    // Long writes bypass the buffer, so what is already in it must go first or it would end up
    // behind them.
    drain();
    text_.append(s, static_cast<std::size_t>(n));
    return n;
}

// Gives what was written since the last call: after "a\n" and a call, writing "b\n" makes the next
// call give "b\n" alone. The view points into `text_` and holds only until more text is added,
// which may move the string.
std::string_view TraceLines::next() {
    drain();
    const std::string_view part = std::string_view(text_).substr(mark_);
    mark_ = text_.size();
    // The same piece is passed on when there is a target, so output appears there once per call
    // and not as it is written.
    if (target_ && !part.empty()) target_->write(part.data(), static_cast<std::streamsize>(part.size()));
    return part;
}

// The breaks are not part of the lines. An empty text gives no lines, "a\n" gives one and "a\n\nb"
// gives three, the middle one empty.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace player
