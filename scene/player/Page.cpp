/*
 * Collects a run of the world and turns it into a single HTML page. Observer callbacks and the log
 * sink append rows as things happen, while sample() runs at scene load and after each step and
 * appends only what differs from the values last kept. Rows refer to machines, objects, states and
 * texts by index into tables that grow on first sight, so entries must never be removed or
 * reordered. data() gathers the tables and rows into one Json value, which renderPage() embeds in
 * the page.
 */
#include "scene/player/Page.h"

#include <cmath>

#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/Variables.h"
#include "scene/player/PageAssets.h"
#include "scene/player/SvgText.h"

namespace player {

namespace {

// Positions are kept in thousandths of a world unit (whole numbers: cheap to write, short in the
// page), and an object moves on the page only when it moved by at least one.
constexpr float kPositionScale = 1000.0f;

// Text placed inside a <script> element: "</" would end it early, "<\/" is the same in JSON and in
// a script's strings and expressions.
void appendScriptText(std::string& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t at = text.find("</"); at != std::string_view::npos; at = text.find("</", from)) {
        // The copy includes the '<' and the next search starts at the '/'. For "a</b", at is 1:
        // "a<" is appended, then the backslash, and from becomes 2, so the tail "/b" completes
        // "a<\/b".
        out.append(text.substr(from, at + 1 - from));
        out += '\\';
        from = at + 1;
    }
    out.append(text.substr(from));
}

}  // namespace

PageRecorder::PageRecorder(engine::World& world) : world_(world) {
    fsm::runtime(world_).addObserver(this);
    // The id is kept because the destructor needs it to take the sink out again; the lambda holds
    // this object's address, as the runtime's observer list does.
    logSink_ = world_.log().addSink([this](const engine::LogEntry& e) {
        log_.push_back(Json::array({frame(), engine::logLevelName(e.level), name(e.text)}));
    });
}

PageRecorder::~PageRecorder() {
    world_.log().removeSink(logSink_);
    fsm::runtime(world_).removeObserver(this);
}

long PageRecorder::frame() const { return world_.time().frameCount(); }

std::uint32_t PageRecorder::name(const std::string& text) {
    // The size is read before the push, so it is the index the new text will get; a known text
    // keeps its old index. Texts A, B, A give 0, 1, 0.
    const auto [it, added] = nameAt_.try_emplace(text, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(text);
    return it->second;
}

std::uint32_t PageRecorder::stateIndex(Definition& d, const std::string& state) {
    const auto [it, added] = d.stateAt.try_emplace(state, static_cast<std::uint32_t>(d.states.size()));
    if (added) d.states.push_back(state);
    return it->second;
}

// The machine's row, made when the recorder first sees it, with its definition's graph (made by
// the first machine of that definition).
std::uint32_t PageRecorder::machine(const fsm::StateMachine& m) {
    // Rows are found by the machine's address, which holds only while the machine lives;
    // machineRemoved() drops the entry.
    if (const auto it = machineAt_.find(&m); it != machineAt_.end()) return it->second;
    const std::string id = m.definitionId();
    const auto [at, fresh] = definitionAt_.try_emplace(id, static_cast<std::uint32_t>(definitions_.size()));
    if (fresh) {
        definitions_.push_back({id, {}, {}, Json::array()});
        Definition& d = definitions_.back();
        // Every state gets its index first, in the machine's own order. Otherwise a transition to
        // a later state would number that state early.
        for (const auto& s : m.states()) stateIndex(d, s->name());
        for (const auto& s : m.states())
            for (const fsm::Transition& t : s->transitions())
                if (t.event && t.target)
                    d.transitions.push_back(
                        Json::array({stateIndex(d, s->name()), stateIndex(d, t.target->name()), t.event->name()}));
        for (const fsm::Transition& t : m.globalTransitions())
            if (t.event && t.target)
                d.transitions.push_back(Json::array({-1, stateIndex(d, t.target->name()), t.event->name()}));
    }
    Machine row;
    row.label = m.label();
    row.object = m.owner() ? m.owner()->path() : std::string();
    row.name = m.name();
    row.definition = at->second;
    row.from = frame();
    for (const auto& v : m.variables().all()) {
        row.variables.push_back(Json::array({v->name(), fsm::varKindName(v->kind())}));
        // A null here means nothing was kept yet, so the first sample writes the variable whatever
        // its value is.
        row.last.emplace_back();
        row.seen.emplace_back();
    }
    const auto index = static_cast<std::uint32_t>(machines_.size());
    machines_.push_back(std::move(row));
    machineAt_.emplace(&m, index);
    return index;
}

void PageRecorder::machineRemoved(const fsm::StateMachine& m) {
    const auto it = machineAt_.find(&m);
    if (it == machineAt_.end()) return;
    // The row stays, since earlier rows point at its index, and only its end is set. The address
    // is forgotten because a later machine may be created at the same one and needs a row of its
    // own.
    machines_[it->second].to = frame();
    machineAt_.erase(it);
}

void PageRecorder::eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                                 bool pending) {
    const fsm::StateMachine* by = fsm::runtime(world_).acting();
    // The sender is looked up before the reference to the receiver's row is taken: machine() may
    // add to machines_ and move its rows, which would leave that reference dangling.
    const Json sender = by ? Json(machine(*by)) : Json(-1);
    const std::uint32_t at = machine(m);
    Machine& row = machines_[at];
    Definition& d = definitions_[row.definition];
    const fsm::State* active = m.activeState();
    // [frame, machine, event, the state it arrived in (-1 none), the state it leads to (-1 none),
    // pending, the machine that sent it (-1: from outside the machines)]
    events_.push_back(Json::array({frame(), at, name(e.name()), active ? Json(stateIndex(d, active->name())) : Json(-1),
                                   target ? Json(stateIndex(d, target->name())) : Json(-1), pending, sender}));
    // Held until stateEntered() takes it. An event that leads nowhere does not overwrite it.
    if (target) row.leadingEvent = e.name();
}

void PageRecorder::stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) {
    const std::uint32_t at = machine(m);
    Machine& row = machines_[at];
    Definition& d = definitions_[row.definition];
    const std::string event = from ? row.leadingEvent : std::string();
    // Used once, so that a later change without an event of its own is written with -1 and not
    // with this one's name.
    row.leadingEvent.clear();
    // [frame, machine, state, the state before (-1: it starts), the event that led there (-1 none)]
    states_.push_back(
        Json::array({frame(), at, stateIndex(d, to.name()), from ? Json(stateIndex(d, from->name())) : Json(-1),
                     event.empty() ? Json(-1) : Json(name(event))}));
}

void PageRecorder::delayedEventScheduled(const fsm::StateMachine& m, const fsm::FsmEvent& e, float delay) {
    delayed_.push_back(Json::array({frame(), machine(m), name(e.name()), number(delay)}));
}

void PageRecorder::sceneLoaded() { sample(frame()); }

void PageRecorder::frameStarts() {
    const auto f = static_cast<std::size_t>(frame());
    // Frames skipped since the last call are filled with the current time. With one entry and f at
    // 3, entries 1 to 3 are added. The length of times_ is also the frame count that data()
    // reports.
    if (times_.size() <= f) times_.resize(f + 1, world_.time().time());
    times_[f] = world_.time().time();
}

// By now the step has moved the frame count on, so a count of 5 files the changes under frame 4,
// the one just run.
void PageRecorder::frameEnded() { sample(frame() - 1); }

// What differs from what was last kept: each machine's variables, each object's position, and the
// objects that went.
void PageRecorder::sample(long at) {
    for (fsm::StateMachine* m : fsm::runtime(world_).machines()) {
        Machine& row = machines_[machine(*m)];
        const auto index = machineAt_.at(m);
        // A new row holds -1, which equals neither 0 nor 1, so the first sample always writes a
        // running row.
        if (const int running = m->running() ? 1 : 0; running != row.running) {
            running_.push_back(Json::array({at, index, running == 1}));
            row.running = running;
        }
        const auto& vars = m->variables().all();
        // last was sized when the row was made, so a variable added to the machine afterwards is
        // not sampled.
        for (std::size_t i = 0; i < vars.size() && i < row.last.size(); ++i) {
            // Arrays skip the cheap compare of values and are turned into Json at each sample.
            if (vars[i]->kind() != fsm::VarKind::Array) {
                fsm::Value now = vars[i]->value();
                if (!row.last[i].is_null() && now == row.seen[i]) continue;
                row.seen[i] = std::move(now);
            }
            Json value = variableValue(*vars[i]);
            // Catches values that compare as different but are written as the same Json, as well
            // as unchanged arrays.
            if (!row.last[i].is_null() && row.last[i] == value) continue;
            values_.push_back(Json::array({at, index, i, value}));
            row.last[i] = std::move(value);
        }
    }
    std::vector<bool> seen(objects_.size(), false);
    for (const engine::SceneObject* o : world_.objects()) {
        // An object about to be destroyed counts as gone already: it stays unmarked in seen, and
        // the loop at the end closes its row.
        if (o->destroyRequested()) continue;
        // With the generation in the key, an object that takes over a slot under a new generation
        // gets its own row.
        const auto key = std::make_pair(o->slot(), o->generation());
        auto [it, added] = objectAt_.try_emplace(key, static_cast<std::uint32_t>(objects_.size()));
        if (added) {
            objects_.push_back({o->path(), at});
            // Keeps seen as long as objects_, so the new index can be marked below.
            seen.push_back(false);
        }
        seen[it->second] = true;
        Object& ob = objects_[it->second];
        const engine::Vec3 p = o->transform().position() * kPositionScale;
        // Beyond what a long holds in thousandths (or not finite), a position is not drawn.
        if (!(std::abs(p.x) < 9e15f && std::abs(p.z) < 9e15f)) continue;
        // The rounded values are compared, not the distance moved: x going from 1.2341 to 1.2343
        // stays 1234 and adds no row, while 1.2346 gives 1235 and adds one. Height is not kept.
        const long x = std::lround(p.x), z = std::lround(p.z);
        if (ob.placed && x == ob.x && z == ob.z) continue;
        ob.x = x;
        ob.z = z;
        ob.placed = true;
        positions_.push_back(Json::array({at, it->second, x, z}));
    }
    // Only the first sample that misses an object sets its end; later ones find it set and leave
    // it.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!seen[i] && objects_[i].to < 0) objects_[i].to = at;
}

Json PageRecorder::data(const std::string& scene, const std::vector<ObjectTrack>& tracks,
                        const std::vector<engine::DebugShape>& shapes, const std::string& title) const {
    // Definitions, machines and objects are written in table order because the rows name them by
    // index; sorting or filtering them here would break those references.
    Json defs = Json::array();
    for (const Definition& d : definitions_)
        defs.push_back(Json{{"id", d.id}, {"states", d.states}, {"transitions", d.transitions}});
    Json machines = Json::array();
    for (const Machine& m : machines_)
        machines.push_back(Json{{"label", m.label},
                                {"object", m.object},
                                {"name", m.name},
                                {"definition", m.definition},
                                {"from", m.from},
                                {"to", m.to},
                                {"variables", m.variables}});
    Json objects = Json::array();
    for (const Object& o : objects_) objects.push_back(Json::array({o.path, o.from, o.to}));
    Json times = Json::array();
    for (double t : times_) times.push_back(number(t));
    const ViewFit fit = fitView(tracks, shapes);
    return Json{{"scene", scene},
                {"frames", static_cast<long>(times_.size())},
                {"times", std::move(times)},
                {"names", names_},
                {"definitions", std::move(defs)},
                {"machines", std::move(machines)},
                {"states", states_},
                {"events", events_},
                {"delayed", delayed_},
                {"values", values_},
                {"running", running_},
                {"objects", std::move(objects)},
                {"positions", positions_},
                {"log", log_},
                {"view", Json{{"minX", fit.minX}, {"maxZ", fit.maxZ}, {"scale", fit.scale}, {"margin", fit.margin}}},
                {"picture", renderSvg(tracks, shapes, title)}};
}

std::string renderPage(const Json& data) {
    if (!pageLibrariesMissing().empty()) return {};
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // The title is markup, so the scene's name is escaped as such; the data below sits in a script
    // element and needs appendScriptText() instead.
    out += svgEscape("play: " + data.value("scene", std::string()));
    out += "</title>\n<style>\n";
    out += pagePart(PagePart::UplotStyle);
    out += "\n</style>\n<style>\n";
    out += pagePart(PagePart::Style);
    out += "\n</style>\n</head>\n<body>\n<script type=\"application/json\" id=\"run\">";
    appendScriptText(out, dump(data, -1));
    out += "</script>\n";
    // Inline scripts run in document order, so the page's own script comes last, after both
    // libraries and the data element.
    for (PagePart p : {PagePart::Dagre, PagePart::Uplot, PagePart::Script}) {
        out += "<script>\n";
        appendScriptText(out, pagePart(p));
        out += "\n</script>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace player
