/*
 * Turns a coverage report into SVG text, one picture per definition, and saves the pictures as
 * files. writeCoverageSvgs walks the definitions and picks a file name for each, and
 * renderCoverageSvg builds the markup as one growing string. Rendering first gives each state id a
 * centre on a circle; the drawing helpers then look positions up in that map, so it must be filled
 * before they run. Transitions are appended before states, because SVG paints later elements over
 * earlier ones.
 */
#include "scene/player/CoverageSvg.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/FloatFunctions.h"
#include "scene/player/SvgText.h"

namespace player {

namespace {

// Spelled out here, so the layout needs no platform-specific constant from the maths header.
constexpr double kPi = 3.14159265358979323846;
constexpr double kBoxW = 150, kBoxH = 30;
const char* kReachedFill = "#d6ecd2";
const char* kReachedStroke = "#2a7a2a";
const char* kReachedArrow = "#2a5db0";
const char* kGrey = "#b0b0b0";
const char* kGreyText = "#909090";

struct Point {
    double x = 0, y = 0;
};

// Where a line from the centre of a box towards `to` leaves the box.
Point boxEdge(Point c, Point to) {
    // Scales the vector until it meets the nearer pair of sides. From (0,0) towards (300,30), sx
    // is 75/300 = 0.25 and sy is 15/30 = 0.5, so the smaller one wins and the line leaves at (75,
    // 7.5). A zero component gets a huge scale so that the other axis decides; with both zero
    // there is no direction and the centre itself comes back.
    const double dx = to.x - c.x, dy = to.y - c.y;
    if (dx == 0 && dy == 0) return c;
    const double sx = dx != 0 ? (kBoxW / 2) / std::abs(dx) : 1e9;
    const double sy = dy != 0 ? (kBoxH / 2) / std::abs(dy) : 1e9;
    const double s = std::min(sx, sy);
    return {c.x + dx * s, c.y + dy * s};
}

// A row without the key counts as 0.
std::string count(const Json& row, const char* key) { return std::to_string(row.value(key, std::uint64_t{0})); }

}  // namespace

namespace {

using Places = std::map<std::string, Point>;

// One transition: an arrow between two boxes (from the centre for a global one), or a loop above
// the box of a state's transition to itself, with its event and how often it was taken.
void drawTransition(std::string& out, const Json& t, const Places& at, Point centre) {
    const bool taken = t.value("taken", std::uint64_t{0}) > 0;
    const std::string tid = t.value("id", std::string());
    const std::string to = t.value("to", std::string());
    const bool global = t.value("global", false);
    const std::string from = global ? std::string() : t.value("from", std::string());
    // Transitions whose ends have no box are skipped, since the at() lookups below would throw for
    // them. The title still counts them.
    if (!at.count(to) || (!global && !at.count(from))) return;
    std::string style = "fill=\"none\" stroke=\"";
    style += taken ? kReachedArrow : kGrey;
    style += taken ? "\" stroke-width=\"1.6\"" : "\" stroke-width=\"1\" stroke-dasharray=\"4 3\"";
    // The two marker ids must match those that renderCoverageSvg defines in its defs block.
    style += taken ? " marker-end=\"url(#reached)\"" : " marker-end=\"url(#never)\"";
    // Keeps what follows the last '@'. Without one, rfind gives npos, adding 1 wraps to 0, and the
    // whole id is shown.
    std::string label = tid.substr(tid.rfind('@') + 1);
    label += ' ';
    label += count(t, "taken");
    const char* textColour = taken ? "#1d3f7a" : kGreyText;
    auto text = [&](Point p) {
        out += "<text x=\"" + svgNum(p.x) + "\" y=\"" + svgNum(p.y) + "\" text-anchor=\"middle\" fill=\"";
        out += textColour;
        out += "\">" + svgEscape(label) + "</text>\n";
    };
    if (!global && from == to) {  // a loop above the box
        const Point c = at.at(from);
        // The loop starts and ends on the top edge, 20 either side of the middle. Its control
        // points lie 40 above that edge, so the curve itself peaks at three quarters of that, 30
        // above, and the label's baseline at 34 clears it.
        const double x0 = c.x - 20, x1 = c.x + 20, y = c.y - kBoxH / 2;
        out += "<path d=\"M" + svgNum(x0) + "," + svgNum(y) + " C" + svgNum(x0 - 10) + "," + svgNum(y - 40) + " ";
        out += svgNum(x1 + 10) + "," + svgNum(y - 40) + " " + svgNum(x1) + "," + svgNum(y) + "\" ";
        out += style + "/>\n";
        text({c.x, y - 34});
        return;
    }
    const Point a = global ? centre : at.at(from), b = at.at(to);
    // Shifted to the right of its direction, so that the two ways between two states do not overlap.
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // A perpendicular offset of 6. With y pointing down, an arrow heading right moves 6 down and
    // its opposite moves 6 up, leaving 12 between them. The length is zero when a global
    // transition leads to a definition's only state, which sits at the centre, so the division is
    // guarded.
    const double nx = len > 0 ? -(b.y - a.y) / len * 6 : 0, ny = len > 0 ? (b.x - a.x) / len * 6 : 0;
    // A global arrow starts at the centre mark, which has no box to leave. The end is always cut
    // at the target's box, so the arrowhead is not hidden under it.
    const Point p0 = global ? Point{a.x + nx, a.y + ny} : boxEdge({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny});
    const Point p1 = boxEdge({b.x + nx, b.y + ny}, {a.x + nx, a.y + ny});
    out += "<line x1=\"" + svgNum(p0.x) + "\" y1=\"" + svgNum(p0.y) + "\" x2=\"" + svgNum(p1.x) + "\" y2=\"";
    out += svgNum(p1.y) + "\" " + style + "/>\n";
    // The ends already carry the offset of 6; another 9 in the same direction puts the label
    // beside its own arrow, on the side away from the opposite one.
    text({(p0.x + p1.x) / 2 + nx * 1.5, (p0.y + p1.y) / 2 + ny * 1.5});
}

// One state: its box, its name and how often it was entered.
void drawState(std::string& out, const Json& s, const std::string& definition, const Places& at) {
    const std::string sid = s.value("id", std::string());
    const bool entered = s.value("entered", std::uint64_t{0}) > 0;
    // Cannot miss: renderCoverageSvg entered every state's id in the map.
    const Point c = at.at(sid);
    // Drops the definition's id and one separator: "Player/Gun/Idle" in "Player/Gun" loses 11
    // characters and shows as "Idle". The min keeps substr from throwing when the id is shorter
    // than that; the prefix itself is not compared.
    std::string name = sid.substr(std::min(sid.size(), definition.size() + 1));
    name += ' ';
    name += count(s, "entered");
    out += "<rect x=\"" + svgNum(c.x - kBoxW / 2) + "\" y=\"" + svgNum(c.y - kBoxH / 2) + "\" width=\"";
    out += svgNum(kBoxW) + "\" height=\"" + svgNum(kBoxH) + "\" rx=\"6\" fill=\"";
    out += entered ? kReachedFill : "#f2f2f2";
    out += "\" stroke=\"";
    out += entered ? kReachedStroke : kGrey;
    out += entered ? "\"/>\n" : "\" stroke-dasharray=\"4 3\"/>\n";
    out += "<text x=\"" + svgNum(c.x) + "\" y=\"" + svgNum(c.y + 4) + "\" text-anchor=\"middle\" fill=\"";
    out += entered ? "#1e4d1e" : kGreyText;
    out += "\">" + svgEscape(name) + "</text>\n";
}

// The title: the definition and what the run reached of it.
std::string title(const std::string& id, const Json& states, const Json& transitions) {
    std::size_t reachedStates = 0, takenTransitions = 0;
    // Each comparison adds 0 or 1, so this counts states entered at least once, not entries.
    for (const Json& s : states) reachedStates += s.value("entered", std::uint64_t{0}) > 0;
    for (const Json& t : transitions) takenTransitions += t.value("taken", std::uint64_t{0}) > 0;
    std::string text = id;
    text += ": " + std::to_string(reachedStates) + "/" + std::to_string(states.size()) + " states, ";
    text += std::to_string(takenTransitions) + "/" + std::to_string(transitions.size()) + " transitions reached";
    return "<text x=\"10\" y=\"20\" font-size=\"14\">" + svgEscape(text) + "</text>\n";
}

}  // namespace

std::string renderCoverageSvg(const Json& d) {
    const Json states = d.value("states", Json::array());
    const Json transitions = d.value("transitions", Json::array());
    const std::string id = d.value("id", std::string());
    const std::size_t n = states.size();
    // Beyond the minimum of 140 the circumference grows by 96 per state: nine states still use
    // 140, ten need about 153. A single state sits right at the centre.
    const double radius = n <= 1 ? 0 : std::max(140.0, static_cast<double>(n) * 48.0 / kPi);
    const double margin = 120;
    // The extra 30 in height is a strip for the title, and the centre moves down by half of it.
    // One state gives a 390 by 300 picture with its centre at (195, 165).
    const double width = 2 * radius + kBoxW + 2 * margin, height = 2 * radius + kBoxH + 2 * margin + 30;
    const Point centre{width / 2, 30 + height / 2 - 15};
    Places at;
    for (std::size_t i = 0; i < n; ++i) {
        // Starts at the top and, as y points down, runs clockwise: four states land at top, right,
        // bottom and left. With no states the loop never runs, so n is not zero here.
        const double a = -kPi / 2 + 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
        const auto af = static_cast<float>(a);  // portable, so the picture is the same on every platform
        at[states[i].value("id", std::string())] = {centre.x + radius * engine::portable::cos(af),
                                                    centre.y + radius * engine::portable::sin(af)};
    }
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + svgNum(width) + "\" height=\"";
    out += svgNum(height) + "\" viewBox=\"0 0 " + svgNum(width) + " " + svgNum(height);
    out += "\" font-family=\"sans-serif\" font-size=\"11\">\n<defs>";
    // refX 10 puts the arrow's tip, not its base, on the end of the line.
    for (const auto& [name, colour] : {std::pair{"reached", kReachedArrow}, std::pair{"never", kGrey}}) {
        out += "<marker id=\"";
        out += name;
        out +=
            "\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" markerHeight=\"7\" "
            "orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"";
        out += colour;
        out += "\"/></marker>";
    }
    out += "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += title(id, states, transitions);
    bool anyGlobal = false;
    // The centre mark is drawn only if some transition starts from it.
    for (const Json& t : transitions) anyGlobal = anyGlobal || t.value("global", false);
    if (anyGlobal) {
        out += "<circle cx=\"" + svgNum(centre.x) + "\" cy=\"" + svgNum(centre.y) + "\" r=\"5\" fill=\"#555\"/>";
        out += "<text x=\"" + svgNum(centre.x + 8) + "\" y=\"" + svgNum(centre.y + 4) +
               "\" fill=\"#555\">any state</text>\n";
    }
    for (const Json& t : transitions) drawTransition(out, t, at, centre);  // under the states
    for (const Json& s : states) drawState(out, s, id, at);
    out += "</svg>\n";
    return out;
}

// Stops at the first failure; pictures written before it stay in the folder.
std::string writeCoverageSvgs(const Json& coverage, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder + ": " + ec.message();
    std::set<std::string> used;
    for (const Json& d : coverage.value("definitions", Json::array())) {
        std::string name = d.value("id", std::string("machine"));
        // Replaces separators and other punctuation, so an id cannot name a subfolder. The cast
        // matters because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
        std::string file = name;
        // Different ids can become equal: "a/b" and "a.b" both give "a_b", so the second is saved
        // as "a_b-2". Suffixed names enter the set too, so a later "a_b-2" cannot overwrite that
        // file.
        for (int i = 2; !used.insert(file).second; ++i) file = name + "-" + std::to_string(i);
        const fs::path path = fs::path(folder) / (file + ".svg");
        // Binary mode keeps line ends as they are, so the bytes do not depend on the platform.
        std::ofstream out(path, std::ios::binary);
        out << renderCoverageSvg(d);
        // Closing flushes the buffer, so the test below catches late write errors as well as a
        // failed open.
        out.close();
        if (!out) return "cannot write " + path.string();
    }
    return {};
}

}  // namespace player
