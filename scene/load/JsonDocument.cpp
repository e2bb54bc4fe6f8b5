#include "scene/load/JsonDocument.h"

#include <fstream>
#include <sstream>

namespace scene {

namespace {

// The JSON pointer of a node of the position tree (found by a walk; only for rare diagnostics).
bool findPath(const JsonPos& n, const JsonPos* target, bool isObject, std::string& out) {
    for (std::size_t i = 0; i < n.kids.size(); ++i) {
        const JsonPos& k = n.kids[i];
        const std::string seg = "/" + pointerSegment(isObject ? k.key : std::to_string(i));
        if (&k == target) {
            out = seg;
            return true;
        }
        std::string rest;
        if (findPath(k, target, !k.kids.empty() && k.kids.front().keyLine > 0, rest)) {
            out = seg + rest;
            return true;
        }
    }
    return false;
}

std::string pointerTo(const JsonPos& root, const JsonPos* target) {
    std::string out;
    findPath(root, target, !root.kids.empty() && root.kids.front().keyLine > 0, out);
    return out;
}

void errorAtOffset(Diagnostics& diag, std::string_view text, std::size_t offset, std::string message) {
    int line = 0, column = 0;
    lineColumn(text, offset, line, column);
    diag.errorAt(line, column, "", std::move(message));
}

// A number too large for any number type: the library's message quotes it, which locates it.
void numberTooLarge(Diagnostics& diag, std::string_view text, const json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    std::size_t at = 0;
    if (auto open = what.find('\''); open != std::string::npos) {
        const auto end = what.find('\'', open + 1);
        const std::string token = what.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
        if (!token.empty())
            if (auto found = text.find(token); found != std::string_view::npos) at = found;
    }
    errorAtOffset(diag, text, at, "invalid JSON: " + what + "; expected a number that fits a double");
}

}  // namespace

bool parseDocument(std::string_view text, const LoadLimits& limits, Diagnostics& diag, JsonDocument& doc) {
    if (text.size() > limits.maxBytes) {
        diag.error(Cursor(), "the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                                 std::to_string(limits.maxBytes) + " bytes");
        return false;
    }
    // The parser takes a NUL byte for the end of the input and would ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        errorAtOffset(diag, text, nul, "invalid JSON: a NUL byte; expected text");
        return false;
    }
    const int maxDepth = limits.maxDepth;
    struct TooDeep {};
    try {
        doc.value = json::parse(
            text.begin(), text.end(),
            [maxDepth](int depth, json::parse_event_t event, json&) {
                if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                    depth >= maxDepth)
                    throw TooDeep{};
                return true;
            },
            true, true);
    } catch (const TooDeep&) {
        const std::size_t at = findTooDeep(text, maxDepth);
        errorAtOffset(diag, text, at == std::string_view::npos ? 0 : at,
                      "nesting deeper than " + std::to_string(maxDepth) + " levels");
        return false;
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        errorAtOffset(diag, text, e.byte > 0 ? e.byte - 1 : 0, "invalid JSON: " + what);
        return false;
    } catch (const json::exception& e) {
        numberTooLarge(diag, text, e);
        return false;
    }
    std::vector<const JsonPos*> dups;
    doc.positions = scanPositions(text, &dups);
    for (const JsonPos* p : dups)
        diag.errorAt(p->keyLine, p->keyColumn, pointerTo(doc.positions, p),
                     "the key " + quote(p->key) + " appears twice in one object; expected each key once");
    return true;
}

bool readSceneFile(const std::string& path, std::string& out, std::size_t maxBytes, std::vector<Diagnostic>& diags) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diags.push_back({Diagnostic::Severity::Error, path, 0, 0, "", "cannot open the scene file"});
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size >= 0 && static_cast<std::uint64_t>(size) > maxBytes) {
        diags.push_back({Diagnostic::Severity::Error, path, 0, 0, "",
                         "the file is " + std::to_string(size) + " bytes, more than the limit of " +
                             std::to_string(maxBytes) + " bytes"});
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace scene
