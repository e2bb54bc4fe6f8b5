/*
 * Counts what a run reached by listening to the state machine runtime, and later reads such counts
 * back from files to print them as a table. The counting hooks go through instance(), which maps a
 * machine's own states, actions, transitions and events, by address, to row numbers in the
 * definition it shares with its siblings; the hook then raises a counter in that row. noteWorld
 * adds rows for machines no hook has reported, so it has to run before totals or toJson for those
 * to count. The table half merges the files' rows by id in gather, and the print functions read
 * the merged maps.
 */
#include "scene/player/Coverage.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "fsm/Ids.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"
#include "scene/load/JsonCursor.h"

namespace player {

namespace {

// The number offered is the current size of `rows`, so `at` and `rows` must only grow together,
// through here. With three rows stored a new id gets 3; a known id gets its old number back and
// `fresh` is dropped, which is how a second machine of a definition lands on the first one's rows.
template <class Row>
std::uint32_t rowOf(std::vector<Row>& rows, std::unordered_map<std::string, std::uint32_t>& at, const std::string& id,
                    Row fresh) {
    const auto [it, added] = at.try_emplace(id, static_cast<std::uint32_t>(rows.size()));
    if (added) rows.push_back(std::move(fresh));
    return it->second;
}

// Records the members of plain enum fields: "Type.field" -> member.
class EnumNoter : public fsm::FieldVisitor {
public:
    // `out` is kept by reference, so the map has to outlive the noter.
    EnumNoter(std::string type, std::map<std::string, std::map<std::string, std::uint64_t>>& out)
        : type_(std::move(type)), out_(out) {}
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        const auto* e = std::get_if<fsm::EnumField>(&ref);
        if (!e || !e->info) return;
        // A value that matches no member has no name, so its number becomes the key: a stored 7
        // without a name is counted under "7".
        const char* member = e->info->memberName(e->get(e->target));
        ++out_[type_ + "." + std::string(name)][member ? member : std::to_string(e->get(e->target))];
    }
    using fsm::FieldVisitor::field;

private:
    std::string type_;
    std::map<std::string, std::map<std::string, std::uint64_t>>& out_;
};

}  // namespace

// Each comparison adds 0 or 1, so a state entered fifty times counts as one state reached. Calls
// add up over definitions, since nothing is reset here.
void CoverageTotals::add(const CoverageDefinition& d) {
    for (const auto& s : d.states) states += s.entered > 0;
    for (const auto& t : d.transitions) transitions += t.taken > 0;
    for (const auto& a : d.actions) actions += a.entered > 0;
    // Undeclared events are left out here and in eventsOf below, so the reached count cannot
    // exceed the total.
    for (const auto& e : d.events) events += e.declared && e.sent > 0;
    statesOf += d.states.size();
    transitionsOf += d.transitions.size();
    actionsOf += d.actions.size();
    for (const auto& e : d.events) eventsOf += e.declared;
}

std::string CoverageTotals::text() const {
    return std::to_string(states) + "/" + std::to_string(statesOf) + " states, " + std::to_string(transitions) + "/" +
           std::to_string(transitionsOf) + " transitions";
}

CoverageRecorder::CoverageRecorder(engine::World& world) : world_(world) {
    fsm::runtime(world_).addActionObserver(this);
}

CoverageRecorder::~CoverageRecorder() { fsm::runtime(world_).removeObserver(this); }

CoverageRecorder::Instance& CoverageRecorder::instance(const fsm::StateMachine& m) {
    // A slot holds one machine. Addresses exactly 16384 bytes apart (256 slots of 64 bytes) share
    // a slot and push each other out; that costs only the hash lookup below, as no counts live in
    // the cache.
    Cached& cached = cache_[cacheSlot(&m)];
    if (cached.machine == &m) return *cached.instance;
    auto [it, fresh] = instances_.try_emplace(&m);
    Instance& in = it->second;
    // An unordered_map does not move its elements when it grows, so this pointer stays good until
    // the entry is erased; machineRemoved therefore clears the slot as well.
    cached = {&m, &in};
    if (!fresh) return in;
    // First sight of the machine: its definition's rows, made by the first machine of it.
    const std::string defId = m.definitionId();
    // The definition belongs to the recorder and not to a machine, so its counts remain after the
    // machines built from it are removed.
    auto& def = definitions_[defId];
    if (!def) {
        def = std::make_unique<CoverageDefinition>();
        def->id = defId;
        order_.push_back(def.get());
    }
    CoverageDefinition& d = *def;
    // Reached only on the first sight of a machine, so later hooks do not count it again.
    ++d.machines;
    in.definition = &d;
    for (const auto& s : m.states()) {
        // This reference points into SmallMap's vector, and the next insertion may move it. Use it
        // only within this pass, and add nothing to in.states while it is held.
        Instance::StateRows& rows = in.states[s.get()];
        rows.row = rowOf(d.states, d.stateAt, fsm::stateId(*s), {fsm::stateId(*s)});
        const auto actions = m.actionsOf(*s);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const std::string id = fsm::actionId(*s, i);
            const std::uint32_t row = rowOf(d.actions, d.actionAt, id, {id, actions[i]->typeName()});
            in.actions[actions[i]] = row;
            // Only the first row number is kept; the others follow from the position in the state.
            // If the first action is row 4, the third is row 6. A state without actions keeps 0,
            // which is never used as no action can match in it.
            if (i == 0) rows.firstAction = row;
        }
        for (const fsm::Transition& t : s->transitions()) {
            // A transition lacking an event or a target gets no row, so it appears neither in the
            // totals nor among those never reached.
            if (!t.event || !t.target) continue;
            const std::string id = fsm::transitionId(m, s.get(), *t.event);
            // The key is this machine's own state and event addresses, while the row is shared
            // through the id. The braces fill TransitionRow in its order: id, to, from, global.
            in.transitions[{s.get(), t.event}] =
                rowOf(d.transitions, d.transitionAt, id, {id, fsm::stateId(*t.target), fsm::stateId(*s), false});
        }
    }
    // Global transitions use a null state in the key; eventReceived builds the same key when the
    // active state's own transition does not explain the target.
    for (const fsm::Transition& t : m.globalTransitions()) {
        if (!t.event || !t.target) continue;
        const std::string id = fsm::transitionId(m, nullptr, *t.event);
        in.transitions[{nullptr, t.event}] =
            rowOf(d.transitions, d.transitionAt, id, {id, fsm::stateId(*t.target), "", true});
    }
    // Keeps `updated` as long as `actions`, which actionsUpdated and toJson index without a check.
    // Growing it leaves existing counts alone and starts new ones at zero.
    d.updated.resize(d.actions.size());
    // A machine may already be in a state when first seen. Without this its actions would be
    // searched by address until the next stateEntered.
    if (const fsm::State* active = m.activeState()) {
        in.current = active;
        in.currentFirstAction = in.states[active].firstAction;
    }
    // The flag is set on the row even if it was there already, since an undeclared event of the
    // same name may have made it earlier.
    for (fsm::FsmEvent* e : m.declaredEvents()) {
        const std::uint32_t row = rowOf(d.events, d.eventAt, e->name(), {e->name()});
        d.events[row].declared = true;
        in.events[e] = row;
    }
    return in;
}

void CoverageRecorder::machineRemoved(const fsm::StateMachine& m) {
    // The slot may by now belong to another machine, so it is cleared only if it still names this
    // one. Left in place it would point at the erased Instance, and a new machine at the same
    // address would match it.
    if (Cached& cached = cache_[cacheSlot(&m)]; cached.machine == &m) cached = {};
    instances_.erase(&m);
}

void CoverageRecorder::eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                                     bool) {
    Instance& in = instance(m);
    CoverageDefinition& d = *in.definition;
    std::uint32_t* ev = in.events.find(&e);
    // The row is remembered under the event's address, so the next delivery to this machine finds
    // it at once. A row made here keeps `declared` false.
    if (!ev)  // an event the machine does not declare (FINISHED, a broadcast)
        ev = &(in.events[&e] = rowOf(d.events, d.eventAt, e.name(), {e.name()}));
    CoverageDefinition::EventRow& row = d.events[*ev];
    // Each delivery raises `sent` and then exactly one of `handled` and `unhandled`, so the two
    // always add up to `sent`.
    ++row.sent;
    if (!target) {
        ++row.unhandled;
        return;
    }
    ++row.handled;
    // The state's own transitions come before the machine's global ones.
    const fsm::State* from = m.activeState();
    // The state gets the credit if its own transition on this event leads to the reported target;
    // otherwise the null key looks for a global one. If both lead to the same target, only the
    // state's transition is counted.
    const void* key = from && from->transitionOn(&e) == target ? static_cast<const void*>(from) : nullptr;
    if (auto t = in.transitions.find({key, &e}); t != in.transitions.end()) ++d.transitions[t->second].taken;
}

// Besides counting, this moves `current` and `currentFirstAction` together; actionRow and
// actionsUpdated rely on the two describing the same state. A state without a row changes neither.
void CoverageRecorder::stateEntered(const fsm::StateMachine& m, const fsm::State*, const fsm::State& to) {
    Instance& in = instance(m);
    const Instance::StateRows* s = in.states.find(&to);
    if (!s) return;
    ++in.definition->states[s->row].entered;
    in.current = &to;
    in.currentFirstAction = s->firstAction;
}

// Tries the active state first, where the position gives the row: with the first action at row 4,
// index 2 is row 6. The result points into a vector that grows as definitions gain rows, so
// callers use it at once and do not store it.
CoverageDefinition::ActionRow* CoverageRecorder::actionRow(const fsm::StateMachine& m, const fsm::StateAction& a) {
    Instance& in = instance(m);
    if (in.current) {
        const auto actions = m.actionsOf(*in.current);
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i] == &a) return &in.definition->actions[in.currentFirstAction + i];
    }
    // Reached for an action outside the current state's list. The lookup by address still finds
    // its row, and null means the machine had no such action when it was first seen.
    const auto it = in.actions.find(&a);
    return it == in.actions.end() ? nullptr : &in.definition->actions[it->second];
}

void CoverageRecorder::actionEntered(const fsm::StateMachine& m, const fsm::StateAction& a) {
    if (auto* row = actionRow(m, a)) ++row->entered;
}
void CoverageRecorder::actionsUpdated(const fsm::StateMachine& m, const fsm::State& state,
                                      std::span<fsm::StateAction* const> called) {
    Instance& in = instance(m);
    std::uint32_t first = in.currentFirstAction;
    // The state reported need not be the one last entered; its first row is then looked up instead
    // of taken from the stored one.
    if (in.current != &state) {
        const Instance::StateRows* s = in.states.find(&state);
        if (!s) return;
        first = s->firstAction;
    }
    // The calls come in the state's order: one walk over its actions finds each one's position.
    const auto actions = m.actionsOf(state);
    std::uint64_t* updated = in.definition->updated.data();
    // `at` only moves forward and stays on a match. For actions A, B, C starting at row 4, calls
    // to A and C raise rows 4 and 6. An action out of order, or not in the list, runs the walk to
    // its end and the remaining calls go uncounted.
    std::size_t at = 0;
    for (const fsm::StateAction* a : called) {
        while (at < actions.size() && actions[at] != a) ++at;
        if (at == actions.size()) return;
        ++updated[first + at];
    }
}
void CoverageRecorder::actionFinished(const fsm::StateMachine& m, const fsm::StateAction& a) {
    if (auto* row = actionRow(m, a)) ++row->finished;
}

void CoverageRecorder::noteWorld(const fsm::TypeRegistry& registry) {
    // Asking for the instance is enough to create the definition's rows, all at zero, for a
    // machine that no hook has reported yet.
    for (fsm::StateMachine* m : fsm::runtime(world_).machines()) instance(*m);
    // A lambda cannot name itself, so it is passed in as `self` to descend into sub-machines at
    // any depth.
    auto noteMachine = [&](auto& self, fsm::StateMachine& m) -> void {
        for (const auto& s : m.states())
            for (fsm::StateAction* a : m.actionsOf(*s)) {
                // Noted by address, so a second noteWorld call, or an object listed twice, adds
                // nothing for what was already counted.
                if (!typesNoted_.insert(a).second) continue;
                ++typesUsed_[a->typeName()];
                EnumNoter noter(a->typeName(), enumsUsed_);
                a->describe(noter);
            }
        for (const auto& sub : m.subMachines()) self(self, *sub);
    };
    auto noteObject = [&](engine::SceneObject* o) {
        for (const auto& c : o->components()) {
            // Comes before the check on the component itself: on a later call the host is already
            // noted, but its machine may hold actions that are not.
            if (auto* host = dynamic_cast<fsm::StatecraftFSM*>(c.get())) noteMachine(noteMachine, host->machine());
            if (!typesNoted_.insert(c.get()).second) continue;
            ++typesUsed_[c->typeName()];
            const fsm::TypeInfo* t = registry.find(c->typeName());
            // An unregistered component, or one without a description, still counts as a used
            // type; only its enum fields are left out.
            if (!t || !t->describe) continue;
            EnumNoter noter(c->typeName(), enumsUsed_);
            t->describe(*c, noter);
        }
    };
    for (engine::SceneObject* o : world_.storedObjects()) noteObject(o);
    for (engine::SceneObject* o : world_.objects()) noteObject(o);
}

CoverageTotals CoverageRecorder::totals() const {
    CoverageTotals t;
    for (const CoverageDefinition* d : order_) t.add(*d);
    return t;
}

Json CoverageRecorder::toJson(const std::string& sceneFile) const {
    Json defs = Json::array();
    for (const CoverageDefinition* d : order_) {
        Json states = Json::array(), transitions = Json::array(), actions = Json::array(), events = Json::array();
        // Filled alongside the rows below, so each entry matches a row whose count is zero.
        Json never{{"states", Json::array()},
                   {"transitions", Json::array()},
                   {"actions", Json::array()},
                   {"events", Json::array()}};
        for (const auto& s : d->states) {
            states.push_back(Json{{"id", s.id}, {"entered", s.entered}});
            if (!s.entered) never["states"].push_back(s.id);
        }
        for (const auto& t : d->transitions) {
            Json row{{"id", t.id}};
            if (!t.global) row["from"] = t.from;
            row["to"] = t.to;
            row["global"] = t.global;
            row["taken"] = t.taken;
            transitions.push_back(row);
            if (!t.taken) never["transitions"].push_back(t.id);
        }
        for (const auto& a : d->actions) {
            // The per-frame count sits in the parallel vector, so the row number is recovered from
            // the element's address. That works only because the loop variable is a reference into
            // `actions`, not a copy.
            actions.push_back(Json{{"id", a.id},
                                   {"type", a.type},
                                   {"entered", a.entered},
                                   {"updated", d->updated[static_cast<std::size_t>(&a - d->actions.data())]},
                                   {"finished", a.finished}});
            if (!a.entered) never["actions"].push_back(a.id);
        }
        for (const auto& e : d->events) {
            events.push_back(Json{{"name", e.name},
                                  {"declared", e.declared},
                                  {"sent", e.sent},
                                  {"handled", e.handled},
                                  {"unhandled", e.unhandled}});
            // An undeclared event has a row only because it arrived, so just the declared ones can
            // be listed here.
            if (e.declared && !e.sent) never["events"].push_back(e.name);
        }
        defs.push_back(Json{{"id", d->id},
                            {"machines", d->machines},
                            {"states", states},
                            {"transitions", transitions},
                            {"actions", actions},
                            {"events", events},
                            {"never", never}});
    }
    Json enums = Json::object();
    for (const auto& [field, members] : enumsUsed_) {
        Json m = Json::object();
        for (const auto& [member, uses] : members) m[member] = uses;
        enums[field] = m;
    }
    Json types = Json::object();
    for (const auto& [type, uses] : typesUsed_) types[type] = uses;
    const CoverageTotals t = totals();
    // Each total is a pair [reached, of]: 14 of 16 states is written as [14, 16].
    // printCoverageTable reads neither these nor `never`; it works both out again from the merged
    // rows.
    return Json{{"scene", sceneFile},
                {"totals", Json{{"states", {t.states, t.statesOf}},
                                {"transitions", {t.transitions, t.transitionsOf}},
                                {"actions", {t.actions, t.actionsOf}},
                                {"events", {t.events, t.eventsOf}}}},
                {"definitions", defs},
                {"types", types},
                {"enums", enums}};
}

}  // namespace player

namespace player {

namespace {

// One definition's rows as files hold them, merged by id: reached counts added.
struct MergedDefinition {
    std::map<std::string, std::uint64_t> states, transitions, actions, events;
};

// Adding a count of zero still creates the entry, and that is what keeps an unreached id in the
// total and in printNever. Rows without a string under `key` are skipped, and a missing count is
// taken as zero.
void mergeRows(const Json& rows, const char* key, const char* count, std::map<std::string, std::uint64_t>& into,
               bool declaredOnly = false) {
    if (!rows.is_array()) return;
    for (const Json& r : rows) {
        if (!r.is_object() || !r.contains(key) || !r[key].is_string()) continue;
        if (declaredOnly && !r.value("declared", false)) continue;
        into[r[key].get<std::string>()] += r.value(count, std::uint64_t{0});
    }
}

// Rows with counts 2, 0 and 1 give "2/3", with `reached` set to 2.
std::string fraction(const std::map<std::string, std::uint64_t>& rows, std::size_t& reached) {
    reached = 0;
    for (const auto& [id, n] : rows) reached += n > 0;
    return std::to_string(reached) + "/" + std::to_string(rows.size());
}

struct Line {
    std::string name;
    std::map<std::string, MergedDefinition> definitions;
};

// The widths 36, 10, 13 and 10 repeat those of the heading in printCoverageTable; change both
// together or the columns drift apart.
void printLine(const Line& line, std::ostream& out) {
    MergedDefinition all;
    for (const auto& [id, d] : line.definitions) {
        all.states.insert(d.states.begin(), d.states.end());
        all.transitions.insert(d.transitions.begin(), d.transitions.end());
        all.actions.insert(d.actions.begin(), d.actions.end());
        all.events.insert(d.events.begin(), d.events.end());
    }
    std::size_t r = 0;
    out << std::left << std::setw(36) << line.name << std::setw(10) << fraction(all.states, r) << std::setw(13)
        << fraction(all.transitions, r) << std::setw(10) << fraction(all.actions, r) << fraction(all.events, r) << '\n';
}

// Every plain enum field of a type, with its members.
class EnumFields : public fsm::FieldVisitor {
public:
    // Keeps the enum's info and not the field reference, because in printTypes the action
    // described is out of scope when the list is read.
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        if (const auto* e = std::get_if<fsm::EnumField>(&ref); e && e->info) found.emplace_back(name, e->info);
    }
    using fsm::FieldVisitor::field;
    std::vector<std::pair<std::string, const fsm::EnumInfo*>> found;
};

}  // namespace

namespace {

// What the files say, gathered: a line per file, the total, the types and enum members used.
struct Gathered {
    std::vector<Line> lines;
    Line total{"total", {}};
    std::map<std::string, std::uint64_t> typesUsed;
    std::map<std::string, std::map<std::string, std::uint64_t>> enumsUsed;
};

// Expects the caller to have checked that "definitions" is present, as indexing a const JSON
// object by a missing key is not allowed. The file's name stands in when it names no scene.
void gather(const Json& cov, const std::string& file, Gathered& g) {
    Line line{cov.value("scene", file), {}};
    for (const Json& d : cov["definitions"]) {
        if (!d.is_object() || !d.contains("id") || !d["id"].is_string()) continue;
        // The same rows go into the file's line and into the total, so an id reached in one file
        // counts as reached in the total even if other files have it at zero.
        for (Line* l : {&line, &g.total}) {
            MergedDefinition& m = l->definitions[d["id"].get<std::string>()];
            mergeRows(d.value("states", Json()), "id", "entered", m.states);
            mergeRows(d.value("transitions", Json()), "id", "taken", m.transitions);
            mergeRows(d.value("actions", Json()), "id", "entered", m.actions);
            mergeRows(d.value("events", Json()), "name", "sent", m.events, true);
        }
    }
    if (cov.contains("types") && cov["types"].is_object())
        for (const auto& [type, n] : cov["types"].items())
            if (n.is_number_unsigned()) g.typesUsed[type] += n.get<std::uint64_t>();
    if (cov.contains("enums") && cov["enums"].is_object())
        for (const auto& [field, members] : cov["enums"].items())
            if (members.is_object())
                for (const auto& [member, n] : members.items())
                    if (n.is_number_unsigned()) g.enumsUsed[field][member] += n.get<std::uint64_t>();
    g.lines.push_back(std::move(line));
}

// Needs the total line: a zero there means every file that has the row has it at zero. Output is
// sorted by definition id, then by kind, then by row id, as the maps are ordered.
void printNever(const Line& total, std::ostream& out) {
    out << "\nnever reached in any run:\n";
    bool none = true;
    for (const auto& [id, d] : total.definitions) {
        auto never = [&](const std::map<std::string, std::uint64_t>& rows, const char* what) {
            for (const auto& [row, n] : rows)
                if (!n) {
                    out << "  " << what << ' ' << scene::printable(row) << '\n';
                    none = false;
                }
        };
        never(d.states, "state");
        never(d.transitions, "transition");
        never(d.actions, "action");
        never(d.events, "event");
    }
    if (none) out << "  nothing\n";
}

void printTypes(const fsm::TypeRegistry& registry, Gathered& g, std::ostream& out) {
    auto& typesUsed = g.typesUsed;
    auto& enumsUsed = g.enumsUsed;
    // Every registered type, and each of its plain enum fields, with what the scenes use.
    std::size_t used = 0;
    // Counts from the registry's side, so a type named in a file but not registered does not raise
    // the number.
    for (const fsm::TypeInfo& t : registry.types()) used += typesUsed.count(t.name) > 0;
    out << "\ntypes: " << used << "/" << registry.types().size() << " used\n";
    engine::World probeWorld;  // components describe themselves on an instance (held in loading)
    probeWorld.beginLoad();
    for (const fsm::TypeInfo& t : registry.types()) {
        const auto uses = typesUsed.find(t.name);
        // The padding falls on the right because printCoverageTable has already set std::left on
        // the stream; the width itself applies only to the name.
        out << "  " << (t.kind == fsm::TypeKind::Action ? "action    " : "component ") << std::setw(34) << t.name
            << (uses == typesUsed.end() ? std::string("never") : std::to_string(uses->second)) << '\n';
        EnumFields fields;
        if (t.kind == fsm::TypeKind::Action) {
            // The instance exists only to describe its fields. A type that yields none prints its
            // line without any enum fields.
            if (auto a = registry.createAction(t.name)) a->describe(fields);
        } else if (t.addTo && t.describe) {
            if (engine::Component* c = t.addTo(*probeWorld.createObject("probe"))) t.describe(*c, fields);
        }
        for (const auto& [field, info] : fields.found) {
            // Indexing adds an empty map for a field no file mentions, which then prints "never"
            // for each member; this is why `g` is not const. The key has the "Type.field" form
            // that EnumNoter writes.
            const auto& members = enumsUsed[t.name + "." + field];
            out << "    " << field << ':';
            for (const auto& [member, value] : info->members) {
                // Only members the enum names are looked up, so uses recorded under a bare number
                // are not shown.
                const auto n = members.find(member);
                out << ' ' << member << ' ' << (n == members.end() ? std::string("never") : std::to_string(n->second));
                // Compares addresses to recognise the last member, which gets no comma: "A 2, B
                // never".
                if (&member != &info->members.back().first) out << ',';
            }
            out << '\n';
        }
    }
}

}  // namespace

bool printCoverageTable(const std::vector<std::string>& files, const fsm::TypeRegistry& registry, std::ostream& out,
                        std::ostream& err) {
    Gathered g;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        // Parsing with exceptions off gives a discarded value on bad input, and a file that does
        // not open gives null. Neither is an object, so both end in the error below.
        const Json cov = in ? Json::parse(in, nullptr, false) : Json();
        if (!cov.is_object() || !cov.contains("definitions")) {
            err << "play: " << scene::printable(file) << ": not a file of --coverage\n";
            // All files are gathered before anything is printed, so a failure at any file leaves
            // `out` untouched.
            return false;
        }
        gather(cov, file, g);
    }
    out << std::left << std::setw(36) << "scene" << std::setw(10) << "states" << std::setw(13) << "transitions"
        << std::setw(10) << "actions"
        << "events\n";
    for (const Line& l : g.lines) printLine(l, out);
    printLine(g.total, out);
    printNever(g.total, out);
    printTypes(registry, g, out);
    return true;
}

}  // namespace player
