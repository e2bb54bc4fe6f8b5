#include "scene/player/Expect.h"

#include <cmath>

#include "scene/load/JsonCursor.h"  // pointerSegment
#include "scene/load/JsonDocument.h"

namespace player {

bool numbersClose(double a, double b, const Tolerance& tol) {
    if (a == b) return true;
    const double d = std::fabs(a - b);
    return d <= tol.absolute || d <= tol.relative * std::max(std::fabs(a), std::fabs(b));
}

namespace {
std::string shortText(const Json& j) {
    std::string s = dump(j, -1);
    if (s.size() > 100) s = s.substr(0, 97) + "...";
    return s;
}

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

void compare(const Json& e, const Json& a, const std::string& path, const Tolerance& tol,
             std::vector<Difference>& out) {
    if (e.is_number() && a.is_number()) {
        if (!numbersClose(e.get<double>(), a.get<double>(), tol)) out.push_back({path, shortText(e), shortText(a)});
        return;
    }
    if (e.type() != a.type()) {
        out.push_back({path, shortText(e), shortText(a)});
        return;
    }
    if (e.is_object()) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string p = path + "/" + scene::pointerSegment(it.key());
            auto found = a.find(it.key());
            if (found == a.end()) out.push_back({p, shortText(it.value()), "(missing)"});
            else compare(it.value(), *found, p, tol, out);
        }
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!e.contains(it.key()))
                out.push_back({path + "/" + scene::pointerSegment(it.key()), "(missing)", shortText(it.value())});
        return;
    }
    if (e.is_array()) {
        const std::size_t n = std::min(e.size(), a.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::string label = elementLabel(e[i]);
            compare(e[i], a[i], path + "/" + std::to_string(i).append(label), tol, out);
        }
        for (std::size_t i = n; i < e.size(); ++i)
            out.push_back({path + "/" + std::to_string(i) + elementLabel(e[i]), shortText(e[i]), "(missing)"});
        for (std::size_t i = n; i < a.size(); ++i)
            out.push_back({path + "/" + std::to_string(i) + elementLabel(a[i]), "(missing)", shortText(a[i])});
        return;
    }
    if (e != a) out.push_back({path, shortText(e), shortText(a)});
}
}  // namespace

bool parseExpectedReport(std::string_view text, const std::string& fileName, Json& out,
                         std::vector<scene::Diagnostic>& diags) {
    scene::Diagnostics diag(fileName, diags);
    scene::JsonDocument doc;
    if (!scene::parseDocument(text, scene::LoadLimits{}, diag, doc) || diag.errors() > 0) return false;
    // Read again in the file's key order, in which differences are listed.
    out = Json::parse(text, nullptr, false, true);
    return !out.is_discarded();
}

bool readExpectedReport(const std::string& path, Json& out, std::vector<scene::Diagnostic>& diags) {
    std::string text;
    if (!scene::readTextFile(path, "expected report", scene::LoadLimits{}.maxBytes, text, diags)) return false;
    return parseExpectedReport(text, path, out, diags);
}

std::vector<Difference> compareReports(const Json& expected, const Json& actual, const Tolerance& tol) {
    std::vector<Difference> out;
    compare(expected, actual, "", tol, out);
    return out;
}

std::string formatDifferences(const std::vector<Difference>& diffs, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < diffs.size() && i < limit; ++i)
        out += "  " + (diffs[i].path.empty() ? std::string("/") : diffs[i].path) + ": expected " + diffs[i].expected +
               ", actual " + diffs[i].actual + "\n";
    if (diffs.size() > limit) out += "  ... and " + std::to_string(diffs.size() - limit) + " more\n";
    return out;
}

}  // namespace player
