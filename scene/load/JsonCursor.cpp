/*
 * Pairs a parsed JSON value with the matching node of its position tree, and words values and
 * names for messages. Each step down returns a cursor linked to the one it came from; path() and
 * position() climb those links. A step that finds nothing still yields a linked cursor without a
 * value, so lookups can be chained and the missing place can still be reported. The quoting
 * helpers run through appendPrintable(), and the number helpers return false for a value that does
 * not fit.
 */
#include "scene/load/JsonCursor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace scene {

// Serves forMembers(), which has already matched the value to its position. `pos` is read for the
// key, so it must not be null.
Cursor Cursor::member(const json* value, const JsonPos* pos) const {
    Cursor c;
    c.j_ = value;
    c.p_ = pos;
    c.parent_ = this;
    c.key_ = pos->key;
    return c;
}

Cursor Cursor::operator[](std::string_view k) const {
    Cursor c;
    // The parent and the key are set before the lookup, so that an absent member still has a path.
    c.parent_ = this;
    c.key_ = std::string(k);
    if (j_ && j_->is_object()) {
        auto it = j_->find(c.key_);
        if (it != j_->end()) {
            c.j_ = &*it;
            c.p_ = p_ ? p_->member(k) : nullptr;
        }
    }
    return c;
}

const json* Cursor::value(std::string_view key) const {
    if (!j_ || !j_->is_object()) return nullptr;
    const auto it = j_->find(key);
    return it == j_->end() ? nullptr : &*it;
}

Cursor Cursor::at(std::size_t i) const {
    Cursor c;
    c.parent_ = this;
    // An index of 0 or more marks an array step; key steps keep -1. path() tells the two apart by
    // this.
    c.index_ = static_cast<long>(i);
    if (j_ && j_->is_array() && i < j_->size()) {
        c.j_ = &(*j_)[i];
        // The scanner may have recorded fewer elements than the array holds; position() then falls
        // back on the enclosing value.
        c.p_ = p_ && i < p_->kids.size() ? &p_->kids[i] : nullptr;
    }
    return c;
}

std::size_t Cursor::size() const { return j_ && (j_->is_array() || j_->is_object()) ? j_->size() : 0; }

std::string Cursor::path() const {
    std::vector<const Cursor*> chain;
    // The root has no parent and adds no segment, so its path is empty. For
    // root["objects"].at(0)["name"] the chain holds name, 0, objects, and is read backwards to
    // give /objects/0/name.
    for (const Cursor* c = this; c && c->parent_; c = c->parent_) chain.push_back(c);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out += "/" + ((*it)->index_ >= 0 ? std::to_string((*it)->index_) : pointerSegment((*it)->key_));
    return out;
}

// Leaves `line` and `column` untouched when no cursor up to the root has a position, so the caller
// must initialise them.
void Cursor::position(int& line, int& column, bool atKey) const {
    for (const Cursor* c = this; c; c = c->parent_) {
        if (!c->p_) continue;
        // The key counts only for the cursor that was asked; an enclosing value found by climbing
        // gives its own start. Array elements get no key line from the scanner.
        const bool key = atKey && c == this && c->p_->keyLine > 0;
        line = key ? c->p_->keyLine : c->p_->line;
        column = key ? c->p_->keyColumn : c->p_->column;
        return;
    }
}

std::string jsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "the integer " + j.dump();
        case json::value_t::number_float:
            return "the number " + j.dump();
        case json::value_t::string:
            return "a string";
        case json::value_t::array: {
            if (j.empty()) return "an empty array";
            std::string out = "an array of " + std::to_string(j.size());
            // Say which element makes an otherwise well-formed vector unreadable.
            float f = 0;
            // Elements that are not numbers are passed over, so a floatOf() failure here can only
            // mean the range: [1, 1e300] reads "an array of 2 whose element 1, the number 1e+300,
            // is beyond the float range".
            for (std::size_t i = 0; i < j.size(); ++i)
                if (j[i].is_number() && !floatOf(j[i], f))
                    return out + " whose element " + std::to_string(i) + ", " + jsonKind(j[i]) +
                           ", is beyond the float range";
            return out;
        }
        case json::value_t::object:
            return "an object";
        case json::value_t::binary:
        case json::value_t::discarded:
            return "something else";
    }
    return "something else";
}

std::string quote(std::string_view s) { return "'" + printable(s) + "'"; }

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPrintable(out, text);
    return out;
}

std::size_t skipPlainWords(std::string_view text, std::size_t at, unsigned char a, unsigned char b) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    // Whether a byte of `v` is below `n` (n at most 0x80); exact for the word as a whole.
    auto below = [](std::uint64_t v, std::uint64_t n) { return ((v - kOnes * n) & ~v & kHighs) != 0; };
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        // The XOR turns bytes equal to `a` or `b` into zero, the one value below 1. The result
        // names a word, not a byte, so the caller still has to test each byte from there.
        if (below(w, 0x20) || below(w ^ (kOnes * a), 1) || below(w ^ (kOnes * b), 1)) break;
    }
    return at;
}

void appendPrintable(std::string& out, std::string_view text) {
    // Runs of bytes shown as they are go in whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Besides the control characters, it has to stop at DEL (0x7F) and at 0xC2, the byte that
        // opens a C1 control in UTF-8.
        i = skipPlainWords(text, i, 0x7F, 0xC2);
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls are 0xC2 followed by 0x80 to 0x9F. Other characters that begin with 0xC2,
        // such as the no-break space (0xC2 0xA0), are shown as they are.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) continue;
        out.append(text, from, i - from);
        char buf[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c1) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
        from = i + 1;
    }
    out.append(text, from, text.size() - from);
}

std::string didYouMean(const std::string& best) {
    return best.empty() ? std::string() : "; did you mean " + quote(best) + "?";
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Goes character by character, so the '~' of an inserted escape is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string pointerSegment(std::string_view key) {
    std::string out;
    for (char ch : key) {
        if (ch == '~') out += "~0";
        else if (ch == '/') out += "~1";
        else out += ch;
    }
    return out;
}

// A number written as 3.0 is stored as a float and refused. `out` is written only on success.
bool int32Of(const json& j, std::int32_t& out) {
    // Unsigned first: is_number_integer() holds for unsigned values too, and get<int64_t>() of one
    // beyond the signed range wraps.
    if (j.is_number_unsigned()) {
        const std::uint64_t v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    return false;
}

bool floatOf(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range is tested on the double, before the cast that would be undefined beyond it. Tiny
    // values pass: 1e-60 becomes 0.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// On failure `out` may be partly written: [1, "x", 3] with n = 3 sets out[0] and then returns
// false.
bool floatsOf(const json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!floatOf(j[i], out[i])) return false;
    return true;
}

}  // namespace scene
