/*
 * Records what each state machine does during a run and turns it into an SVG chart. While the
 * recorder is alive, the fsm runtime calls it back; each callback finds or makes the machine's
 * strip, then appends a band for a state entered or a tick for an event, stamped with the world's
 * current frame. renderTimeline later reads that data without changing it: it fixes the title
 * column and the frame scale, then draws the strips from top to bottom, bands before ticks, with
 * one LabelPlacer deciding for all of them which names find room.
 */
#include "scene/player/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fsm/Event.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "scene/player/Labels.h"
#include "scene/player/SvgText.h"

namespace player {

// The runtime is given this object's address, so the destructor has to take it out again. This is
// also why copying is deleted: a copy would unregister itself without ever having been registered.
TimelineRecorder::TimelineRecorder(engine::World& world) : world_(world) { fsm::runtime(world_).addObserver(this); }

TimelineRecorder::~TimelineRecorder() { fsm::runtime(world_).removeObserver(this); }

// Must run before the new scene's machines report anything, or their fresh bands would be closed
// and their strips forgotten. copies_ is kept, so a machine whose label returns in the next scene
// gets a new strip, titled "#2".
void TimelineRecorder::sceneLoaded() {
    const long now = world_.time().frameCount();
    for (Timeline::Strip& s : timeline_.strips)
        if (!s.bands.empty() && s.bands.back().to < 0) s.bands.back().to = now;
    // Machines are known by address, and a new scene's machine may be allocated where an old one
    // was.
    stripOf_.clear();
}

// Only a start, a state entered from none, compares labels; a machine starting again under the
// same label goes on in its old strip. The reference returned holds until the next strip is added,
// since push_back may move them all; stripOf_ stores indices for the same reason.
Timeline::Strip& TimelineRecorder::strip(const fsm::StateMachine& m, bool starting) {
    auto it = stripOf_.find(&m);
    // A machine starting under another label is a new one where an old one was.
    if (it != stripOf_.end() && starting && timeline_.strips[it->second].machine != m.label()) {
        stripOf_.erase(it);
        it = stripOf_.end();
    }
    if (it == stripOf_.end()) {
        // The size before push_back is the new strip's index, so the map entry has to be made
        // first.
        it = stripOf_.emplace(&m, timeline_.strips.size()).first;
        std::string label = m.label();
        const int copy = ++copies_[label];
        timeline_.strips.push_back({std::move(label), {}, {}, 0, copy, m.owner() ? m.owner()->path().size() : 1});
    }
    return timeline_.strips[it->second];
}

std::string Timeline::Strip::title() const {
    if (copy < 2) return machine;
    std::string out = machine;
    // Clamped because insert throws when the position is past the end. "Gun/Shell (Fly)" with
    // objectLength 9 and copy 3 becomes "Gun/Shell #3 (Fly)".
    out.insert(std::min(objectLength, out.size()), " #" + std::to_string(copy));
    return out;
}

// Names are only ever appended, so an index already stored in a band stays valid.
std::uint32_t TimelineRecorder::stateIndex(const std::string& name) {
    if (auto it = stateIndex_.find(name); it != stateIndex_.end()) return it->second;
    const auto i = static_cast<std::uint32_t>(timeline_.states.size());
    timeline_.states.push_back(name);
    stateIndex_.emplace(name, i);
    return i;
}

// An event that is skipped here makes no strip, and one past the tick limit is only counted: the
// earliest ticks are the ones kept, and its name does not enter the table.
void TimelineRecorder::eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                                     bool) {
    // Unhandled FINISHED happens in every state whose actions finish; the trace hides it too.
    if (!target && e.name() == fsm::EventTable::kFinished) return;
    Timeline::Strip& s = strip(m, false);
    if (s.ticks.size() >= Timeline::kMaxTicks) {
        ++s.ticksDropped;
        return;
    }
    // Looked up by the event's address, not its name, and kept across scenes, so an address has to
    // mean the same event for the recorder's whole life.
    auto it = eventIndex_.find(&e);
    if (it == eventIndex_.end()) {
        it = eventIndex_.emplace(&e, static_cast<std::uint32_t>(timeline_.events.size())).first;
        timeline_.events.push_back(e.name());
    }
    s.ticks.push_back({world_.time().frameCount(), it->second, target != nullptr});
}

// The old band ends in the frame where the new one begins, so a strip has no gaps: A entered in
// frame 10 and B in frame 25 give A 10-25 and B from 25, still open. Two changes in one frame
// leave a band of zero length.
void TimelineRecorder::stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) {
    Timeline::Strip& s = strip(m, from == nullptr);
    const long now = world_.time().frameCount();
    if (!s.bands.empty() && s.bands.back().to < 0) s.bands.back().to = now;
    s.bands.push_back({now, -1, stateIndex(to.name())});
}

// ---- drawing ----

namespace {

// Pale fills, so the state names on them stay readable.
constexpr const char* kBandFills[] = {"#aec7e8", "#ffbb78", "#98df8a", "#ff9896", "#c5b0d5",
                                      "#c49c94", "#f7b6d2", "#dbdb8d", "#9edae5", "#e0e0e0"};
constexpr float kTitleFont = 11, kStateFont = 9, kEventFont = 8, kAxisFont = 9;
constexpr float kBandHeight = 14, kLaneHeight = 10, kLanes = 2, kStripGap = 6;

// A step of 1, 2 or 5 times a power of ten that gives at most ten marks.
long axisStep(long frames) {
    // The division drops the remainder: 1050 frames fail at 50 (21) and pass at 100 (10), giving
    // marks at 0, 100 and so on to 1000.
    for (long p = 1;; p *= 10)
        for (long m : {1L, 2L, 5L})
            if (frames / (m * p) <= 10) return m * p;
}

struct Scale {
    float x0, w;
    long frames;
    // The lower bound of 1 keeps a run of no frames from dividing by zero.
    float at(long f) const { return x0 + w * static_cast<float>(f) / static_cast<float>(std::max(1L, frames)); }
};

void drawAxis(const Scale& sc, float y, float height, std::string& out) {
    const long step = axisStep(sc.frames);
    out += "<g class=\"axis\" stroke=\"#bbb\" font-size=\"" + svgNum(kAxisFont) + "\" fill=\"#555\">\n";
    for (long f = 0; f <= sc.frames; f += step) {
        const float x = sc.at(f);
        out += "<line x1=\"" + svgNum(x) + "\" y1=\"" + svgNum(y) + "\" x2=\"" + svgNum(x) + "\" y2=\"" +
               svgNum(y + height) + "\" stroke-dasharray=\"2,3\"/>\n";
        out += "<text x=\"" + svgNum(x) + "\" y=\"" + svgNum(y + height + kAxisFont + 2) +
               "\" text-anchor=\"middle\" stroke=\"none\">" + std::to_string(f) + "</text>\n";
    }
    out += "</g>\n";
}

// Bands that start within one pixel of each other are drawn as one grey band that counts them, so
// a machine that changes state every frame of a long run draws about one band per pixel.
void drawBands(const Timeline& t, const Timeline::Strip& s, const Scale& sc, float y, LabelPlacer& labels,
               std::string& out) {
    const std::string title = s.title();
    for (std::size_t i = 0; i < s.bands.size(); ++i) {
        const Timeline::Band& b = s.bands[i];
        // Distance is measured from the group's first band, not from the previous one, so a group
        // can't grow past one pixel. At 20 frames per pixel, bands starting in frames 0 to 19
        // merge and the one at 20 begins the next group.
        std::size_t last = i;
        while (last + 1 < s.bands.size() && sc.at(s.bands[last + 1].from) < sc.at(b.from) + 1) ++last;
        if (last > i) {
            const long to = s.bands[last].to < 0 ? sc.frames : s.bands[last].to;
            const float x1 = sc.at(b.from), x2 = std::max(sc.at(to), x1 + 1);
            out += "<rect class=\"band\" x=\"" + svgNum(x1) + "\" y=\"" + svgNum(y) + "\" width=\"" + svgNum(x2 - x1) +
                   "\" height=\"" + svgNum(kBandHeight) +
                   "\" fill=\"#bbb\" stroke=\"#fff\" stroke-width=\"0.5\"><title>" +
                   svgEscape(title + ": " + std::to_string(last - i + 1) + " states in frames " +
                             std::to_string(b.from) + "-" + std::to_string(to)) +
                   "</title></rect>\n";
            // The loop's own increment then moves on to the first band after the group.
            i = last;
            continue;
        }
        const long to = b.to < 0 ? sc.frames : b.to;
        // At least one pixel wide, so a state left in the frame it was entered still shows.
        const float x1 = sc.at(b.from), x2 = std::max(sc.at(to), x1 + 1);
        const std::string& name = t.states[b.state];
        std::string tip = title;
        tip.append(": ").append(name).append(", frames ").append(std::to_string(b.from));
        tip.append("-").append(std::to_string(to));
        out.append("<rect class=\"band\" x=\"").append(svgNum(x1)).append("\" y=\"").append(svgNum(y));
        out.append("\" width=\"").append(svgNum(x2 - x1)).append("\" height=\"").append(svgNum(kBandHeight));
        // The palette repeats after its ten fills: state 12 gets the same one as state 2.
        out.append("\" fill=\"").append(kBandFills[b.state % (sizeof kBandFills / sizeof *kBandFills)]);
        out.append("\" stroke=\"#fff\" stroke-width=\"0.5\"><title>")
            .append(svgEscape(tip))
            .append("</title></rect>\n");
        // A name needs two pixels of margin on each side. The width is tested first, so the placer
        // is not asked about a name that would overflow its band; the tooltip still has it.
        const float w = textWidth(name, kStateFont);
        if (w + 4 <= x2 - x1 && labels.placeExactly({x1 + 2, y + 1, w, kStateFont + 2}))
            out += "<text x=\"" + svgNum(x1 + 2) + "\" y=\"" + svgNum(y + kStateFont + 1.5f) + "\" font-size=\"" +
                   svgNum(kStateFont) + "\" fill=\"#222\">" + svgEscape(name) + "</text>\n";
    }
}

// Ticks across the band; their names in the lanes above it where they find room.
void drawTicks(const Timeline& t, const Timeline::Strip& s, const Scale& sc, float bandY, LabelPlacer& labels,
               std::string& out) {
    for (const Timeline::Tick& k : s.ticks) {
        const float x = sc.at(k.frame);
        const std::string& name = t.events[k.event];
        out += std::string("<line class=\"tick\" x1=\"") + svgNum(x) + "\" y1=\"" + svgNum(bandY - 3) + "\" x2=\"" +
               svgNum(x) + "\" y2=\"" + svgNum(bandY + kBandHeight + 2) + "\" stroke=\"" +
               (k.handled ? "#222" : "#999") + "\" stroke-width=\"1\"" +
               (k.handled ? "" : " stroke-dasharray=\"2,1\"") + "><title>" +
               svgEscape("frame " + std::to_string(k.frame) + ": " + name + (k.handled ? "" : " (no transition)")) +
               "</title></line>\n";
        const float w = textWidth(name, kEventFont);
        for (int lane = 0; lane < kLanes; ++lane) {
            // Lane 0 lies just above the tick's top and lane 1 above that. The first lane with
            // room wins; if neither has any, the name is left to the tooltip.
            const float ly = bandY - 3 - kLaneHeight * static_cast<float>(lane + 1);
            if (!labels.placeExactly({x + 1, ly, w, kLaneHeight})) continue;
            out += "<text x=\"" + svgNum(x + 1) + "\" y=\"" + svgNum(ly + kEventFont) + "\" font-size=\"" +
                   svgNum(kEventFont) + "\" fill=\"" + (k.handled ? "#222" : "#777") + "\">" + svgEscape(name) +
                   "</text>\n";
            break;
        }
    }
}

}  // namespace

std::string renderTimeline(const Timeline& t, long frames, float x, float y, float width, float& height) {
    // Two lanes of 10, a gap of 3 for the tick tops, a band of 14 and 6 below it: 43 per strip.
    const float stripHeight = kLaneHeight * kLanes + 3 + kBandHeight + kStripGap;
    float titleW = 80;
    for (const Timeline::Strip& s : t.strips) titleW = std::max(titleW, textWidth(s.title(), kTitleFont) + 12);
    // Applied last, so in a narrow picture it also overrides the minimum of 80: a width of 210
    // gives a column of 70.
    titleW = std::min(titleW, width / 3);
    const float top = y + 16;
    const Scale sc{x + titleW, std::max(10.0f, width - titleW - 10), std::max(1L, frames)};
    // Heading, strips, then room for the frame numbers under the axis; two strips give 16 + 86 +
    // 17 = 119.
    height = 16 + stripHeight * static_cast<float>(t.strips.size()) + kAxisFont + 8;

    std::string out = "<g class=\"timeline\" font-family=\"sans-serif\">\n";
    out += "<text x=\"" + svgNum(x) + "\" y=\"" + svgNum(y + 11) + "\" font-size=\"11\" fill=\"#444\">states over " +
           std::to_string(frames) + " frames (ticks: events; dashed: no transition)</text>\n";
    drawAxis(sc, top, stripHeight * static_cast<float>(t.strips.size()), out);
    // Shared by all strips, so a name is also checked against those of the rows above.
    LabelPlacer labels;
    float rowY = top;
    for (const Timeline::Strip& s : t.strips) {
        const float bandY = rowY + kLaneHeight * kLanes + 3;
        // Long machine names are cut to the title column, the whole name in the tooltip.
        const std::string whole = s.title();
        // Each turn removes four characters and adds three dots, so from the second turn on it
        // eats the old dots and one more letter. The text gets shorter by one each time, which
        // ends the loop at four characters at the latest. Escaping comes after the cut, so no
        // entity is split.
        std::string title = whole;
        while (title.size() > 4 && textWidth(title, kTitleFont) > titleW - 8) title.erase(title.size() - 4) += "...";
        labels.reserve({x, bandY, titleW - 4, kBandHeight});
        out += "<text class=\"machine\" x=\"" + svgNum(x) + "\" y=\"" + svgNum(bandY + 11) + "\" font-size=\"" +
               svgNum(kTitleFont) + "\" fill=\"#222\"><title>" + svgEscape(whole) + "</title>" + svgEscape(title) +
               "</text>\n";
        // SVG paints in document order, so ticks have to come after the bands to lie on top. The
        // bands also get first claim on label room.
        drawBands(t, s, sc, bandY, labels, out);
        drawTicks(t, s, sc, bandY, labels, out);
        rowY += stripHeight;
    }
    out += "</g>\n";
    return out;
}

}  // namespace player
