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

namespace player {

namespace {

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
    EnumNoter(std::string type, std::map<std::string, std::map<std::string, std::uint64_t>>& out)
        : type_(std::move(type)), out_(out) {}
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        const auto* e = std::get_if<fsm::EnumField>(&ref);
        if (!e || !e->info) return;
        const char* member = e->info->memberName(e->get(e->target));
        ++out_[type_ + "." + std::string(name)][member ? member : std::to_string(e->get(e->target))];
    }
    using fsm::FieldVisitor::field;

private:
    std::string type_;
    std::map<std::string, std::map<std::string, std::uint64_t>>& out_;
};

}  // namespace

void CoverageTotals::add(const CoverageDefinition& d) {
    for (const auto& s : d.states) states += s.entered > 0;
    for (const auto& t : d.transitions) transitions += t.taken > 0;
    for (const auto& a : d.actions) actions += a.entered > 0;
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
    if (&m == lastMachine_) return *lastInstance_;
    auto [it, fresh] = instances_.try_emplace(&m);
    Instance& in = it->second;
    lastMachine_ = &m;
    lastInstance_ = &in;
    if (!fresh) return in;
    // First sight of the machine: its definition's rows, made by the first machine of it.
    const std::string defId = m.definitionId();
    auto& def = definitions_[defId];
    if (!def) {
        def = std::make_unique<CoverageDefinition>();
        def->id = defId;
        order_.push_back(def.get());
    }
    CoverageDefinition& d = *def;
    ++d.machines;
    in.definition = &d;
    for (const auto& s : m.states()) {
        in.states[s.get()] = rowOf(d.states, d.stateAt, fsm::stateId(*s), {fsm::stateId(*s)});
        for (std::size_t i = 0; i < s->actions().size(); ++i) {
            const std::string id = fsm::actionId(*s, i);
            in.actions[s->actions()[i].get()] = rowOf(d.actions, d.actionAt, id, {id, s->actions()[i]->typeName()});
        }
        for (const fsm::Transition& t : s->transitions()) {
            if (!t.event || !t.target) continue;
            const std::string id = fsm::transitionId(m, s.get(), *t.event);
            in.transitions[{s.get(), t.event}] =
                rowOf(d.transitions, d.transitionAt, id, {id, fsm::stateId(*t.target), false});
        }
    }
    for (const fsm::Transition& t : m.globalTransitions()) {
        if (!t.event || !t.target) continue;
        const std::string id = fsm::transitionId(m, nullptr, *t.event);
        in.transitions[{nullptr, t.event}] =
            rowOf(d.transitions, d.transitionAt, id, {id, fsm::stateId(*t.target), true});
    }
    for (fsm::FsmEvent* e : m.declaredEvents()) {
        const std::uint32_t row = rowOf(d.events, d.eventAt, e->name(), {e->name()});
        d.events[row].declared = true;
        in.events[e] = row;
    }
    return in;
}

void CoverageRecorder::machineRemoved(const fsm::StateMachine& m) {
    if (&m == lastMachine_) lastMachine_ = nullptr, lastInstance_ = nullptr;
    instances_.erase(&m);
}

void CoverageRecorder::eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                                     bool) {
    Instance& in = instance(m);
    CoverageDefinition& d = *in.definition;
    auto ev = in.events.find(&e);
    if (ev == in.events.end())  // an event the machine does not declare (FINISHED, a broadcast)
        ev = in.events.emplace(&e, rowOf(d.events, d.eventAt, e.name(), {e.name()})).first;
    CoverageDefinition::EventRow& row = d.events[ev->second];
    ++row.sent;
    if (!target) {
        ++row.unhandled;
        return;
    }
    ++row.handled;
    // The state's own transitions come before the machine's global ones.
    const fsm::State* from = m.activeState();
    const void* key = from && from->transitionOn(&e) == target ? static_cast<const void*>(from) : nullptr;
    if (auto t = in.transitions.find({key, &e}); t != in.transitions.end()) ++d.transitions[t->second].taken;
}

void CoverageRecorder::stateEntered(const fsm::StateMachine& m, const fsm::State*, const fsm::State& to) {
    Instance& in = instance(m);
    if (auto s = in.states.find(&to); s != in.states.end()) ++in.definition->states[s->second].entered;
}

CoverageDefinition::ActionRow* CoverageRecorder::actionRow(const fsm::StateMachine& m, const fsm::StateAction& a) {
    Instance& in = instance(m);
    const auto it = in.actions.find(&a);
    return it == in.actions.end() ? nullptr : &in.definition->actions[it->second];
}

void CoverageRecorder::actionEntered(const fsm::StateMachine& m, const fsm::StateAction& a) {
    if (auto* row = actionRow(m, a)) ++row->entered;
}
void CoverageRecorder::actionUpdated(const fsm::StateMachine& m, const fsm::StateAction& a) {
    if (auto* row = actionRow(m, a)) ++row->updated;
}
void CoverageRecorder::actionFinished(const fsm::StateMachine& m, const fsm::StateAction& a) {
    if (auto* row = actionRow(m, a)) ++row->finished;
}

void CoverageRecorder::noteWorld(const fsm::TypeRegistry& registry) {
    for (fsm::StateMachine* m : fsm::runtime(world_).machines()) instance(*m);
    auto noteMachine = [&](auto& self, fsm::StateMachine& m) -> void {
        for (const auto& s : m.states())
            for (const auto& a : s->actions()) {
                if (!typesNoted_.insert(a.get()).second) continue;
                ++typesUsed_[a->typeName()];
                EnumNoter noter(a->typeName(), enumsUsed_);
                a->describe(noter);
            }
        for (const auto& sub : m.subMachines()) self(self, *sub);
    };
    auto noteObject = [&](engine::SceneObject* o) {
        for (const auto& c : o->components()) {
            if (auto* host = dynamic_cast<fsm::StatecraftFSM*>(c.get())) noteMachine(noteMachine, host->machine());
            if (!typesNoted_.insert(c.get()).second) continue;
            ++typesUsed_[c->typeName()];
            const fsm::TypeInfo* t = registry.find(c->typeName());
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
        Json never{{"states", Json::array()},
                   {"transitions", Json::array()},
                   {"actions", Json::array()},
                   {"events", Json::array()}};
        for (const auto& s : d->states) {
            states.push_back(Json{{"id", s.id}, {"entered", s.entered}});
            if (!s.entered) never["states"].push_back(s.id);
        }
        for (const auto& t : d->transitions) {
            transitions.push_back(Json{{"id", t.id}, {"to", t.to}, {"global", t.global}, {"taken", t.taken}});
            if (!t.taken) never["transitions"].push_back(t.id);
        }
        for (const auto& a : d->actions) {
            actions.push_back(Json{{"id", a.id},
                                   {"type", a.type},
                                   {"entered", a.entered},
                                   {"updated", a.updated},
                                   {"finished", a.finished}});
            if (!a.entered) never["actions"].push_back(a.id);
        }
        for (const auto& e : d->events) {
            events.push_back(Json{{"name", e.name},
                                  {"declared", e.declared},
                                  {"sent", e.sent},
                                  {"handled", e.handled},
                                  {"unhandled", e.unhandled}});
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
