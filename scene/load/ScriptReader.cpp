/*
 * Turns the scene file's "script" array into Step objects and checks what they name against the
 * scene's declarations as it goes. readScript walks the array, lets readWhen set when a step is
 * due, then finds the reader of a member in kStepKinds and calls it with the step, to which a
 * reader appends at most one op. Readers that name a machine share machineTarget, which gives the
 * declaration to check against, the names as written and what is needed to find the machine at run
 * time. Problems go to ctx.diag and no reader returns a result: a rejected member is left out and
 * reading goes on, so one read can gather several errors.
 */
#include "scene/load/ScriptReader.h"

#include "engine/Dropdown.h"
#include "engine/Http.h"
#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "game/actions/SaveData/SaveKeyValue.h"
#include "scene/load/Members.h"
#include "scene/load/ValueReader.h"
#include "sdk/Ads.h"

namespace scene {

namespace {

// A step member's reader: checks the member and adds what it does to the step.
using StepReader = void (*)(LoadContext& ctx, const Cursor& m, Step& step);

// One row of kStepKinds. Both the accepted member names (stepMembers) and the dispatch in
// readScript come from these rows, so a new kind of member needs one row and its reader.
struct StepKind {
    const char* key;
    StepReader read;
};

// ---- machines named by a step ----

// The machine a step names.
struct MachineTarget {
    // The innermost machine named, so variables and events are checked against the sub-machine
    // when there is one. Set once the whole path has been found.
    const MachineDecl* decl = nullptr;
    // The names as the file gives them, with the machine left empty if the step left it out; this
    // is what steps are compared by.
    MachineName name;
    // The host of the top-level machine plus the sub-machine names below it, copied into the op's
    // Bound field for use when the step runs.
    MachineAt at;
};

// Splits at each slash and keeps empty parts: "Patrol/Eyes" gives {"Patrol", "Eyes"}, "A/" gives
// {"A", ""} and "" gives {""}. The result therefore has at least one element, which lets callers
// read parts[0] without a check.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    // The bound is <= so that a slash at the very end still yields its empty last part; the break
    // below ends the loop after the final part.
    for (std::size_t b = 0; b <= path.size();) {
        const std::size_t e = path.find('/', b);
        parts.push_back(path.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return parts;
}

// "machine": "Object/Path/Machine[/Sub]" alone: the longest leading part that names an object is the object.
bool splitMachineName(LoadContext& ctx, const Cursor& mc, std::string& objectPath, std::string& machinePath) {
    std::string full;
    if (!ctx.diag.string(mc, full, "script \"machine\"")) return false;
    // Tries the cuts from the last slash backwards, so the longest object path wins. For
    // "UI/Menu/Flow/Eyes" with an object "UI/Menu", the cut "UI/Menu/Flow" finds nothing, then
    // "UI/Menu" matches and "Flow/Eyes" is left as the machine. Requiring cut > 0 rules out an
    // empty object path and keeps cut - 1 from wrapping around.
    for (std::size_t cut = full.rfind('/'); cut != std::string::npos && cut > 0; cut = full.rfind('/', cut - 1)) {
        if (ctx.index.find(full.substr(0, cut))) {
            objectPath = full.substr(0, cut);
            machinePath = full.substr(cut + 1);
            return true;
        }
    }
    ctx.diag.error(mc, "no machine " + quote(full) + "; expected \"ObjectPath/MachineName\"" +
                           didYouMean(fsm::nearestName(full, ctx.index.machineLabels())));
    return false;
}

// The declared machine (and sub-machines) that `parts` name on the object.
bool machineFromIndex(LoadContext& ctx, const Cursor& at, const ObjDecl& od, const std::vector<std::string>& parts,
                      MachineTarget& out) {
    // The first part names a machine on the object itself; the later ones step down through
    // sub-machines. parts must not be empty, which splitPath and the default in machineTarget both
    // ensure.
    const MachineDecl* d = od.machine(parts[0]);
    if (!d) {
        ctx.diag.error(at, "object " + quote(od.path) + " has no machine " + quote(parts[0]) +
                               didYouMean(fsm::nearestName(parts[0], od.machineNames())));
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const MachineDecl* s = d->sub(parts[i]);
        if (!s) {
            ctx.diag.error(at, "machine " + quote(d->label) + " has no sub-machine " + quote(parts[i]) +
                                   didYouMean(fsm::nearestName(parts[i], d->subNames())));
            return false;
        }
        d = s;
        // Sub-machine names are collected on the way down, without parts[0], because the host
        // already stands for the top-level machine. A failure further down leaves some of them in
        // out, so out is usable only when the result is true.
        out.at.subs.push_back(parts[i]);
    }
    out.decl = d;
    return true;
}

// "object" with an optional "machine" path, or "machine": "ObjectPath/MachineName".
bool machineTarget(LoadContext& ctx, const Cursor& step, MachineTarget& out) {
    // Fills out in three stages: get an object path and a machine path from the members, resolve
    // the object, then walk its declared machines. With "object" present, "machine" is relative to
    // that object; without it, "machine" carries both and splitMachineName divides them.
    std::string objectPath, machinePath;
    const Cursor oc = step["object"], mc = step["machine"];
    if (oc) {
        if (!ctx.diag.string(oc, objectPath, "script \"object\"")) return false;
        if (mc && !ctx.diag.string(mc, machinePath, "script \"machine\"")) return false;
    } else if (mc) {
        if (!splitMachineName(ctx, mc, objectPath, machinePath)) return false;
    } else {
        ctx.diag.error(step,
                       "script step: expected \"machine\": \"ObjectPath/MachineName\" or \"object\" with \"machine\"");
        return false;
    }
    engine::SceneObject* o = nullptr;
    // Errors are placed at the member that supplied the object path, hence oc ? oc : mc. The
    // resolver has to come first: the index lookup on the next line is dereferenced unchecked and
    // relies on the path having been accepted here.
    if (!ctx.resolver->object(oc ? oc : mc, objectPath, o, "script")) return false;
    const ObjDecl& od = *ctx.index.find(objectPath);
    std::vector<std::string> parts = splitPath(machinePath);
    // An empty machine path means the object's first declared machine. Only parts is given that
    // machine's name; machinePath stays empty, so out.name below still says what the file said.
    if (machinePath.empty()) {
        if (od.machines.empty()) {
            ctx.diag.error(oc ? oc : mc, "object " + quote(objectPath) + " has no machine");
            return false;
        }
        parts = {od.machines.front()->name};
    }
    if (!machineFromIndex(ctx, mc ? mc : oc, od, parts, out)) return false;
    out.name = {objectPath, machinePath};
    // The host is looked up by parts[0], the resolved name, and not by machinePath, which may be
    // empty or go on into sub-machines.
    out.at.host = engine::Ref<fsm::StatecraftFSM>(ctx.resolver->host(objectPath, parts[0]));
    return true;
}

// ---- the step kinds ----

void readAxis(LoadContext& ctx, const Cursor& m, Step& step) {
    // Serves three kinds of member, told apart by the member's own key, which also decides whether
    // a pair is accepted.
    const std::string& k = m.key();
    if (!ctx.diag.wantObject(m, "script " + k)) return;
    step::Axes axes;
    axes.reading = k == "axis"      ? step::Axes::Reading::Both
                   : k == "axisRaw" ? step::Axes::Reading::Raw
                                    : step::Axes::Reading::Smoothed;
    m.forMembers([&](const Cursor& a) {
        float sm = 0, raw = 0;
        float pair[2];
        bool isPair = false;
        // A plain number fills both readings: 0.5 gives smoothed 0.5 and raw 0.5 with isPair
        // false. Under "axis", [0.3, 1] gives smoothed 0.3 and raw 1 with isPair true, which keeps
        // the two ways of writing distinct when steps are compared.
        if (floatOf(*a, sm)) {
            raw = sm;
        } else if (k == "axis" && floatsOf(*a, 2, pair)) {
            sm = pair[0];
            raw = pair[1];
            isPair = true;
        } else {
            ctx.diag.error(a, "script " + k + " " + quote(a.key()) + ": expected a number" +
                                  (k == "axis" ? std::string(" or [smoothed, raw]") : std::string()) + ", got " +
                                  jsonKind(*a));
            // Leaves the lambda for this axis alone; the remaining axes are still read and the op
            // is still added with those that passed.
            return;
        }
        axes.axes.push_back({a.key(), sm, raw, isPair});
    });
    step.ops.emplace_back(std::move(axes));
}

// Checks the value against the variable's declared kind, so the machine has to be resolved first:
// its declaration supplies the kind, the enum type and the element kind.
void readSet(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(m, "script set")) return;
    diag.checkKeys(m, members::kSetStep, "script set");
    MachineTarget target;
    if (!machineTarget(ctx, m, target)) return;
    const Cursor vc = m["variable"], valc = m["value"];
    std::string var;
    if (!vc || !valc) {
        diag.error(m, "script set: expected \"variable\" and \"value\"");
        return;
    }
    if (!diag.string(vc, var, "script set variable")) return;
    const VarDecl* vd = target.decl->var(var);
    if (!vd) {
        diag.error(vc, "script set: machine " + quote(target.decl->label) + " has no variable " + quote(var) +
                           didYouMean(fsm::nearestName(var, target.decl->varNames())));
        return;
    }
    const std::string what =
        "script set value of " + std::string(fsm::varKindName(vd->kind)) + " variable " + quote(var);
    fsm::Value value;
    std::vector<fsm::Value> elements;
    // Exactly one of the two readers runs, chosen by the declared kind, and fills either elements
    // or value. The other stays empty or default, matching the split in step::Set.
    if (vd->kind == fsm::VarKind::Array ? !readArray(ctx, valc, vd->elementKind, elements, what)
                                        : !readValue(ctx, valc, vd->kind, vd->enumType, value, what))
        return;
    // The braces follow the field order of step::Set: machine, variable, kind, value, elements,
    // at. Reordering the fields there means changing this line too.
    step::Set set{target.name, var, vd->kind, {std::move(value)}, {}, {target.at}};
    for (fsm::Value& e : elements) set.elements.push_back({std::move(e)});
    step.ops.emplace_back(std::move(set));
}

// The event has to be one that the named machine declares or handles, which catches a misspelt
// name while the file is read instead of when the step is due.
void readEvent(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(m, "script event")) return;
    diag.checkKeys(m, members::kEventStep, "script event");
    MachineTarget target;
    if (!machineTarget(ctx, m, target)) return;
    std::string name;
    const Cursor nc = m["name"];
    if (!diag.present(nc, m, "script event: expected the event's \"name\"") ||
        !diag.string(nc, name, "script event name"))
        return;
    if (!target.decl->knows(name)) {
        diag.error(nc, "script event: machine " + quote(target.decl->label) +
                           " neither declares nor handles the event " + quote(name) +
                           didYouMean(fsm::nearestName(name, target.decl->eventNames())));
        return;
    }
    // Recorded after the check above, so a name the machine does not know is not counted as sent.
    ctx.events.sent(name);
    step.ops.emplace_back(step::Event{target.name, name, {target.at}});
}

// No machine is named here, so unlike readEvent there is no declaration to hold the name against;
// any string is accepted at this point and recorded as sent.
void readBroadcast(LoadContext& ctx, const Cursor& m, Step& step) {
    std::string name;
    if (!ctx.diag.string(m, name, "script broadcast (an event name)")) return;
    ctx.events.sent(name);
    step.ops.emplace_back(step::Broadcast{name});
}

// The operation a call step names, or nullptr after reporting.
const fsm::Operation* callOperation(LoadContext& ctx, const Cursor& cc, const Cursor& pc, const std::string& type,
                                    const std::string& opName) {
    // A type that is registered but is not a component is reported as unknown too, and the
    // suggestion is drawn from component types alone.
    const fsm::TypeInfo* t = ctx.registry.find(type);
    if (!t || t->kind != fsm::TypeKind::Component) {
        ctx.diag.error(cc, "script call: unknown component type " + quote(type) +
                               didYouMean(ctx.registry.nearest(type, fsm::TypeKind::Component)));
        return nullptr;
    }
    const fsm::Operation* op = t->operation(opName);
    if (op) return op;
    // Collected after the lookup has failed, since the names serve just for the suggestion in the
    // message.
    std::vector<std::string> names;
    for (const auto& o : t->operations) names.push_back(o.name);
    ctx.diag.error(pc, "script call: " + type + " has no operation " + quote(opName) +
                           didYouMean(fsm::nearestName(opName, names)));
    return nullptr;
}

// Needs one argument per parameter, in order; a missing "args" counts as zero arguments and so
// suits an operation without parameters. When the result is false, args may hold some of the
// values and must not be used.
bool callArguments(LoadContext& ctx, const Cursor& m, const Cursor& ac, const fsm::Operation& op,
                   const std::string& name, std::vector<fsm::Value>& args) {
    const std::size_t given = ac ? ac.size() : 0;
    if (ac && !ac->is_array()) {
        ctx.diag.error(ac, "script call args: expected an array, got " + jsonKind(*ac));
        return false;
    }
    if (given != op.params.size()) {
        std::vector<std::string> kinds;
        for (fsm::VarKind pk : op.params) kinds.emplace_back(fsm::varKindName(pk));
        ctx.diag.error(ac ? ac : m, "script call: " + name + " takes " + std::to_string(op.params.size()) +
                                        " argument(s)" + (kinds.empty() ? "" : " (" + joinNames(kinds) + ")") +
                                        ", got " + std::to_string(given));
        return false;
    }
    // A bad argument does not end the loop, so a call with two wrong arguments gets both reported.
    // Messages count from 1: index 0 is "argument 1".
    bool ok = true;
    for (std::size_t a = 0; a < given; ++a) {
        fsm::Value v;
        if (readValue(ctx, ac.at(a), op.params[a], nullptr, v, "argument " + std::to_string(a + 1) + " of " + name))
            args.push_back(std::move(v));
        else ok = false;
    }
    return ok;
}

// Checks the type and operation before looking for the component on the object, and the arguments
// last because their kinds come from the operation.
void readCall(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(m, "script call")) return;
    diag.checkKeys(m, members::kCallStep, "script call");
    std::string path, type, opName;
    const Cursor oc = m["object"], cc = m["component"], pc = m["operation"], ac = m["args"];
    if (!oc || !cc || !pc) {
        diag.error(m, "script call: expected \"object\", \"component\" and \"operation\"");
        return;
    }
    if (!diag.string(oc, path, "script call object") || !diag.string(cc, type, "script call component") ||
        !diag.string(pc, opName, "script call operation"))
        return;
    const fsm::Operation* op = callOperation(ctx, cc, pc, type, opName);
    if (!op) return;
    engine::Component* comp = nullptr;
    if (!ctx.resolver->component(oc, path, type, nullptr, comp, "script call")) return;
    std::vector<fsm::Value> args;
    if (!callArguments(ctx, m, ac, *op, type + "." + opName, args)) return;
    // The op holds its own copy of the operation (*op) and a Ref to the component, next to the
    // three names as written. The names take part in comparing steps; the two Bound fields do not.
    step::Call call{path, type, opName, {}, {engine::Ref<engine::Component>(comp)}, {*op}};
    for (fsm::Value& a : args) call.args.push_back({std::move(a)});
    step.ops.emplace_back(std::move(call));
}

// { "object": "UI/Language", "option": 1 } or "option": "Français": the player picks an option of
// the dropdown on that object. Options are often filled at start-up, so the pick is checked when
// it runs: an option the dropdown lacks is a warning and changes nothing.
void readDropdown(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(m, "script dropdown")) return;
    diag.checkKeys(m, members::kDropdownStep, "script dropdown");
    const Cursor oc = m["object"], pc = m["option"];
    if (!oc || !pc) {
        diag.error(m, "script dropdown: expected \"object\" and \"option\" (an index or an option's text)");
        return;
    }
    std::string path;
    if (!diag.string(oc, path, "script dropdown object")) return;
    // Stays -1 when the option is picked by text, so a pick by text has index -1 and text set, and
    // a pick by index has index 0 or more and no text.
    std::int32_t index = -1;
    std::string text;
    if (pc->is_string()) {
        text = pc->get<std::string>();
    } else if (!int32Of(*pc, index) || index < 0) {
        diag.error(pc,
                   "script dropdown option: expected an index of 0 or more or an option's text, got " + jsonKind(*pc));
        return;
    }
    engine::Component* comp = nullptr;
    if (!ctx.resolver->component(oc, path, engine::Dropdown::kTypeName, nullptr, comp, "script dropdown")) return;
    step::Dropdown pick{path, index, std::nullopt, {engine::Ref<engine::Component>(comp)}};
    if (pc->is_string()) pick.text = text;
    step.ops.emplace_back(std::move(pick));
}

// Both true and false make a step, since false is what resumes; readQuit differs in that false
// adds nothing.
void readPause(LoadContext& ctx, const Cursor& m, Step& step) {
    bool b = false;
    if (ctx.diag.boolean(m, b, "script pause")) step.ops.emplace_back(step::Pause{b});
}

void readFocus(LoadContext& ctx, const Cursor& m, Step& step) {
    bool b = false;
    if (ctx.diag.boolean(m, b, "script focus")) step.ops.emplace_back(step::Focus{b});
}

void readQuit(LoadContext& ctx, const Cursor& m, Step& step) {
    bool b = false;
    // With "quit": false the member is valid but adds no op, so the step's other members still run
    // as usual.
    if (!ctx.diag.boolean(m, b, "script quit") || !b) return;
    step.ops.emplace_back(step::Quit{});
}

// The answer every HTTP request gets from then on, while the player has no network:
// { "status": 200, "body": "..." }, { "connectionError": "text" } or { "dataProcessingError": "text" }.
void readHttpAnswer(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    const std::string what = "script httpAnswer";
    if (!diag.wantObject(m, what)) return;
    diag.checkKeys(m, members::kHttpAnswer, what);
    const Cursor sc = m["status"], bc = m["body"], cc = m["connectionError"], dc = m["dataProcessingError"];
    engine::HttpAnswer answer;
    // The two forms exclude each other: an error text on its own, or a status and body. Mixing
    // them is refused instead of letting one silently win.
    if (cc || dc) {
        if ((cc && dc) || sc || bc) {
            diag.error(m, what +
                              ": a connection error or a data-processing error stands alone, without "
                              "\"status\", \"body\" or the other error");
            return;
        }
        answer.result = cc ? engine::HttpResult::ConnectionError : engine::HttpResult::DataProcessingError;
        if (!diag.string(cc ? cc : dc, answer.error, what + (cc ? " connectionError" : " dataProcessingError"))) return;
        // An empty text is refused, so an answer with one of these two errors has something to
        // show in its error field.
        if (answer.error.empty()) {
            diag.error(cc ? cc : dc, what + ": expected the error's text");
            return;
        }
    } else {
        // Status and body are both optional here, so {} means status 200 with an empty body.
        std::int32_t status = 200;
        if (sc && (!int32Of(*sc, status) || status < 100 || status > 599)) {
            diag.error(sc, what + " status: expected an HTTP status from 100 to 599, got " + jsonKind(*sc));
            return;
        }
        if (bc && !diag.string(bc, answer.body, what + " body")) return;
        answer.status = status;
        // Any status from 200 to 299 is a success. Others, redirects included, become a protocol
        // error whose text is made here: 404 gives "HTTP status 404", and a body given with it is
        // kept.
        if (status >= 200 && status <= 299) {
            answer.result = engine::HttpResult::Success;
        } else {
            answer.result = engine::HttpResult::ProtocolError;
            answer.error = "HTTP status " + std::to_string(status);
        }
    }
    step.ops.emplace_back(step::HttpAnswer{answer});
}

void readLoadScene(LoadContext& ctx, const Cursor& m, Step& step) {
    std::string p;
    if (!ctx.diag.string(m, p, "script loadScene (a scene file)")) return;
    if (p.empty()) {
        ctx.diag.error(m, "script loadScene: expected a scene file name");
        return;
    }
    if (p.find('\0') != std::string::npos) {  // a NUL would cut the name short where it is opened
        ctx.diag.error(m, "script loadScene " + quote(p) + ": a file name cannot hold a NUL character");
        return;
    }
    step.ops.emplace_back(step::LoadScene{p});
    // Hands the path to the caller as well, if it asked for the list by setting sceneLoads; the
    // pointer may be null. Nothing here opens the file.
    if (ctx.sceneLoads) ctx.sceneLoads->push_back(p);
}

// "saveKeys": { "key": { "type": "int", "value": 3 }, "gone": null }: keys written into (or, null,
// deleted from) the save cache, in the order written, as the file writes them.
void readSaveKeys(LoadContext& ctx, const Cursor& m, Step& step) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(m, "script saveKeys")) return;
    step::SaveKeys keys;
    // Each return in this lambda skips one key, so the others are still read, and the op is added
    // at the end with the keys that passed.
    m.forMembers([&](const Cursor& k) {
        const std::string& key = k.key();
        const std::string what = "script saveKeys " + quote(key);
        if (key.empty()) {
            diag.error(k, "script saveKeys: a key needs a name");
            return;
        }
        if (k->is_null()) {
            // A delete has no value, and its kind carries no meaning. Using the same kind each
            // time matters because kind takes part in comparing keys.
            keys.keys.push_back({key, fsm::VarKind::Int, std::nullopt});
            return;
        }
        if (!diag.wantObject(k, what + " (an object with \"type\" and \"value\", or null to delete it)")) return;
        diag.checkKeys(k, members::kSaveKey, what);
        const Cursor tc = k["type"], vc = k["value"];
        if (!tc || !vc) {
            diag.error(k, what + ": expected \"type\" and \"value\"");
            return;
        }
        std::string type;
        if (!diag.string(tc, type, what + " type")) return;
        std::vector<std::string> types;
        types.reserve(6);
        // Lists the names of SaveType values 0 to 5 for the message and the suggestion. The bound
        // is written out, so it has to follow the enum if that grows.
        for (int t = 0; t < 6; ++t) types.emplace_back(sdk::saveTypeName(static_cast<sdk::SaveType>(t)));
        if (!sdk::saveTypeFromName(type)) {
            diag.error(tc, what + ": unknown type " + quote(type) + "; expected one of " + joinNames(types) +
                               didYouMean(fsm::nearestName(type, types)));
            return;
        }
        // Dereferenced unchecked: this relies on each save type's name also being the name of a
        // variable kind, so a new save type needs a matching one.
        const fsm::VarKind kind = *fsm::varKindFromName(type);
        fsm::Value value;
        if (!readValue(ctx, vc, kind, nullptr, value, what + " value")) return;
        if (!game::saveValueOf(value, kind)) return;
        keys.keys.push_back({key, kind, StepValue{std::move(value)}});
    });
    step.ops.emplace_back(std::move(keys));
}

// One load's outcome: { "outcome": "closes", "latency": 0.5, "seconds": 5, "closeAfter": 1,
// "code": 0, "error": "" }; only "outcome" is required.
void readAdOutcome(LoadContext& ctx, const Cursor& o, std::vector<sdk::ads::AdOutcome>& out) {
    // Works on a local outcome and appends it at the end, so an entry with any bad member is
    // dropped whole and cannot reach the list half filled.
    if (!ctx.diag.wantObject(o, "an ad outcome")) return;
    ctx.diag.checkKeys(o, members::kAdOutcome, "an ad outcome");
    sdk::ads::AdOutcome outcome;
    std::vector<std::string> kinds;
    for (const auto& [name, kind] : sdk::ads::outcomeKinds()) kinds.emplace_back(name);
    const Cursor k = o["outcome"];
    std::string kindName;
    if (!ctx.diag.present(k, o, "ad outcome: expected an \"outcome\" (" + joinNames(kinds) + ")") ||
        !ctx.diag.string(k, kindName, "ad outcome"))
        return;
    bool known = false;
    for (const auto& [name, kind] : sdk::ads::outcomeKinds())
        if (kindName == name) {
            outcome.kind = kind;
            known = true;
        }
    if (!known) {
        ctx.diag.error(k, "unknown ad outcome " + quote(kindName) + didYouMean(fsm::nearestName(kindName, kinds)) +
                              " (expected one of: " + joinNames(kinds) + ")");
        return;
    }
    // Pairs each optional time with the field it fills. A missing member leaves the field's
    // default in place.
    for (auto [key, target] : {std::pair<const char*, double*>{"latency", &outcome.latency},
                               {"seconds", &outcome.seconds},
                               {"closeAfter", &outcome.closeAfter}}) {
        const Cursor x = o[key];
        if (!x) continue;
        // A value that is not a number becomes -1 and so fails the range test below, which lets
        // one message cover both cases. Writing the test as !(v >= 0) makes NaN fail as well,
        // where v < 0 would let it through.
        const double v = x->is_number() ? x->get<double>() : -1;
        if (!(v >= 0) || v > 1e9) {
            ctx.diag.error(x, std::string("ad outcome ") + key + ": expected a number of seconds from 0 to 1e9, got " +
                                  jsonKind(*x));
            return;
        }
        *target = v;
    }
    if (const Cursor c = o["code"]; c && !int32Of(*c, outcome.code)) {
        ctx.diag.error(c, "ad outcome code: expected an integer, got " + jsonKind(*c));
        return;
    }
    if (const Cursor e = o["error"]; e && !ctx.diag.string(e, outcome.error, "ad outcome error")) return;
    out.push_back(std::move(outcome));
}

// "ads": { "interstitial": [outcome, ...], "rewarded": [...] }: what the ad network and the user do
// with the next loads of each format, after the outcomes scripted before.
void readAds(LoadContext& ctx, const Cursor& x, Step& step) {
    if (!ctx.diag.wantObject(x, "script ads")) return;
    ctx.diag.checkKeys(x, members::kAds, "script ads");
    step::Ads script;
    for (auto [key, list] :
         {std::pair<const char*, std::vector<sdk::ads::AdOutcome>*>{"interstitial", &script.interstitial},
          {"rewarded", &script.rewarded}}) {
        const Cursor l = x[key];
        // A format that is missing is skipped without a message, and one that is not an array is
        // skipped after wantArray has reported it; the other format is still read.
        if (!l || !ctx.diag.wantArray(l, std::string("script ads ") + key)) continue;
        for (std::size_t i = 0; i < l.size(); ++i) readAdOutcome(ctx, l.at(i), *list);
    }
    step.ops.emplace_back(std::move(script));
}

// Every kind of step member, in the order "expected one of" lists them.
const StepKind kStepKinds[] = {
    {"axis", readAxis},
    {"axisRaw", readAxis},
    {"axisSmoothed", readAxis},
    {"set", readSet},
    {"call", readCall},
    {"event", readEvent},
    {"broadcast", readBroadcast},
    {"dropdown", readDropdown},
    {"pause", readPause},
    {"focus", readFocus},
    {"quit", readQuit},
    {"httpAnswer", readHttpAnswer},
    {"loadScene", readLoadScene},
    {"saveKeys", readSaveKeys},
    {"ads", readAds},
};

// Sets exactly one of frame and time on success. After an error both keep their -1, which is how
// Step marks the one that is not in use.
void readWhen(LoadContext& ctx, const Cursor& s, Step& step) {
    const Cursor fc = s["frame"], tc = s["time"];
    if (fc && tc) {
        ctx.diag.error(s, "script step: expected either \"frame\" or \"time\", not both");
    } else if (fc) {
        std::int32_t f;
        if (!int32Of(*fc, f) || f < 0)
            ctx.diag.error(fc, "script step frame: expected an integer of 0 or more, got " + jsonKind(*fc));
        else step.frame = f;
    } else if (tc) {
        // Read as a float and then widened, so a time of 0.1 is stored as about 0.1000000015 and
        // not as the nearest double.
        float t;
        if (!floatOf(*tc, t) || t < 0)
            ctx.diag.error(tc, "script step time: expected a number of seconds of 0 or more, got " + jsonKind(*tc));
        else step.time = t;
    } else {
        ctx.diag.error(s, "script step: expected \"frame\" (a frame number) or \"time\" (scaled seconds)");
    }
}

}  // namespace

// Built once on the first call and shared afterwards, so the returned reference stays valid.
// "frame" and "time" are put in by hand because readWhen handles them and they have no row in
// kStepKinds.
const std::vector<std::string>& stepMembers() {
    static const std::vector<std::string> members = [] {
        std::vector<std::string> out{"frame", "time"};
        for (const StepKind& k : kStepKinds) out.emplace_back(k.key);
        return out;
    }();
    return members;
}

// With out null the script is checked but not kept: the readers run and report just the same, and
// the steps are then discarded.
void readScript(LoadContext& ctx, const Cursor& list, Script* out) {
    if (!ctx.diag.wantArray(list, "\"script\"")) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Cursor s = list.at(i);
        if (!ctx.diag.wantObject(s, "script step")) continue;
        ctx.diag.checkKeys(s, stepMembers(), "a script step");
        Step step;
        readWhen(ctx, s, step);
        // Members are handled in the order forMembers visits them, and that becomes the order of
        // the step's ops. "frame" and "time" match no row and pass through without effect, as do
        // unknown members, which checkKeys has dealt with above.
        s.forMembers([&](const Cursor& m) {
            for (const StepKind& k : kStepKinds)
                if (m.key() == k.key) k.read(ctx, m, step);
        });
        // A step is added even if some of its members were rejected, so the caller has to look at
        // the diagnostics before relying on the script. Adding in list order keeps the file order
        // that runDue promises.
        if (out) out->addStep(std::move(step));
    }
}

}  // namespace scene
