/*
 * Records where objects go on the ground plane and draws the result as an SVG picture seen from
 * above. PathRecorder::sample adds to the tracks while the run goes, thinning long ones to bound
 * their size. Afterwards renderSvg fits a view to the tracks, draws axes, debug shapes and tracks
 * through that one mapping, and sets the screen inset beside it and the state timeline below. In a
 * track's points, x is the world's x and y is the world's z.
 */
#include "scene/player/Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/scripts/HealthBar.h"
#include "game/scripts/HealthBarSprite.h"
#include "scene/player/Labels.h"
#include "scene/player/SvgText.h"

namespace player {

// Adds the current position of each object not marked for destruction to its track. The tracks of
// objects that have gone stay, with their last name and points, so they are still drawn.
void PathRecorder::sample(const engine::World& world) {
    for (const engine::SceneObject* o : world.objects()) {
        if (o->destroyRequested()) continue;
        // Slot and generation together form the key, so a new generation in a reused slot starts a
        // track of its own instead of lengthening the old one.
        const auto key = std::make_pair(o->slot(), o->generation());
        // The index stored for a new object is the place its track is about to take. tracks_ and
        // sinceKept_ grow together, so one index serves both.
        auto [it, added] = index_.try_emplace(key, tracks_.size());
        if (added) {
            tracks_.push_back({});
            sinceKept_.push_back(0);
        }
        ObjectTrack& t = tracks_[it->second];
        if (t.name != o->path()) t.name = o->path();
        const engine::Vec3 p = o->transform().position();
        const engine::Vec2 q(p.x, p.z);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
        // Measured from the last stored point, not the last sample, so a slow drift still adds up
        // until it counts. An object that stays put keeps a single point, which drawTrack shows as
        // a dot.
        if (!t.points.empty() && glm::length(t.points.back() - q) <= 1e-5f) continue;
        long& since = sinceKept_[it->second];
        // A sample between kept ones only moves the path's end along.
        const bool keep = t.points.empty() || ++since >= t.every;
        // With `every` at 2, the first move after a kept point is appended as a provisional end;
        // the second overwrites it and is kept. The path thus reaches the latest recorded position
        // even between kept points.
        if (t.lastIsLatest) t.points.back() = q;
        else t.points.push_back(q);
        t.lastIsLatest = !keep;
        if (keep) since = 0;
        if (t.points.size() < kMaxPoints) continue;
        // Full: every other point goes (the first and the last stay), and points come half as often.
        std::size_t kept = 0;
        // Works in place, since the write position never passes the read position. Of 5 points, 0,
        // 2 and 4 stay; of 6, the loop keeps 0, 2 and 4 and the next line adds 5, so the end is
        // not lost.
        for (std::size_t i = 0; i < t.points.size(); i += 2) t.points[kept++] = t.points[i];
        if (t.points.size() % 2 == 0) t.points[kept++] = t.points.back();
        t.points.resize(kept);
        t.every *= 2;
        // The coarsest spacing among the tracks; one track that was thinned is enough to raise it.
        sampledEvery_ = std::max(sampledEvery_, t.every);
    }
}

namespace {
// Shared with the timeline (SvgText.h).
std::string escape(const std::string& s) { return svgEscape(s); }
std::string num(double v) { return svgNum(v); }

// Channels are clamped to 0..1 before scaling, so brighter values become 255: 0.5 gives 127.5,
// rounded to 128, and 1.7 gives 255.
std::string rgb(const engine::Color& c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buf[32];
    std::snprintf(buf, sizeof buf, "rgb(%d,%d,%d)", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

constexpr const char* kPalette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                    "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f"};

// In doubles: positions near the float limits (±3e38) would overflow a float extent and give NaN.
struct View {
    double minX, maxZ, scale, margin;
    double x(double wx) const { return (wx - minX) * scale + margin; }
    // SVG's y grows downwards, so z is measured down from the top edge and a larger z lands higher
    // in the picture.
    double y(double wz) const { return (maxZ - wz) * scale + margin; }
};

}  // namespace

// Gathers what the inset shows: the screen's size, a colour swatch for each live health bar that
// has its image or sprite, and the labels of the frame before the current count.
ScreenInset screenInset(engine::World& world) {
    ScreenInset inset;
    inset.width = world.screen().width();
    inset.height = world.screen().height();
    for (engine::Component* c : world.components()) {
        if (c->destroyRequested()) continue;
        if (auto* bar = dynamic_cast<game::HealthBar*>(c); bar && bar->image)
            inset.swatches.push_back({c->gameObject().path(), bar->image->color});
        else if (auto* sbar = dynamic_cast<game::HealthBarSprite*>(c); sbar && sbar->sprite)
            inset.swatches.push_back({c->gameObject().path(), sbar->sprite->color});
    }
    const auto labels = engine::gui(world).labelsOfFrame(world.time().frameCount() - 1);
    inset.labels.assign(labels.begin(), labels.end());
    return inset;
}

namespace {
std::string renderInset(const ScreenInset& in, float x0, float y0, float w, float h) {
    // One scale serves both axes because renderSvg gives the inset the screen's proportions. A
    // screen 1080 wide in an inset of 180 gives 1/6, so a label at x 60 lands 10 from the left
    // edge.
    const float scale = w / static_cast<float>(std::max(1, in.width));
    std::string out = "<g font-family=\"sans-serif\">\n";
    out += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
           "\" fill=\"#2b2b2b\" stroke=\"#888\"/>\n";
    out += "<text x=\"" + num(x0) + "\" y=\"" + num(y0 + h + 12) + "\" font-size=\"10\" fill=\"#444\">screen " +
           std::to_string(in.width) + " x " + std::to_string(in.height) + "</text>\n";
    // Swatches are stacked from the top, 26 apart, and do not show where the bars are on screen;
    // the labels below do keep their places.
    float y = y0 + 8;
    for (const ScreenInset::Swatch& s : in.swatches) {
        out += "<rect x=\"" + num(x0 + 8) + "\" y=\"" + num(y) + "\" width=\"" + num(w - 16) +
               "\" height=\"10\" fill=\"" + rgb(s.color) + "\" stroke=\"#ccc\" stroke-width=\"0.5\"/>\n";
        out += "<text x=\"" + num(x0 + 8) + "\" y=\"" + num(y + 19) + "\" font-size=\"8\" fill=\"#ddd\">" +
               escape(s.name) + " " + rgb(s.color) + "</text>\n";
        y += 26;
    }
    for (const engine::GuiLabel& l : in.labels) {
        const float lx = x0 + l.rect.x * scale, ly = y0 + l.rect.y * scale;
        const float lw = l.rect.width * scale, lh = l.rect.height * scale;
        // The alignment counts row by row: 5 gives column 2 and row 1, which is right and middle.
        const int a = static_cast<int>(l.style.alignment);
        const int col = a % 3, row = a / 3;  // columns left, centre, right; rows upper, middle, lower
        // A size of zero or less counts as 12, and the scaled size does not go below 7, to stay
        // readable: 36 at a scale of 1/6 would be 6 and becomes 7.
        const float fs = std::max(7.0f, static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 12) * scale);
        const float tx = col == 0 ? lx : col == 1 ? lx + lw / 2 : lx + lw;
        // SVG places text by its baseline, so the upper row moves down by a font size and the
        // middle row by a third of one to look centred.
        const float ty = row == 0 ? ly + fs : row == 1 ? ly + lh / 2 + fs / 3 : ly + lh;
        // The anchor matches the side tx was taken from, so the viewer aligns the text without its
        // width being known here.
        const char* anchor = col == 0 ? "start" : col == 1 ? "middle" : "end";
        out += "<rect x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" width=\"" + num(lw) + "\" height=\"" + num(lh) +
               "\" fill=\"none\" stroke=\"#666\" stroke-width=\"0.5\"/>\n";
        out += "<text x=\"" + num(tx) + "\" y=\"" + num(ty) + "\" font-size=\"" + num(fs) + "\" text-anchor=\"" +
               anchor + "\" fill=\"" + rgb(l.style.normal.textColor) + "\">" + escape(l.text) + "</text>\n";
    }
    out += "</g>\n";
    return out;
}
}  // namespace

namespace {

struct Bounds {
    // Starts inside out, so the first point sets all four sides; a minimum still above its maximum
    // means nothing was added, which boundsOf tests.
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    void grow(double x, double z, double r = 0) {
        // One infinite value would make the extent infinite and the scale zero, so such points do
        // not count.
        if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(r)) return;
        minX = std::min(minX, x - r);
        maxX = std::max(maxX, x + r);
        minZ = std::min(minZ, z - r);
        maxZ = std::max(maxZ, z + r);
    }
};

// The view is fitted to what moved (the paths); to the objects when nothing moved; to the debug
// shapes only when there are no objects. A camera's wide editor shapes or a far, still object do
// not shrink the paths into a corner (what lies outside is cut off at the view's edge).
Bounds boundsOf(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes) {
    Bounds b;
    for (const ObjectTrack& t : tracks)
        if (t.points.size() > 1)
            for (const engine::Vec2& p : t.points) b.grow(p.x, p.y);
    if (b.minX <= b.maxX) return b;
    for (const ObjectTrack& t : tracks)
        for (const engine::Vec2& p : t.points) b.grow(p.x, p.y);
    if (b.minX <= b.maxX) return b;
    for (const engine::DebugShape& s : shapes) {
        if (s.kind == engine::DebugShape::Kind::Line) {
            b.grow(s.a.x, s.a.z);
            b.grow(s.b.x, s.b.z);
        } else {
            b.grow(s.a.x, s.a.z, s.radius);
        }
    }
    // With nothing to fit, a square of two units around the origin keeps the view's size and scale
    // finite.
    if (b.minX > b.maxX) b = {-1, 1, -1, 1};
    return b;
}

// World axes through the origin, when it is in view.
void drawAxes(const View& v, double cx, double cz, double halfW, double halfH, std::string& out) {
    out += "<g stroke=\"#ddd\" stroke-width=\"1\">\n";
    // Each axis is tested alone. For x from 2 to 6 the view spans 1.8 to 6.2, so the line at x = 0
    // is left out, while the one at z = 0 may still be drawn.
    if (0 >= cx - halfW && 0 <= cx + halfW)
        out += "<line x1=\"" + num(v.x(0)) + "\" y1=\"" + num(v.y(cz + halfH)) + "\" x2=\"" + num(v.x(0)) + "\" y2=\"" +
               num(v.y(cz - halfH)) + "\"/>\n";
    if (0 >= cz - halfH && 0 <= cz + halfH)
        out += "<line x1=\"" + num(v.x(cx - halfW)) + "\" y1=\"" + num(v.y(0)) + "\" x2=\"" + num(v.x(cx + halfW)) +
               "\" y2=\"" + num(v.y(0)) + "\"/>\n";
    out += "</g>\n";
}

// Shapes are flattened by dropping their height; whatever is not a line is drawn as a circle
// around `a`.
void drawShapes(const View& v, const std::vector<engine::DebugShape>& shapes, std::string& out) {
    out += "<g fill=\"none\" stroke-width=\"1\">\n";
    for (const engine::DebugShape& s : shapes) {
        if (s.kind == engine::DebugShape::Kind::Line) {
            out += "<line x1=\"" + num(v.x(s.a.x)) + "\" y1=\"" + num(v.y(s.a.z)) + "\" x2=\"" + num(v.x(s.b.x)) +
                   "\" y2=\"" + num(v.y(s.b.z)) + "\" stroke=\"" + rgb(s.color) + "\"/>\n";
        } else {
            // A negative radius is an error in SVG, so it is drawn as 0. The radius is scaled like
            // the positions to keep its true size on the map.
            out += "<circle cx=\"" + num(v.x(s.a.x)) + "\" cy=\"" + num(v.y(s.a.z)) + "\" r=\"" +
                   num(std::max(0.0, static_cast<double>(s.radius)) * v.scale) + "\" stroke=\"" + rgb(s.color) +
                   "\"/>\n";
        }
    }
    out += "</g>\n";
}

// An object's name beside its last point, where it covers no other name; a thin line leads back
// to the point when the name had to move away.
std::string trackLabel(double x, double y, const std::string& name, float fontSize, LabelPlacer& labels) {
    // The placer is shared by the whole picture, so names placed earlier limit where this one can
    // go. The box is 2 taller than the font.
    const LabelPlacer::Placed p =
        labels.place(static_cast<float>(x), static_cast<float>(y), textWidth(name, fontSize), fontSize + 2, 4);
    std::string out;
    if (p.displaced)
        out += "<line x1=\"" + num(x) + "\" y1=\"" + num(y) + "\" x2=\"" + num(p.box.x) + "\" y2=\"" +
               num(p.box.y + p.box.h / 2) + "\" stroke-width=\"0.5\" stroke-opacity=\"0.6\"/>";
    out += "<text x=\"" + num(p.box.x) + "\" y=\"" + num(p.box.y + fontSize) + "\" font-size=\"" + num(fontSize) +
           "\" stroke=\"none\">" + escape(name) + "</text>";
    return out;
}

// A track: a dot for an object that stayed, a path from a hollow start to a filled end otherwise.
void drawTrack(const View& v, const ObjectTrack& t, std::size_t& colour, LabelPlacer& labels, std::string& out) {
    // The track must have at least one point; renderSvg skips empty ones.
    const engine::Vec2 last = t.points.back();
    // Still objects are grey and leave the colour counter alone, so they use up none of the
    // palette.
    if (t.points.size() == 1) {
        out += "<g fill=\"#999\"><circle cx=\"" + num(v.x(last.x)) + "\" cy=\"" + num(v.y(last.y)) + "\" r=\"2\"/>";
        out += trackLabel(v.x(last.x), v.y(last.y), t.name, 9, labels) + "</g>\n";
        return;
    }
    // The palette repeats after its ten colours: the eleventh moving track looks like the first.
    const char* c = kPalette[colour++ % (sizeof kPalette / sizeof *kPalette)];
    out += std::string("<g stroke=\"") + c + "\" fill=\"" + c +
           "\">\n<polyline fill=\"none\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        if (i) out += ' ';
        out += num(v.x(t.points[i].x)) + "," + num(v.y(t.points[i].y));
    }
    out += "\"/>\n";
    const engine::Vec2 first = t.points.front();
    out += "<circle cx=\"" + num(v.x(first.x)) + "\" cy=\"" + num(v.y(first.y)) + "\" r=\"2.5\" fill=\"white\"/>\n";
    out += "<circle cx=\"" + num(v.x(last.x)) + "\" cy=\"" + num(v.y(last.y)) + "\" r=\"3\"/>\n";
    out += trackLabel(v.x(last.x), v.y(last.y), t.name, 11, labels) + "\n</g>\n";
}

}  // namespace

namespace {
// The length in the picture of the view's longer side, its border included but not the margin;
// also the least width of the timeline.
constexpr double kViewSize = 760.0;
}  // namespace

// Gives the mapping from world to picture that renderSvg draws with.
ViewFit fitView(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes) {
    const Bounds b = boundsOf(tracks, shapes);
    // At least two units across, and a border of a tenth of the extent.
    const double cx = (b.minX + b.maxX) / 2, cz = (b.minZ + b.maxZ) / 2;
    // One scale for both axes keeps shapes undistorted. For x from 0 to 10 and z from 0 to 4, the
    // extent is 11 and the scale 760 / 11, about 69.1; the left edge is then -0.5 and the top edge
    // 4.2.
    const double extent = std::max({b.maxX - b.minX, b.maxZ - b.minZ, 2.0}) * 1.1;
    const double halfW = std::max(b.maxX - b.minX, 2.0) * 0.55, halfH = std::max(b.maxZ - b.minZ, 2.0) * 0.55;
    return {cx - halfW, cz + halfH, kViewSize / extent, 20.0};
}

std::string renderSvg(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes,
                      const std::string& title, const ScreenInset* inset, const Timeline* timeline, long frames) {
    // The centre and half sizes follow the same formulas as in fitView and must change with them,
    // or the axes and the picture's size no longer match the mapping.
    const Bounds b = boundsOf(tracks, shapes);
    const double cx = (b.minX + b.maxX) / 2, cz = (b.minZ + b.maxZ) / 2;
    const double halfW = std::max(b.maxX - b.minX, 2.0) * 0.55, halfH = std::max(b.maxZ - b.minZ, 2.0) * 0.55;
    const double size = kViewSize;
    const ViewFit fit = fitView(tracks, shapes);
    View v{fit.minX, fit.maxZ, fit.scale, fit.margin};
    // For the 10 by 4 example in fitView this gives 760 + 40 = 800, and a height of 304 + 40 + 20
    // = 364, the last 20 being the title's line.
    const double mapWidth = 2 * halfW * v.scale + 2 * v.margin;
    double width = mapWidth, height = 2 * halfH * v.scale + 2 * v.margin + 20.0;
    // The screen inset stands to the right of the view, as wide as a phone held upright.
    const bool withInset = inset && !inset->empty() && inset->width > 0 && inset->height > 0;
    const double insetW = 180.0;
    const double insetH =
        withInset ? insetW * static_cast<double>(inset->height) / static_cast<double>(inset->width) : 0;
    if (withInset) {
        // The inset begins where the map ends, so a margin is added on its right side only.
        width = mapWidth + insetW + v.margin;
        height = std::max(height, insetH + 2 * v.margin + 20.0);
    }

    // The state timeline runs under the view (and the inset), as wide as both.
    const double mapBottom = height - 20.0;
    float timelineH = 0;
    std::string strips;
    if (timeline && !timeline->empty()) {
        // A tall, narrow map 344 wide would leave 304 for the strips; they get 760 instead and the
        // picture widens to 800.
        const double stripsW = std::max(width - 2 * v.margin, size);  // room for the frames, however narrow the view
        width = std::max(width, stripsW + 2 * v.margin);
        strips = renderTimeline(*timeline, frames, static_cast<float>(v.margin), static_cast<float>(mapBottom),
                                static_cast<float>(stripsW), timelineH);
        // mapBottom was taken before this, so the strips begin at the view's lower edge while the
        // title moves down below them.
        height += timelineH + 8;
    }

    std::string out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#d8d8d8\"/>\n";
    out += "<text x=\"" + num(v.margin) + "\" y=\"" + num(height - 6) + "\" font-size=\"12\" fill=\"#444\">" +
           escape(title) + " (seen from above: X right, Z up)</text>\n";
    // What lies outside the view is cut off at its edge, off the inset and the timeline.
    out += "<clipPath id=\"view\"><rect width=\"" + num(mapWidth) + "\" height=\"" + num(mapBottom) +
           "\"/></clipPath>\n<g clip-path=\"url(#view)\">\n";
    // SVG paints in document order, so tracks lie over the shapes and the shapes over the axes.
    drawAxes(v, cx, cz, halfW, halfH, out);
    drawShapes(v, shapes, out);
    std::size_t colour = 0;
    // Names stay within the view: never under the screen inset beside it.
    LabelPlacer labels(static_cast<float>(mapBottom), static_cast<float>(mapWidth));
    // Clipping would hide a still object's dot outside the view, but its name would still take a
    // place among the others; such objects are left out. Moving tracks are drawn regardless.
    const auto inView = [&](const engine::Vec2& p) {
        return v.x(p.x) >= 0 && v.x(p.x) <= mapWidth && v.y(p.y) >= 0 && v.y(p.y) <= mapBottom;
    };
    for (const ObjectTrack& t : tracks)
        if (!t.points.empty() && (t.points.size() > 1 || inView(t.points.back()))) drawTrack(v, t, colour, labels, out);
    out += "</g>\n";
    // Added after the clipped group has closed, since the inset lies beyond the clip's right edge
    // and would be cut away.
    if (withInset) out += renderInset(*inset, mapWidth, v.margin, insetW, insetH);
    out += strips;
    out += "</svg>\n";
    return out;
}

}  // namespace player
