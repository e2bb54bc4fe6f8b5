#include "scene/load/JsonDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

// A file in UTF-16 or UTF-32 reads as NUL bytes; say what it is instead.
const char* wideEncoding(std::string_view t) {
    auto at = [&](std::size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0x100u; };
    if (at(0) == 0xFF && at(1) == 0xFE) return at(2) == 0 && at(3) == 0 ? "UTF-32" : "UTF-16";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) return "UTF-32";
    if (at(0) == 0xFE && at(1) == 0xFF) return "UTF-16";
    if (t.size() >= 4 && ((at(0) == 0) != (at(1) == 0))) return at(2) == 0 && at(3) == 0 ? "UTF-32" : "UTF-16";
    return nullptr;
}

bool preChecks(std::string_view text, const LoadLimits& limits, Diagnostics& diag) {
    if (text.size() > limits.maxBytes) {
        diag.error(Cursor(), "the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                                 std::to_string(limits.maxBytes) + " bytes");
        return false;
    }
    if (const char* wide = wideEncoding(text)) {
        diag.errorAt(1, 1, "", std::string("unsupported encoding: the file is ") + wide + " text; expected UTF-8");
        return false;
    }
    // The parser takes a NUL byte for the end of the input and would ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        errorAtOffset(diag, text, nul, "invalid JSON: a NUL byte; expected text");
        return false;
    }
    // Depth is checked by one scan before parsing: the parser's per-value callback would make
    // loading quadratic in the length of arrays.
    if (const std::size_t deep = findTooDeep(text, limits.maxDepth); deep != std::string_view::npos) {
        errorAtOffset(diag, text, deep, "nesting deeper than " + std::to_string(limits.maxDepth) + " levels");
        return false;
    }
    return true;
}

// Integers beyond the signed 64-bit range (the parser keeps them unsigned) would wrap where they
// are read; they are refused as floats out of range are.
bool isHuge(const json& j) {
    return j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
}

// Whether any value in `j` is such an integer: a walk of the values alone, so that a document
// without one makes no cursors.
bool holdsHugeInteger(const json& j) {
    if (j.is_array() || j.is_object()) {
        for (const json& e : j)
            if ((e.is_structured() || e.is_number_unsigned()) && holdsHugeInteger(e)) return true;
        return false;
    }
    return isHuge(j);
}

void refuseHugeIntegers(const Cursor& c, Diagnostics& diag) {
    const json& j = *c;
    if (isHuge(j)) {
        diag.error(c, "the integer " + j.dump() +
                          " is beyond the 64-bit range; expected an integer from -9223372036854775808 to "
                          "9223372036854775807");
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (j[i].is_structured() || j[i].is_number_unsigned()) refuseHugeIntegers(c.at(i), diag);
    } else if (j.is_object()) {
        c.forMembers([&](const Cursor& m) {
            if (m->is_structured() || m->is_number_unsigned()) refuseHugeIntegers(m, diag);
        });
    }
}

}  // namespace

bool parseDocument(std::string_view text, const LoadLimits& limits, Diagnostics& diag, JsonDocument& doc) {
    if (!preChecks(text, limits, diag)) return false;
    try {
        doc.value = json::parse(text.begin(), text.end(), nullptr, true, true);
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
    const std::size_t before = diag.errors();
    if (holdsHugeInteger(doc.value)) refuseHugeIntegers(doc.root(), diag);
    return diag.errors() == before;
}

namespace {

std::string reason(int error) { return std::strerror(error); }

void fileError(std::vector<Diagnostic>& diags, const std::string& path, std::string message) {
    diags.push_back({Diagnostic::Severity::Error, path, 0, 0, "", std::move(message)});
}

// What kind of file is not read ("a folder"), or nullptr for a regular file or a pipe.
const char* refusedKind(const struct stat& st) {
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode)) return "a character device";
    if (S_ISBLK(st.st_mode)) return "a block device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

// Reads at most `maxBytes` + 1 bytes: whatever the file says its size is (devices and pipes say
// 0), no more than that is ever held.
bool readCapped(int fd, const std::string& path, const std::string& what, std::size_t maxBytes, std::string& out,
                std::vector<Diagnostic>& diags) {
    out.clear();
    char buf[65536];
    while (out.size() <= maxBytes) {
        const std::size_t want = std::min(sizeof buf, maxBytes + 1 - out.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fileError(diags, path, "cannot read the " + what + ": " + reason(errno));
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
    fileError(diags, path, "the input is more than the limit of " + std::to_string(maxBytes) + " bytes");
    return false;
}

}  // namespace

bool readTextFile(const std::string& path, const std::string& what, std::size_t maxBytes, std::string& out,
                  std::vector<Diagnostic>& diags) {
    // Looked at before opening: opening some devices has effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        fileError(diags, path, "cannot open the " + what + ": " + reason(errno));
        return false;
    }
    if (const char* kind = refusedKind(st)) {
        fileError(diags, path, std::string("is ") + kind + "; expected a regular file or a pipe");
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        fileError(diags, path,
                  "the file is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                      std::to_string(maxBytes) + " bytes");
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fileError(diags, path, "cannot open the " + what + ": " + reason(errno));
        return false;
    }
    const bool ok = readCapped(fd, path, what, maxBytes, out, diags);
    ::close(fd);
    return ok;
}

bool readSceneFile(const std::string& path, std::string& out, std::size_t maxBytes, std::vector<Diagnostic>& diags) {
    return readTextFile(path, "scene file", maxBytes, out, diags);
}

}  // namespace scene
