/*
 * Scans JSON text to record where values and keys begin, in a tree shaped like the document.
 * value() and list() call each other down the nesting and share one read offset and line count.
 * Syntax errors are left to the parser: on text it cannot follow, the scanner stops without
 * reporting. Separate scans turn a byte offset into a line and column, and find nesting beyond a
 * limit before anything is parsed. Lines and columns start at 1, and columns count bytes.
 */
#include "scene/load/JsonPositions.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace scene {

// Searches from the back, so a key written twice gives its last occurrence, the one whose value
// the parser keeps.
const JsonPos* JsonPos::member(std::string_view name) const {
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (it->key == name) return &*it;
    return nullptr;
}

namespace {

class Scanner {
public:
    Scanner(std::string_view t, std::vector<const JsonPos*>* dups) : t_(t), dups_(dups) {}

    // The members of an object (`close` is '}') or the elements of an array, after the opening bracket.
    void list(JsonPos& node, int depth, char close) {
        ++i_;
        for (;;) {
            skip();
            if (i_ >= t_.size()) return;
            if (t_[i_] == close) {
                ++i_;
                break;
            }
            if (t_[i_] == ',') {
                ++i_;
                continue;
            }
            const std::size_t start = i_;
            // This reference stays valid during value() below, because the recursion adds to
            // kid.kids and not to node.kids.
            JsonPos& kid = node.kids.emplace_back();
            if (close == '}') {
                // Taken before string() moves the offset past the key.
                kid.keyLine = line_;
                kid.keyColumn = static_cast<int>(i_ - lineStart_) + 1;
                kid.key = string();
                skip();
                if (i_ < t_.size() && t_[i_] == ':') ++i_;
            }
            value(kid, depth + 1);
            // In "[}" the value reader stops at '}' at once; without this test the loop would add
            // kids forever.
            if (i_ == start) return;  // no progress: not JSON this scanner understands
        }
        // Runs once the list is complete, since the pointers it hands out lead into node.kids,
        // whose elements may move while the vector grows.
        if (close == '}') checkDuplicates(node);
    }

    void value(JsonPos& node, int depth) {
        skip();
        mark(node);
        if (i_ >= t_.size() || depth > kMaxRecursion) return;
        const char c = t_[i_];
        if (c == '{') {
            list(node, depth, '}');
        } else if (c == '[') {
            list(node, depth, ']');
        } else if (c == '"') {
            string();
        } else {
            // number or literal
            while (i_ < t_.size()) {
                const char d = t_[i_];
                if (d == ',' || d == ']' || d == '}' || d == ' ' || d == '\t' || d == '\n' || d == '\r' || d == '/')
                    break;
                ++i_;
            }
        }
    }

private:
    static constexpr int kMaxRecursion = 100000;

    void mark(JsonPos& n) {
        n.line = line_;
        n.column = static_cast<int>(i_ - lineStart_) + 1;
    }

    // Must be called while i_ is still on the line feed, as the next line starts one byte after
    // it.
    void newline() {
        ++line_;
        lineStart_ = i_ + 1;
    }

    void skip() {
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == '\n') {
                newline();
                ++i_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
                // like the parser: a line comment ends at a line feed or a carriage return
                while (i_ < t_.size() && t_[i_] != '\n' && t_[i_] != '\r') ++i_;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '*') {
                i_ += 2;
                while (i_ < t_.size() && !(t_[i_] == '*' && i_ + 1 < t_.size() && t_[i_ + 1] == '/')) {
                    if (t_[i_] == '\n') newline();
                    ++i_;
                }
                // After an unclosed comment this can leave i_ beyond the end, so code that follows
                // skip() compares with >= before reading.
                i_ += 2;
            } else if (i_ == 0 && t_.size() >= 3 && t_.substr(0, 3) == "\xEF\xBB\xBF") {
                i_ += 3;
                // The byte order mark takes no column: a value right after it is at column 1.
                lineStart_ = 3;
            } else {
                break;
            }
        }
    }

    // Reads a string token at i_ and returns it decoded.
    std::string string() {
        if (i_ >= t_.size() || t_[i_] != '"') return {};
        const std::size_t start = i_++;
        bool escaped = false;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\') {
                escaped = true;
                // The character after a backslash is skipped with it, so \" does not end the
                // string.
                ++i_;
            }
            ++i_;
        }
        ++i_;
        // An unclosed string can carry i_ past the end; it is pulled back before the token is cut.
        if (i_ > t_.size()) i_ = t_.size();
        const std::string_view raw = t_.substr(start, i_ - start);
        if (!escaped) return std::string(raw.substr(1, raw.size() >= 2 ? raw.size() - 2 : 0));
        try {
            return nlohmann::json::parse(raw).get<std::string>();
        } catch (const std::exception&) {
            return std::string(raw);
        }
    }

    void checkDuplicates(const JsonPos& node) {
        if (!dups_ || node.kids.size() < 2) return;
        // Short objects are compared pair by pair, without building a set. Either way each repeat
        // is reported once and the first occurrence is not: keys a, b, a, a report the third and
        // the fourth.
        if (node.kids.size() <= 16) {
            for (std::size_t a = 1; a < node.kids.size(); ++a)
                for (std::size_t b = 0; b < a; ++b)
                    if (node.kids[a].key == node.kids[b].key) {
                        dups_->push_back(&node.kids[a]);
                        break;
                    }
            return;
        }
        std::unordered_set<std::string_view> seen;
        for (const JsonPos& k : node.kids)
            if (!seen.insert(k.key).second) dups_->push_back(&k);
    }

    std::string_view t_;
    std::vector<const JsonPos*>* dups_;
    std::size_t i_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
};

}  // namespace

// The pointers put in `duplicates` lead into the returned tree, so they are of use only while that
// tree lives.
JsonPos scanPositions(std::string_view text, std::vector<const JsonPos*>* duplicates) {
    JsonPos root;
    Scanner s(text, duplicates);
    s.value(root, 0);
    return root;
}

void lineColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    if (offset > text.size()) offset = text.size();
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = static_cast<int>(offset - lineStart) + 1;
}

// Uses a counter instead of recursion, so deep input costs no stack. Strings and comments are
// skipped so that brackets inside them do not count.
std::size_t findTooDeep(std::string_view t, int maxDepth) {
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n' && t[i] != '\r') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            i += 2;
            while (i + 1 < t.size() && !(t[i] == '*' && t[i + 1] == '/')) ++i;
            // Leaves i on the closing '/', which the outer loop then steps over.
            ++i;
        } else if (c == '{' || c == '[') {
            // Exactly maxDepth levels are allowed: with a limit of 2, "[[[" returns offset 2, the
            // third bracket.
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace scene
