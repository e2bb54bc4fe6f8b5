#pragma once
// A value of the parsed scene document with its text position and the way back to the root, so
// that every diagnostic can say file, line, column and JSON pointer; plus the small wording and
// number helpers every reader shares.
//
// Lifetime: a cursor points at the cursor it came from (its parent) to build its path. Keep the
// parent alive while the child is used. A child of a temporary (`c.at(i)["name"]`) is only valid
// within that full expression; give the parent a name when the child must outlive it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/load/JsonPositions.h"

namespace scene {

using json = nlohmann::json;

class Cursor {
public:
    Cursor() = default;
    // The root of a document.
    Cursor(const json* value, const JsonPos* pos) : j_(value), p_(pos) {}

    explicit operator bool() const { return j_ != nullptr; }
    const json& operator*() const { return *j_; }
    const json* operator->() const { return j_; }

    // The member of that name (an empty cursor, still with its path, when there is none).
    Cursor operator[](std::string_view key) const;
    // The member's value, or nullptr: for reading what needs no position or path (no cursor is made).
    const json* value(std::string_view key) const;
    // The element at that index (empty when there is none).
    Cursor at(std::size_t i) const;
    std::size_t size() const;
    const std::string& key() const { return key_; }

    // The JSON pointer of the value, e.g. /objects/0/name.
    std::string path() const;
    // Position of the value (or of its key, for an object member), or of the nearest enclosing
    // value that has one.
    void position(int& line, int& column, bool atKey) const;

    // Members of an object in text order (the value the parser kept for each key).
    template <class Fn>
    void forMembers(Fn&& fn) const {
        if (!j_ || !j_->is_object() || !p_) return;
        for (const JsonPos& kid : p_->kids) {
            const auto it = j_->find(kid.key);
            if (it == j_->end()) continue;
            fn(member(&*it, &kid));
        }
    }

private:
    Cursor member(const json* value, const JsonPos* pos) const;

    const json* j_ = nullptr;
    const JsonPos* p_ = nullptr;
    const Cursor* parent_ = nullptr;
    std::string key_;
    long index_ = -1;
};

// How a value reads in a message: "a string", "the integer 3", "an array of 2"...
std::string jsonKind(const json& j);
// 'name', as messages quote names (printable: a name cannot carry a line feed or an escape
// sequence into a message).
std::string quote(std::string_view s);
// Text as a terminal may safely show it on one line: control characters (a line feed, an escape
// sequence's ESC, C1 controls) are written as \n, \t, \x1b, \u009b.
std::string printable(std::string_view text);
// The same, added to the end of `out` (a caller that writes many lines reuses one buffer).
void appendPrintable(std::string& out, std::string_view text);
// From `at`, past whole 8-byte words of `text` that hold no control character (below 0x20) and
// neither `a` nor `b`: where a byte-by-byte look has to begin, so text that is mostly plain is
// passed over a word at a time.
std::size_t skipPlainWords(std::string_view text, std::size_t at, unsigned char a, unsigned char b);
// "; did you mean 'best'?" or nothing when there is no near name.
std::string didYouMean(const std::string& best);
// "a, b, c".
std::string joinNames(const std::vector<std::string>& names);
// One segment of a JSON pointer, with '~' and '/' escaped.
std::string pointerSegment(std::string_view key);

// A JSON integer as a 32-bit int: false when it is not an integer or out of range.
bool int32Of(const json& j, std::int32_t& out);
// A JSON number as a float: false when it is not a number or does not fit a float (readers use it
// rather than get<float>(), which is undefined for doubles out of float range).
bool floatOf(const json& j, float& out);
// An array of exactly `n` floats.
bool floatsOf(const json& j, std::size_t n, float* out);

}  // namespace scene
