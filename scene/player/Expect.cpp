/*
 * Reads a stored report and lists where a run's report departs from it. Reading parses the text
 * twice: once to check it against the loader's rules, then again into a document that keeps the
 * file's key order. compareReports walks both trees together, building a path as it descends and
 * appending each mismatch to one shared list. That list follows the expected report's order, with
 * members or elements found only in the actual one after the shared ones at each level.
 * formatDifferences turns it into text.
 */
#include "scene/player/Expect.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "scene/load/JsonCursor.h"  // pointerSegment
#include "scene/load/JsonDocument.h"

namespace player {

// Passing either bound is enough. With the default tolerances, 100 and 100.005 differ by 0.005,
// under the relative bound of about 0.01. For 0 and 0.000005 the relative bound is far too small,
// but the absolute one accepts them. NaN is close to nothing, not even to itself.
bool numbersClose(double a, double b, const Tolerance& tol) {
    if (a == b) return true;
    const double d = std::fabs(a - b);
    return d <= tol.absolute || d <= tol.relative * std::max(std::fabs(a), std::fabs(b));
}

namespace {
std::string shortText(const Json& j) {
    std::string s = dump(j, -1);
    // 97 bytes and the three dots make 100 at most, so one large subtree cannot flood the listing.
    if (s.size() > 100) s = s.substr(0, 97) + "...";
    return s;
}

// The label only helps a reader find the element; arrays are still matched by index. A string
// "path" wins over "name", and an element with neither gets no label.
std::string elementLabel(const Json& e) {
    if (!e.is_object()) return {};
    if (auto p = e.find("path"); p != e.end() && p->is_string()) return "[" + p->get<std::string>() + "]";
    auto o = e.find("object");
    auto n = e.find("name");
    if (n != e.end() && n->is_string()) {
        std::string label = (o != e.end() && o->is_string()) ? o->get<std::string>() + " " : "";
        return "[" + label + n->get<std::string>() + "]";
    }
    return {};
}

// A member of `obj` by name: at `hint` when both list their members in the same order (as two
// reports of one scene do), else through an index of its names made once per object.
class Members {
public:
    // Keeps a reference, and the index holds views and pointers into the object, so it must
    // outlive this helper and stay unchanged. get_ref throws for a value that is not an object.
    explicit Members(const Json& obj) : obj_(obj.get_ref<const Json::object_t&>()) {}
    const Json* find(const std::string& key, std::size_t hint) {
        // The ordered map is a vector of pairs underneath. Naming Container picks access by
        // position; the map's own operator[] takes a key and searches for it.
        if (hint < obj_.size() && obj_.Container::operator[](hint).first == key)
            return &obj_.Container::operator[](hint).second;
        // Built at the first miss of a hint, so objects with equal key order never pay for it.
        // With expected keys a, b, c and actual a, c, "a" is found by position, while "b" builds
        // the index and "c" uses it.
        if (index_.empty())
            for (const auto& [k, v] : obj_) index_.emplace(k, &v);
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : it->second;
    }

private:
    const Json::object_t& obj_;
    std::unordered_map<std::string_view, const Json*> index_;
};

void compare(const Json& e, const Json& a, const std::string& path, const Tolerance& tol,
             std::vector<Difference>& out) {
    // Must come before the type check: JSON integers and floats have different types, yet 1 and
    // 1.0 should compare as equal.
    if (e.is_number() && a.is_number()) {
        if (!numbersClose(e.get<double>(), a.get<double>(), tol)) out.push_back({path, shortText(e), shortText(a)});
        return;
    }
    // Values of different types give one difference for the whole subtree, with no descent into
    // it.
    if (e.type() != a.type()) {
        out.push_back({path, shortText(e), shortText(a)});
        return;
    }
    if (e.is_object()) {
        Members actual(a), expected(e);
        std::size_t i = 0;
        for (auto it = e.begin(); it != e.end(); ++it, ++i) {
            const std::string p = path + "/" + scene::pointerSegment(it.key());
            const Json* found = actual.find(it.key(), i);
            if (!found) out.push_back({p, shortText(it.value()), "(missing)"});
            else compare(it.value(), *found, p, tol, out);
        }
        i = 0;
        // The first pass saw only expected keys, so this one finds those that only the actual
        // object has. Shared members were compared already and are not reported twice.
        for (auto it = a.begin(); it != a.end(); ++it, ++i)
            if (!expected.find(it.key(), i))
                out.push_back({path + "/" + scene::pointerSegment(it.key()), "(missing)", shortText(it.value())});
        return;
    }
    if (e.is_array()) {
        // Elements pair up by position, so one removed early shifts the rest: expected [1,2,3]
        // against actual [1,3] reports 2 against 3 at index 1 and index 2 as missing.
        const std::size_t n = std::min(e.size(), a.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::string label = elementLabel(e[i]);
            compare(e[i], a[i], path + "/" + std::to_string(i).append(label), tol, out);
        }
        // At most one of these two loops runs, for the longer array's tail.
        for (std::size_t i = n; i < e.size(); ++i)
            out.push_back({path + "/" + std::to_string(i) + elementLabel(e[i]), shortText(e[i]), "(missing)"});
        for (std::size_t i = n; i < a.size(); ++i)
            out.push_back({path + "/" + std::to_string(i) + elementLabel(a[i]), "(missing)", shortText(a[i])});
        return;
    }
    // Strings, booleans and nulls must match exactly.
    if (e != a) out.push_back({path, shortText(e), shortText(a)});
}
// Builds the document in the file's key order. The parser of ordered documents looks for each key
// among the members before it (quadratic in a report with many keys); the document was checked
// (no key twice), so each member is appended.
class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    explicit OrderedBuilder(Json& root) : root_(root) {}
    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override { return put(std::move(v)); }
    // JSON text has no binary values; returning false would stop the parse.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Json::object()); }
    // Held until the member's value arrives. An object or array value takes the key when it opens,
    // before any nested key can replace it.
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // The unused bool only separates this overload, which returns the stored value's place, from
    // the one the parser callbacks use.
    Json& put(Json v, bool) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return top.back();
        }
        auto& members = top.get_ref<Json::object_t&>();
        // Container's emplace_back skips the search for an existing key that the map's own emplace
        // makes; a repeated key would therefore be stored twice.
        members.Container::emplace_back(std::move(key_), std::move(v));
        return members.back().second;
    }
    bool put(Json v) {
        put(std::move(v), true);
        return true;
    }
    bool open(Json v) {
        // The pointer stays valid while the container is open: new values go only into the
        // innermost one, so the vector holding this one cannot grow and move it until it is
        // closed.
        stack_.push_back(&put(std::move(v), true));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    Json& root_;
    std::vector<Json*> stack_;
    std::string key_;
};

// The last two arguments require the whole text to be consumed and let comments pass.
bool parseInOrder(std::string_view text, Json& out) {
    OrderedBuilder builder(out);
    return Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, true);
}

}  // namespace

// The checking pass must come first, since the builder relies on unique keys. If it fails or
// reports any error, `out` is left untouched.
bool parseExpectedReport(std::string_view text, const std::string& fileName, Json& out,
                         std::vector<scene::Diagnostic>& diags) {
    scene::Diagnostics diag(fileName, diags);
    scene::JsonDocument doc;
    if (!scene::parseDocument(text, scene::LoadLimits{}, diag, doc) || diag.errors() > 0) return false;
    // Read again in the file's key order, in which differences are listed.
    return parseInOrder(text, out);
}

bool readExpectedReport(const std::string& path, Json& out, std::vector<scene::Diagnostic>& diags) {
    std::string text;
    if (!scene::readTextFile(path, "expected report", scene::LoadLimits{}.maxBytes, text, diags)) return false;
    return parseExpectedReport(text, path, out, diags);
}

// An empty result means the reports match within the tolerance. The root's path is the empty
// string.
std::vector<Difference> compareReports(const Json& expected, const Json& actual, const Tolerance& tol) {
    std::vector<Difference> out;
    compare(expected, actual, "", tol, out);
    return out;
}

// With 42 differences and a limit of 40, it prints 40 lines and then "... and 2 more". A
// difference at the root is shown as "/".
std::string formatDifferences(const std::vector<Difference>& diffs, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < diffs.size() && i < limit; ++i)
        out += "  " + (diffs[i].path.empty() ? std::string("/") : diffs[i].path) + ": expected " + diffs[i].expected +
               ", actual " + diffs[i].actual + "\n";
    if (diffs.size() > limit) out += "  ... and " + std::to_string(diffs.size() - limit) + " more\n";
    return out;
}

}  // namespace player
