/*
 * Turns a machine entry of the scene file into an fsm::StateMachine and reports what is malformed
 * on the way. readMachine hands an inline entry straight to MachineRead; for a use it finds the
 * definition, then either reads it again for this owner or, in the build, reads it once into a
 * prototype and copies that. Which way is taken depends on a flag that checkMachineDefinitions
 * records, so that check has to run before the uses are read. The variable values a use gives are
 * laid over the result last.
 */
#include "scene/load/MachineReader.h"

#include <set>
#include <unordered_map>

#include "fsm/Copy.h"
#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "scene/load/FieldApplier.h"
#include "scene/load/Members.h"
#include "scene/load/ObjectReader.h"
#include "scene/load/ValueReader.h"

namespace scene {

namespace {

// One variable entry's name, kind and extras, checked.
struct VariableEntry {
    std::string name;
    std::string type;  // as written
    fsm::VarKind kind = fsm::VarKind::Float;
    // Stays Float unless variableElement accepts an "elementType", so an array with a bad one
    // still has its value read, against Float.
    fsm::VarKind element = fsm::VarKind::Float;
    const fsm::EnumInfo* en = nullptr;
};

// Reads one machine with one object: the sets and lists below start empty, and a sub-machine gets
// a reader of its own. Context, declaration and machine are held by reference and must outlive it.
class MachineRead {
public:
    MachineRead(LoadContext& ctx, const MachineDecl& decl, fsm::StateMachine& m)
        : ctx_(ctx), diag_(ctx.diag), decl_(decl), m_(m), label_(quote(decl.label)) {}

    void read(const Cursor& c, bool definition);

private:
    void reserveArena(const Cursor& c);
    void variables(const Cursor& vars);
    bool variableHeader(const Cursor& v, std::set<std::string>& names, VariableEntry& e);
    void variableEnum(const Cursor& e, VariableEntry& entry);
    void variableElement(const Cursor& v, VariableEntry& entry);
    void variable(const Cursor& v, std::set<std::string>& names);
    void events(const Cursor& evs);
    bool eventEntry(const Cursor& e, std::string& name, bool& global);
    void stateNames(const Cursor& sts);
    void state(const Cursor& s, std::size_t i);
    void action(const Cursor& a, fsm::State* state, const std::string& where);
    void machineNamesOfTargets(const Cursor& fields, const std::string& what);
    void transitions(const Cursor& tr, fsm::State* from, const std::string& where);
    void transition(const Cursor& t, fsm::State* from, const std::string& where);
    void startState(const Cursor& c, const Cursor& sts);
    void subMachines(const Cursor& subs);

    LoadContext& ctx_;
    Diagnostics& diag_;
    const MachineDecl& decl_;
    fsm::StateMachine& m_;
    const std::string label_;
    std::set<std::string> declared_;  // events
    // Runs parallel to the entries of "states", as does states_: an entry left without a usable
    // name keeps its slot, with an empty string here and nullptr there, so index i means the same
    // entry in both lists and in the JSON.
    std::vector<std::string> stateNames_;
    std::unordered_map<std::string, std::size_t> stateIndex_;  // the first state of each name
    std::vector<fsm::State*> states_;
    // The state of that name, or nullptr when there is none.
    const std::size_t* stateNamed(const std::string& name) const {
        const auto it = stateIndex_.find(name);
        return it == stateIndex_.end() ? nullptr : &it->second;
    }
    // Targets of the transitions that were accepted, from states and global ones alike; startState
    // looks for states missing here.
    std::set<std::string> reached_;
    std::set<std::string> handled_;
};

// The order of the steps matters. Events come before states because transition looks them up in
// declared_, and startState follows the state and global transitions because its warning about
// unentered states relies on the complete reached_ set.
void MachineRead::read(const Cursor& c, bool definition) {
    // A definition's "type" and "enabled" were checked with the assets.
    if (!definition) diag_.checkKeys(c, members::kMachine, "a machine");
    // Checked for being a string and then dropped: messages name the machine by the label of its
    // declaration.
    if (const Cursor n = c["name"]) {
        std::string s;
        diag_.string(n, s, "machine name");
    }
    reserveArena(c);
    if (const Cursor vars = c["variables"]; vars && diag_.wantArray(vars, "machine " + label_ + " variables"))
        variables(vars);
    if (const Cursor evs = c["events"]; evs && diag_.wantArray(evs, "machine " + label_ + " events")) events(evs);
    // State names first, so that transitions can lead to any of them.
    const Cursor sts = c["states"];
    if (sts && diag_.wantArray(sts, "machine " + label_ + " states")) {
        stateNames(sts);
        for (std::size_t i = 0; i < sts.size(); ++i) state(sts.at(i), i);
    }
    // The null state makes transition register these on the machine itself instead of on one
    // state.
    if (const Cursor g = c["globalTransitions"]) transitions(g, nullptr, "the global transition");
    startState(c, sts);
    // A malformed value is reported and leaves the machine's own setting as it was.
    if (const Cursor k = c["keepDelayedEvents"]) {
        bool keep = false;
        if (diag_.boolean(k, keep, "keepDelayedEvents")) m_.keepDelayedEvents = keep;
    }
    if (const Cursor subs = c["subMachines"]; subs && diag_.wantArray(subs, "machine " + label_ + " subMachines"))
        subMachines(subs);
}

// The machine's values and actions go into one block of its arena, sized from the entry before
// anything is read; what is malformed counts for nothing here and is reported where it is read.
void MachineRead::reserveArena(const Cursor& c) {
    // The view points at the string held by the JSON document, so no text is copied; an entry that
    // is no object or has no string "type" gives an empty view.
    auto typeOf = [](const Cursor& entry) -> std::string_view {
        if (!entry || !entry->is_object()) return {};
        const Cursor t = entry["type"];
        return t && t->is_string() ? std::string_view(t->get_ref<const std::string&>()) : std::string_view();
    };
    std::vector<fsm::VarKind> kinds;
    if (const Cursor vars = c["variables"]; vars && vars->is_array())
        for (std::size_t i = 0; i < vars.size(); ++i)
            if (auto kind = fsm::varKindFromName(typeOf(vars.at(i)))) kinds.push_back(*kind);
    std::vector<std::string_view> actionTypes;
    // Counts the actions of this machine's own states. Sub-machines are left out because their own
    // reader comes through here again for them.
    if (const Cursor sts = c["states"]; sts && sts->is_array())
        for (std::size_t i = 0; i < sts.size(); ++i) {
            const Cursor s = sts.at(i);
            const Cursor acts = s->is_object() ? s["actions"] : Cursor();
            if (acts && acts->is_array())
                for (std::size_t k = 0; k < acts.size(); ++k) actionTypes.push_back(typeOf(acts.at(k)));
        }
    fsm::reserveMachineArena(ctx_.registry, m_, kinds, actionTypes);
}

void MachineRead::variables(const Cursor& vars) {
    std::set<std::string> names;
    m_.variables().reserve(vars.size());  // the machine's variables side by side
    for (std::size_t i = 0; i < vars.size(); ++i) variable(vars.at(i), names);
}

// Returns false once a problem has been reported that leaves the variable without a usable name or
// kind; the caller then skips the entry, and its value is not looked at.
bool MachineRead::variableHeader(const Cursor& v, std::set<std::string>& names, VariableEntry& e) {
    const Cursor nc = v["name"], tc = v["type"];
    if (!diag_.present(nc, v, "variable of machine " + label_ + ": expected a \"name\"") ||
        !diag_.string(nc, e.name, "variable name"))
        return false;
    if (e.name.empty()) {
        diag_.error(nc, "variable of machine " + label_ + ": expected a non-empty name");
        return false;
    }
    // The name is taken before the type is checked. If a first "hp" has an unknown type and a
    // second "hp" is fine, the first is reported for its type and the second as a duplicate, and
    // neither is added.
    if (!names.insert(e.name).second) {
        diag_.error(nc, "a second variable named " + quote(e.name) + " in machine " + label_ +
                            "; expected variable names unique in a machine");
        return false;
    }
    if (!diag_.present(tc, v, "variable " + quote(e.name) + ": expected a \"type\"") ||
        !diag_.string(tc, e.type, "variable type"))
        return false;
    auto kind = fsm::varKindFromName(e.type);
    if (!kind) {
        diag_.error(tc, "variable " + quote(e.name) + ": unknown type " + quote(e.type) +
                            didYouMean(fsm::nearestName(e.type, varKindNames())));
        return false;
    }
    e.kind = *kind;
    return true;
}

// The assignment inside the second condition stores the enum that was found. An unknown name
// leaves entry.en null, and the caller still goes on to read the value.
void MachineRead::variableEnum(const Cursor& e, VariableEntry& entry) {
    std::string name;
    if (entry.kind != fsm::VarKind::Enum) {
        diag_.error(e, "variable " + quote(entry.name) + ": \"enum\" is only for enum variables");
    } else if (diag_.string(e, name, "variable enum") && !(entry.en = ctx_.protos.findEnum(name))) {
        diag_.error(e, "variable " + quote(entry.name) + ": unknown enum " + quote(name) +
                           didYouMean(fsm::nearestName(name, ctx_.protos.enumNames())));
    }
}

// A missing "elementType" is an error for an array and normal for other kinds; a given one is an
// error for anything but an array. Arrays of arrays are refused here, since a variable records a
// single element kind.
void MachineRead::variableElement(const Cursor& v, VariableEntry& entry) {
    const Cursor e = v["elementType"];
    if (!e) {
        if (entry.kind == fsm::VarKind::Array)
            diag_.error(v, "array variable " + quote(entry.name) + ": expected an \"elementType\"");
        return;
    }
    std::string name;
    if (entry.kind != fsm::VarKind::Array) {
        diag_.error(e, "variable " + quote(entry.name) + ": \"elementType\" is only for array variables");
    } else if (diag_.string(e, name, "variable elementType")) {
        auto ek = fsm::varKindFromName(name);
        if (!ek || *ek == fsm::VarKind::Array)
            diag_.error(e, "variable " + quote(entry.name) + ": unknown element type " + quote(name) +
                               "; expected a variable kind other than array" +
                               didYouMean(fsm::nearestName(name, varKindNames())));
        else entry.element = *ek;
    }
}

void MachineRead::variable(const Cursor& v, std::set<std::string>& names) {
    if (!diag_.wantObject(v, "variable")) return;
    diag_.checkKeys(v, members::kVariable, "a variable");
    VariableEntry e;
    if (!variableHeader(v, names, e)) return;
    if (const Cursor en = v["enum"]) variableEnum(en, e);
    variableElement(v, e);
    const std::string what = "value of " + e.type + " variable " + quote(e.name);
    // The starting value when the entry has no "value": the zero of its kind, or no elements for
    // an array.
    fsm::Value value = fsm::zeroValue(e.kind);
    std::vector<fsm::Value> elements;
    if (const Cursor val = v["value"]) {
        if (e.kind == fsm::VarKind::Array) readArray(ctx_, val, e.element, elements, what);
        else readValue(ctx_, val, e.kind, e.en, value, what);
    }
    // Reached even when reading the value or the enum failed, since the results of those reads are
    // not tested: the variable then gets whatever they left in `value` or `elements`.
    fsm::Variable* var = m_.variables().add(e.name, e.kind);
    if (!var) return;
    if (e.kind == fsm::VarKind::Array) {
        var->elementKind = e.element;
        var->elements() = std::move(elements);
    } else {
        var->set(value);
    }
    // Null for kinds other than Enum, as variableEnum refuses to set it for them.
    var->setEnumType(e.en);
}

// Accepts "Hit" as well as { "name": "Hit", "global": true }. The short form leaves `global` as
// the caller set it, which is false; an empty name passes here in both forms and is refused by
// events.
bool MachineRead::eventEntry(const Cursor& e, std::string& name, bool& global) {
    if (e->is_string()) {
        name = e->get<std::string>();
        return true;
    }
    if (!e->is_object()) {
        diag_.error(e, "event of machine " + label_ + ": expected a name or { \"name\": ..., \"global\": ... }, got " +
                           jsonKind(*e));
        return false;
    }
    diag_.checkKeys(e, members::kEvent, "an event");
    const Cursor n = e["name"];
    if (!diag_.present(n, e, "event of machine " + label_ + ": expected a \"name\"") ||
        !diag_.string(n, name, "event name"))
        return false;
    // The result is ignored on purpose of the flow below: a malformed "global" is reported, yet
    // the event still counts as declared, so transitions on it draw no further warning.
    if (const Cursor g = e["global"]) diag_.boolean(g, global, "event global");
    return true;
}

void MachineRead::events(const Cursor& evs) {
    for (std::size_t i = 0; i < evs.size(); ++i) {
        const Cursor e = evs.at(i);
        std::string name;
        bool global = false;
        if (!eventEntry(e, name, global)) continue;
        if (name.empty()) {
            diag_.error(e, "event of machine " + label_ + ": expected a non-empty name");
            continue;
        }
        // The first entry wins together with its flag: after "Hit", an entry { "name": "Hit",
        // "global": true } is reported and does not make the event global.
        if (!declared_.insert(name).second) {
            diag_.error(
                e, "machine " + label_ + " declares the event " + quote(name) + " twice; expected each event once");
            continue;
        }
        m_.declareEvent(name, global);
    }
}

// Creates the named states and fills the three lookup members in one pass. With the entries Idle,
// Run, Idle the names become Idle, Run and an empty string, states_ holds two states and a
// nullptr, and stateIndex_ keeps Idle at 0, so transitions to Idle lead to the first one.
void MachineRead::stateNames(const Cursor& sts) {
    for (std::size_t i = 0; i < sts.size(); ++i) {
        const Cursor s = sts.at(i);
        std::string name;
        if (!s->is_object()) {
            diag_.error(s, "state of machine " + label_ + ": expected an object, got " + jsonKind(*s));
        } else if (const Cursor n = s["name"]; !n) {
            diag_.error(s, "state of machine " + label_ + ": expected a \"name\"");
        } else if (diag_.string(n, name, "state name") && !stateIndex_.emplace(name, i).second) {
            diag_.error(n, "a second state named " + quote(name) + " in machine " + label_ +
                               "; expected state names unique in a machine");
            name.clear();
        }
        stateNames_.push_back(name);
        // The address is kept while further states are added, so this relies on addState leaving
        // earlier states where they are.
        states_.push_back(name.empty() ? nullptr : &m_.addState(name));
    }
}

// Expects stateNames to have run, because `i` indexes both of its lists. A state that was not
// created (nullptr) still has its actions and transitions read, so that mistakes inside it are
// reported too.
void MachineRead::state(const Cursor& s, std::size_t i) {
    if (!s->is_object()) return;
    diag_.checkKeys(s, members::kState, "a state");
    const std::string sname = quote(stateNames_[i]);
    if (const Cursor acts = s["actions"]; acts && diag_.wantArray(acts, "state " + sname + " actions")) {
        if (states_[i]) states_[i]->reserveActions(acts.size());
        for (std::size_t k = 0; k < acts.size(); ++k)
            action(acts.at(k), states_[i], "state " + sname + " of machine " + label_);
    }
    if (const Cursor tr = s["transitions"]) transitions(tr, states_[i], "the transition of state " + sname);
}

void MachineRead::action(const Cursor& a, fsm::State* state, const std::string& where) {
    if (!diag_.wantObject(a, "action")) return;
    // Compared with the count after the fields are read, to tell whether this one entry added an
    // error; earlier errors in the file do not matter.
    const std::size_t errorsBefore = diag_.errors();
    diag_.checkKeys(a, members::kTyped, "an action");
    std::string type;
    if (!namedType(ctx_, a, fsm::TypeKind::Action, "action in " + where, type)) return;
    // Placed in the machine's arena, so that its actions sit together in load order.
    fsm::ActionPtr action =
        state ? ctx_.registry.createActionIn(type, m_.actionArena()) : fsm::ActionPtr(ctx_.registry.createAction(type));
    // For an entry whose state was not created, the action stands outside the arena and serves to
    // check the fields; it is released when this function returns.
    if (!action) return;
    if (const Cursor en = a["enabled"]) diag_.boolean(en, action->enabled, type + " enabled");
    // A plain pointer for the lambda below; `action` keeps the ownership until addAction takes it
    // over.
    fsm::StateAction* raw = action.get();
    std::vector<std::string> leftOut;
    // The action lists its own fields through describe, and applyFields matches them with the
    // entry's "fields". Names of required fields that the entry omits come back in leftOut.
    applyFields(
        ctx_, a["fields"], type + " in " + where, &decl_, [raw](fsm::FieldVisitor& v) { raw->describe(v); }, a,
        &leftOut);
    // The action's own check, once the entry reads cleanly (what is in error is reported already);
    // required fields left empty when the action says nothing itself.
    if (ctx_.actionChecks && diag_.errors() == errorsBefore) {
        if (const std::string problem = raw->errorCheck(); !problem.empty())
            diag_.warning(a, type + " in " + where + ": " + problem);
        else
            for (const std::string& f : leftOut) {
                std::string message = type;
                message.append(" in ").append(where).append(": the required field ").append(quote(f));
                diag_.warning(a, message.append(" is left out"));
            }
    }
    if (state) state->addAction(std::move(action));
    // Name and target may sit side by side in "fields" or together in one object inside it, so
    // both levels are searched. Objects nested deeper, or held in arrays, are not.
    if (const Cursor f = a["fields"]; f && f->is_object()) {
        machineNamesOfTargets(f, type + " in " + where);
        f.forMembers([&](const Cursor& m) {
            if (m->is_object()) machineNamesOfTargets(m, type + " in " + where);
        });
    }
}

// A machine name given inline next to the objects it applies to ("FSMName" with "gameObjects",
// "fsmName" with "gameObject") must name a machine of each of them, or the action finds nothing.
void MachineRead::machineNamesOfTargets(const Cursor& fields, const std::string& what) {
    // "FSMName" is preferred when both spellings are present. A name that is not a plain,
    // non-empty string cannot be compared with the index, so the check ends without a word.
    Cursor nameAt = fields["FSMName"];
    if (!nameAt) nameAt = fields["fsmName"];
    if (!nameAt || !nameAt->is_string() || nameAt->get<std::string>().empty()) return;
    const std::string name = nameAt->get<std::string>();
    // A target is either a path string or an object with the path under "object". With the name
    // "Lock" and the targets "A" and { "object": "B" }, both are looked up, and one warning is
    // given for each that has no machine "Lock". Paths the index does not know are passed over
    // here.
    auto check = [&](const json& target) {
        const json* path = &target;
        if (target.is_object() && target.contains("object")) path = &target["object"];
        if (!path->is_string()) return;
        const ObjDecl* od = ctx_.index.find(path->get<std::string>());
        if (!od || od->machine(name)) return;
        diag_.warning(nameAt, what + ": " + nameAt.key() + " " + quote(name) + " names no machine of object " +
                                  quote(od->path) + didYouMean(fsm::nearestName(name, od->machineNames())));
    };
    if (const Cursor objs = fields["gameObjects"]; objs && objs->is_array())
        for (const json& o : *objs) check(o);
    if (const Cursor o = fields["gameObject"]) check(*o);
}

// The object's keys are event names and its values the target states, as in { "Hit": "Hurt" }.
void MachineRead::transitions(const Cursor& tr, fsm::State* from, const std::string& where) {
    if (!diag_.wantObject(tr, where)) return;
    tr.forMembers([&](const Cursor& t) { transition(t, from, where); });
}

void MachineRead::transition(const Cursor& t, fsm::State* from, const std::string& where) {
    const std::string& event = t.key();
    std::string target;
    if (!diag_.string(t, target, where + " on " + quote(event))) return;
    // Resolved through stateIndex_, which stateNames filled for the whole machine, so a transition
    // may lead to a state further down in the file or back to its own.
    const std::size_t* at = stateNamed(target);
    if (target.empty() || !at) {
        diag_.error(t, where + " on " + quote(event) + " leads to " + quote(target) + ", but machine " + label_ +
                           " has no such state" + didYouMean(fsm::nearestName(target, stateNames_)));
        return;
    }
    // Where the transition starts is not considered, so one that leads from a state to itself also
    // marks that state as reached.
    reached_.insert(target);
    // The finished event needs no declaration and is kept out of the report on events that nothing
    // sends.
    if (event != fsm::EventTable::kFinished) {
        if (!declared_.count(event))
            diag_.warning(t, "machine " + label_ + " has a transition on " + quote(event) +
                                 ", an event it does not declare; expected it under \"events\"");
        // Once per definition: a use read again (muted) adds nothing sent or handled.
        if (handled_.insert(event).second && !diag_.muted()) ctx_.events.handled(t, event, decl_.label);
    }
    // An undeclared event draws a warning above but the transition is still made, hence
    // getOrCreate instead of a plain lookup.
    fsm::FsmEvent* e = fsm::events(m_.world()).getOrCreate(event);
    // Cannot be null: the target is not empty, and a non-empty name enters stateIndex_ along with
    // its state.
    fsm::State* to = states_[*at];
    if (from) from->addTransition(e, to);
    else m_.addGlobalTransition(e, to);
}

void MachineRead::startState(const Cursor& c, const Cursor& sts) {
    // Without a "startState" the first state counts as the start for the warning below;
    // setStartState is not called then, and the machine keeps its own default.
    std::string start = stateNames_.empty() ? std::string() : stateNames_.front();
    if (const Cursor sc = c["startState"]) {
        // A malformed or unknown start state ends the function early. The warnings below would
        // otherwise be judged against a wrong start and add noise to the real error.
        if (!diag_.string(sc, start, "startState")) return;
        const std::size_t* at = stateNamed(start);
        if (!at) {
            diag_.error(sc, "the start state " + quote(start) + " of machine " + label_ + " is not one of its states" +
                                didYouMean(fsm::nearestName(start, stateNames_)));
            return;
        }
        m_.setStartState(states_[*at]);
    }
    for (std::size_t i = 0; i < stateNames_.size() && sts && sts->is_array(); ++i) {
        // Looks for an accepted transition to the state, not for a path from the start. With Idle
        // as start and Idle leading to Run, a third state Dead is reported; two states that lead
        // just to each other are not.
        if (stateNames_[i].empty() || stateNames_[i] == start || reached_.count(stateNames_[i])) continue;
        const Cursor s = sts.at(i);
        diag_.warning(s["name"], "state " + quote(stateNames_[i]) + " of machine " + label_ +
                                     " is never entered: no transition leads to it and it is not the start state");
    }
}

// The name from machineName serves three purposes that must agree: finding duplicates, finding the
// declaration, and naming the new sub-machine.
void MachineRead::subMachines(const Cursor& subs) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        const Cursor s = subs.at(i);
        if (!diag_.wantObject(s, "sub-machine")) continue;
        const std::string name = machineName(s);
        if (!seen.insert(name).second) {
            // The error points at the "name" member if there is one, else at the entry as a whole.
            diag_.error(s["name"] ? s["name"] : s, "a second sub-machine named " + quote(name) + " in machine " +
                                                       label_ + "; expected sub-machine names unique in a machine");
            continue;
        }
        // Reading recurses through MachineRead, so sub-machines may hold further ones. Passing
        // false has the keys checked here, as nothing else did so for a nested entry.
        if (const MachineDecl* sd = decl_.sub(name)) MachineRead(ctx_, *sd, m_.addSubMachine(name)).read(s, false);
    }
}

// A use's "variables": { "name": value } for variables its definition declares (`decl` has them);
// the values go to `m` when it has the variable (not while a use is checked without reading).
void overrideVariables(LoadContext& ctx, const Cursor& vars, const MachineDecl& decl, const std::string& def,
                       fsm::StateMachine& m) {
    // Names and kinds are checked against the declaration, not against `m`, so a use can be
    // checked while its machine is still empty.
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(vars, "machine " + quote(decl.label) + " variables")) return;
    vars.forMembers([&](const Cursor& val) {
        const VarDecl* v = decl.var(val.key());
        if (!v) {
            diag.error(val,
                       "machine " + quote(decl.label) + " sets the variable " + quote(val.key()) +
                           ", but its definition " + quote(def) + " declares no such variable" +
                           didYouMean(fsm::nearestName(val.key(), decl.varNames())),
                       true);
            return;
        }
        // May be null; the value is read all the same, so that its errors are reported.
        fsm::Variable* var = m.variables().find(val.key(), v->kind);
        const std::string what = "value of " + std::string(fsm::varKindName(v->kind)) + " variable " + quote(v->name);
        if (v->kind == fsm::VarKind::Array) {
            std::vector<fsm::Value> elements;
            // The array is replaced as a whole, not merged: [1, 2, 3] in the definition and [7] in
            // the use give [7]. If reading fails, the definition's elements stay.
            if (readArray(ctx, val, v->elementKind, elements, what) && var) var->elements() = std::move(elements);
            return;
        }
        fsm::Value value = fsm::zeroValue(v->kind);
        if (readValue(ctx, val, v->kind, v->enumType, value, what) && var) var->set(value);
    });
}

// The definition read into `m` for one use, with "owner" paths naming the use's object; only what
// the use adds is reported (the definition was checked on its own).
void readForUse(LoadContext& ctx, const Cursor& use, const Cursor& definition, const std::string& def,
                const MachineDecl& decl, fsm::StateMachine& m) {
    // Silences the diagnostics until this function returns; without it, a mistake in the
    // definition would be repeated for its uses.
    Diagnostics::Muted muted(ctx.diag);
    const DefinitionScope scope{def, &decl.objectPath, &use};
    // The resolver is given the address of a local, so it has to be reset with nullptr before this
    // function returns.
    ctx.resolver->enterDefinition(&scope);
    MachineRead(ctx, decl, m).read(definition, true);
    ctx.resolver->enterDefinition(nullptr);
}

// Whether the definition at `entry` of the machine assets names paths relative to its owner.
bool namesOwnerPaths(const LoadContext& ctx, const std::size_t* entry) {
    // `entry` must point into ctx.assets.machines, as AssetTable::machine returns it; the
    // subtraction gives its place there. With machines {4, 9} and `entry` at the 9 the place is 1.
    // A place for which the check recorded nothing counts as having no owner paths.
    const auto at = static_cast<std::size_t>(entry - ctx.assets.machines.data());
    return at < ctx.assets.machineOwnerPaths.size() && ctx.assets.machineOwnerPaths[at];
}

}  // namespace

// Follows the branches of readMachine without reporting: an inline entry is read, while a use is
// read just when its definition was found and names owner paths. An unknown definition gives
// false, and readMachine reports it.
bool checkReadsIntoMachine(const LoadContext& ctx, const Cursor& c) {
    const json* use = c.value("use");
    if (!use) return true;
    const std::size_t* entry =
        ctx.assetList && use->is_string() ? ctx.assets.machine(use->get_ref<const std::string&>()) : nullptr;
    return entry && namesOwnerPaths(ctx, entry);
}

void readMachine(LoadContext& ctx, const Cursor& c, const MachineDecl& decl, fsm::StateMachine& m) {
    const Cursor use = c["use"];
    if (!use) {
        // An inline machine is identified by its own label, whereas uses of one definition share
        // the definition's name.
        m.setDefinitionId(decl.label);
        MachineRead(ctx, decl, m).read(c, false);
        return;
    }
    Diagnostics& diag = ctx.diag;
    diag.checkKeys(c, members::kMachineUse, "a machine that uses a definition");
    std::string def;
    if (!diag.string(use, def, "machine use")) return;
    const std::size_t* entry = ctx.assetList ? ctx.assets.machine(def) : nullptr;
    // Nothing is read after this error, and the variables of the use are not checked either, as
    // there is no definition to compare them with.
    if (!entry) {
        diag.error(use, "machine " + quote(decl.label) + " uses " + quote(def) +
                            ", but no \"Machine\" asset has that name" +
                            didYouMean(fsm::nearestName(def, ctx.assets.machineNames)));
        return;
    }
    const Cursor definition = ctx.assetList->at(*entry);
    const bool ownerPaths = namesOwnerPaths(ctx, entry);
    if (ownerPaths) {
        m.setDefinitionId(def);  // a copy (below) takes it with the definition it shares
        // Read for this owner: checking, for the paths it lacks; building, for its own objects.
        readForUse(ctx, c, definition, def, decl, m);
    } else if (ctx.building) {
        // Built once, then copied: no states, transitions or names are read again.
        const auto at = static_cast<std::size_t>(entry - ctx.assets.machines.data());
        // Grown to full size in one step, so that the list has a slot for the place of each
        // definition, as used in `machines`.
        if (ctx.assets.prototypes.size() <= at) ctx.assets.prototypes.resize(ctx.assets.machines.size());
        auto& proto = ctx.assets.prototypes[at];
        if (!proto) {
            // The first use builds the prototype with its own declaration, which can serve later
            // uses because the definition names no owner paths. Overrides go to `m` further down,
            // so the prototype keeps the definition's values.
            proto = std::make_unique<fsm::StateMachine>(m.world(), decl.name);
            proto->setDefinitionId(def);
            readForUse(ctx, c, definition, def, decl, *proto);
        }
        // The map is left without entries: a machine is copied here, with no objects copied
        // alongside it.
        engine::CopyMap none;
        none.sort();
        fsm::copyMachine(*proto, m, ctx.registry, none);
    }
    // Has to come after the read or the copy, which would otherwise overwrite the values of the
    // use. When checking a definition without owner paths neither has happened, and this call just
    // validates the values.
    if (c.value("variables")) overrideVariables(ctx, c["variables"], decl, def, m);
}

void checkMachineDefinitions(LoadContext& ctx) {
    if (!ctx.assetList) return;
    for (std::size_t i = 0; i < ctx.assets.machines.size(); ++i) {
        const std::string& name = ctx.assets.machineNames[i];
        // A definition the index does not hold is skipped; its flag stays 0 if a later round of
        // the loop enlarges the list.
        const MachineDecl* decl = ctx.index.definition(name);
        if (!decl) continue;
        const Cursor entry = ctx.assetList->at(ctx.assets.machines[i]);
        // No object path and no use: the definition is read here without an owner.
        const DefinitionScope scope{name, nullptr, nullptr};
        ctx.resolver->enterDefinition(&scope);
        // Diagnostics are not silenced here, unlike in readForUse, so this is where mistakes
        // inside a definition come to light.
        MachineRead(ctx, *decl, ctx.protos.scratchHost(name).machine()).read(entry, true);
        ctx.resolver->enterDefinition(nullptr);
        // Sized for the full list at once, so the flags line up with `machines`; repeating it in
        // later rounds changes nothing.
        ctx.assets.machineOwnerPaths.resize(ctx.assets.machines.size());
        // Taken from the scope after the read, since it tells what came up during it; readMachine
        // and checkReadsIntoMachine choose their path by this flag.
        ctx.assets.machineOwnerPaths[i] = scope.ownerPaths;
    }
}

}  // namespace scene
