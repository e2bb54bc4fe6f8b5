/*
 * Walks scene entries depth first and keeps a declaration of each accepted object: its path, its
 * component types and its machines with their variables, events and sub-machines. object()
 * recurses through children and passes machine lists to objectMachines(), which builds each
 * declaration with machine() or shares one from an indexed definition. Definitions have to be
 * indexed before the objects and templates that use them, because a use looks its definition up at
 * once and otherwise gets an empty declaration. Declarations sit in map nodes or behind
 * unique_ptr, so the pointers that find(), inOrder() and definition() give stay valid while more
 * entries are added.
 */
#include "scene/load/SceneIndex.h"

#include "scene/load/Members.h"
#include "scene/load/Prototypes.h"

namespace scene {

namespace {

// The two nameOf overloads let indexOf and namesOf work on lists of values and lists of owned
// pointers alike.
const std::string& nameOf(const VarDecl& v) { return v.name; }
const std::string& nameOf(const std::unique_ptr<MachineDecl>& m) { return m->name; }

// Place of the first entry with that name. A miss gives list.size(), so a caller has to compare
// before it indexes.
template <class List>
std::size_t indexOf(const List& list, std::string_view n) {
    std::size_t i = 0;
    while (i < list.size() && nameOf(list[i]) != n) ++i;
    return i;
}

template <class List>
std::vector<std::string> namesOf(const List& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& x : list) out.push_back(nameOf(x));
    return out;
}

}  // namespace

// The pointer leads into `vars`, so a later addVar on the same declaration can leave it dangling.
const VarDecl* MachineDecl::var(std::string_view n) const {
    if (declaredBy) return declaredBy->var(n);
    const auto it = varIndex_.find(std::string(n));
    return it == varIndex_.end() ? nullptr : &vars[it->second];
}

// insert() reports whether the name was new, which keeps `events` free of duplicates and in
// first-seen order.
void MachineDecl::know(const std::string& e) {
    if (eventSet_.insert(e).second) events.push_back(e);
}

void MachineDecl::addVar(const VarDecl& v) {
    varIndex_.emplace(v.name, vars.size());  // the first of a name, as a lookup along the list finds
    vars.push_back(v);
}

MachineDecl* MachineDecl::sub(std::string_view n) const {
    const std::size_t i = indexOf(subs, n);
    return i < subs.size() ? subs[i].get() : nullptr;
}

std::vector<std::string> MachineDecl::varNames() const { return declaredBy ? declaredBy->varNames() : namesOf(vars); }
std::vector<std::string> MachineDecl::subNames() const { return namesOf(subs); }

MachineDecl* ObjDecl::machine(std::string_view n) const {
    const std::size_t i = indexOf(machines, n);
    return i < machines.size() ? machines[i].get() : nullptr;
}

std::vector<std::string> ObjDecl::machineNames() const { return namesOf(machines); }

// Variables and events are not copied but asked of `declaredBy`, so the source has to outlive the
// copy. A copy of a copy points at the first source, which keeps the chain one step long.
std::unique_ptr<MachineDecl> MachineDecl::copyAs(std::string newName, std::string newLabel,
                                                 std::string newObject) const {
    auto d = std::make_unique<MachineDecl>();
    d->name = std::move(newName);
    d->label = std::move(newLabel);
    d->objectPath = std::move(newObject);
    d->declaredBy = declaredBy ? declaredBy : this;
    // Sub-machines are relabelled under the new label: "Guard/Aim", used as "Guard" on Hero,
    // becomes "Hero/Guard/Aim". d->label is read because newLabel has been moved from.
    for (const auto& s : subs) d->subs.push_back(s->copyAs(s->name, d->label + "/" + s->name, d->objectPath));
    return d;
}

std::string machineName(const Cursor& entry) {
    if (const json* n = entry.value("name"); n && n->is_string()) return n->get<std::string>();
    if (const json* u = entry.value("use"); u && u->is_string()) return u->get<std::string>();
    return "FSM";
}

std::string childPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

const ObjDecl* SceneIndex::find(const std::string& path) const {
    auto it = objects_.find(path);
    return it == objects_.end() ? nullptr : &it->second;
}

std::string SceneIndex::nearestPath(const std::string& path) const {
    const std::size_t cut = path.rfind('/');
    // The parent keeps its slash: "Hero/Arm/Hnad" gives "Hero/Arm/", and a root name gives an
    // empty prefix. The view is cut from a view of `path`, not from a temporary string, so it
    // stays valid below.
    const std::string_view parent =
        cut == std::string::npos ? std::string_view() : std::string_view(path).substr(0, cut + 1);
    std::vector<std::string> siblings;
    for (const std::string& p : paths_) {
        if (p.size() <= parent.size() || p.compare(0, parent.size(), parent) != 0) continue;
        if (p.find('/', parent.size()) != std::string::npos) continue;
        siblings.push_back(p);
    }
    return fsm::nearestName(path, siblings);
}

std::vector<std::string> SceneIndex::machineLabels() const {
    std::vector<std::string> labels;
    for (const auto& [p, d] : objects_)
        for (const auto& m : d.machines) labels.push_back(m->label);
    // The map has no fixed order, so the sort is what makes the list repeatable.
    std::sort(labels.begin(), labels.end());
    return labels;
}

void SceneIndex::index(const Cursor& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i) object(objects.at(i), "", true);
}

void SceneIndex::machineVariables(const Cursor& vars, MachineDecl& m) {
    for (std::size_t i = 0; i < vars.size() && vars->is_array(); ++i) {
        const Cursor v = vars.at(i);
        if (!v->is_object()) continue;
        const Cursor n = v["name"], t = v["type"];
        if (!n || !t || !n->is_string() || !t->is_string()) continue;
        auto kind = fsm::varKindFromName(t->get<std::string>());
        // Entries that fail a test are passed over without a report; of two variables with one
        // name the first stays.
        if (!kind || m.var(n->get<std::string>())) continue;
        VarDecl d;
        d.name = n->get<std::string>();
        d.kind = *kind;
        if (const Cursor e = v["elementType"]; e && e->is_string())
            if (auto ek = fsm::varKindFromName(e->get<std::string>())) d.elementKind = *ek;
        if (const Cursor e = v["enum"]; e && e->is_string()) d.enumType = protos_.findEnum(e->get<std::string>());
        m.addVar(d);
    }
}

// Events the machine declares or handles with a transition.
void SceneIndex::machineEvents(const Cursor& c, MachineDecl& m) {
    // Declared events come first, then those handled by the states in order, then those of the
    // global transitions; know() drops repeats.
    auto known = [&m](const std::string& e) { m.know(e); };
    const Cursor evs = c["events"];
    for (std::size_t i = 0; i < evs.size() && evs->is_array(); ++i) {
        const Cursor e = evs.at(i);
        if (e->is_string()) known(e->get<std::string>());
        else if (const Cursor n = e["name"]; n && n->is_string()) known(n->get<std::string>());
    }
    // The keys of a transitions object are the event names; the target states are not looked at.
    auto handled = [&](const Cursor& tr) {
        if (tr && tr->is_object())
            for (const auto& [k, v] : tr->items()) known(k);
    };
    const Cursor sts = c["states"];
    for (std::size_t i = 0; i < sts.size() && sts->is_array(); ++i) {
        const Cursor s = sts.at(i);
        handled(s["transitions"]);
    }
    handled(c["globalTransitions"]);
}

void SceneIndex::machine(const Cursor& c, MachineDecl& m) {
    machineVariables(c["variables"], m);
    machineEvents(c, m);
    const Cursor subs = c["subMachines"];
    for (std::size_t i = 0; i < subs.size() && subs->is_array(); ++i) {
        const Cursor s = subs.at(i);
        if (!s->is_object()) continue;
        auto sub = std::make_unique<MachineDecl>();
        sub->name = machineName(s);
        sub->label = m.label + "/" + sub->name;
        sub->objectPath = m.objectPath;
        // Name, label and objectPath are set before the recursion, because nested sub-machines
        // build theirs from them.
        machine(s, *sub);
        m.subs.push_back(std::move(sub));
    }
}

void SceneIndex::objectMachines(const Cursor& ms, ObjDecl& d, const std::string& path) {
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const Cursor m = ms.at(i);
        if (!m->is_object()) continue;
        std::string name = machineName(m);
        // Checked against this object's own declaration, so a second object at the same path may
        // carry a machine of the same name.
        if (d.machine(name)) {
            diag_.error(m["name"] ? m["name"] : m, "a second machine named " + quote(name) + " on object " +
                                                       quote(path) + "; expected machine names unique on an object");
            continue;
        }
        std::string label = path;
        label.append("/").append(name);
        const Cursor u = m["use"];
        // A use declares what its definition declares (none when it names no definition: the
        // machine reader reports that).
        const MachineDecl* def = u && u->is_string() ? definition(u->get_ref<const std::string&>()) : nullptr;
        std::unique_ptr<MachineDecl> decl;
        if (def) {
            decl = def->copyAs(std::move(name), std::move(label), path);
        } else {
            decl = std::make_unique<MachineDecl>();
            decl->name = std::move(name);
            decl->label = std::move(label);
            decl->objectPath = path;
            if (!u) machine(m, *decl);
        }
        d.machines.push_back(std::move(decl));
    }
}

// Counts as a root, so "surviveSceneLoad" is accepted. The key check is left out for this entry
// alone; its children pass through it.
void SceneIndex::indexTemplate(const Cursor& entry) { object(entry, "", true, true); }

void SceneIndex::indexDefinition(const Cursor& entry, const std::string& name) {
    auto decl = std::make_unique<MachineDecl>();
    decl->name = name;
    decl->label = name;
    machine(entry, *decl);
    definitions_.push_back(std::move(decl));
}

const MachineDecl* SceneIndex::definition(const std::string& name) const {
    for (const auto& d : definitions_)
        if (d->name == name) return d.get();
    return nullptr;
}

void SceneIndex::object(const Cursor& c, const std::string& parentPath, bool root, bool storedRoot) {
    if (!diag_.wantObject(c, "object")) return;
    if (!storedRoot) diag_.checkKeys(c, members::kObject, "an object");
    std::string name;
    const Cursor nc = c["name"];
    // Leaving here drops the entry with all its children, which then take no place in order_.
    if (!diag_.present(nc, c, "object: expected a \"name\"") || !diag_.string(nc, name, "object name")) return;
    if (name.empty() || name.find('/') != std::string::npos) {
        diag_.error(nc, "object name " + quote(name) + ": expected a non-empty name without '/' (paths use it)");
        return;
    }
    const std::string path = childPath(parentPath, name);
    // operator[] makes the entry with count 0 on the first visit. The reference outlives the
    // recursion below, since unordered_map keeps its elements in place when it grows.
    ObjDecl& first = objects_[path];
    // Equal to 2, not above 1, so a third object at the path brings no further warning.
    if (++first.count == 2)
        diag_.warning(nc,
                      "a second object at path " + quote(path) + "; references by this path are refused as ambiguous");
    if (first.count == 1) {
        first.path = path;
        paths_.push_back(path);
    } else {
        // A later object gets its own declaration, so inOrder() gives each walked object its own
        // machines.
        laterAtSamePath_.push_back(std::make_unique<ObjDecl>());
        laterAtSamePath_.back()->path = path;
    }
    ObjDecl& d = first.count == 1 ? first : *laterAtSamePath_.back();
    // Added before the children are walked, so parents come before their children.
    order_.push_back(&d);
    if (const Cursor s = c["surviveSceneLoad"]; s && !root)
        diag_.error(
            s, "object " + quote(path) + ": only root objects can survive a scene load; expected it on a root object");
    if (const Cursor comps = c["components"]; comps && diag_.wantArray(comps, "\"components\"")) {
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const Cursor comp = comps.at(i);
            const Cursor t = comp["type"];
            if (!t || !t->is_string()) continue;
            d.components.push_back(t->get<std::string>());
            // The first declaration gathers the component types of all objects at the path: a
            // Crate with Mover and a second Crate with Timer leave it with both. Machines are not
            // merged.
            if (&d != &first) first.components.push_back(t->get<std::string>());
        }
    }
    if (const Cursor ms = c["machines"]; ms && diag_.wantArray(ms, "\"machines\"")) objectMachines(ms, d, path);
    if (const Cursor ch = c["children"]; ch && diag_.wantArray(ch, "\"children\""))
        for (std::size_t i = 0; i < ch.size(); ++i) object(ch.at(i), path, false);
}

}  // namespace scene
