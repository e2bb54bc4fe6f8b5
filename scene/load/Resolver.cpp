/*
 * Finds the objects, components and machine hosts that a scene file's paths name, and makes or
 * reuses them during a load. The public lookups send a path through place(), which makes an
 * owner-relative path absolute, and then call the pass's own ...At method: the checking one asks
 * the index and prototypes, the building ones ask built_. createObject must run for an object
 * before its addParts, because the ordinal is its position in built_. A reload pairs objects by
 * path, components by type and position, and machines by name, and holds what must go in doomed_
 * until finish().
 */
#include "scene/load/Resolver.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string_view>

#include "scene/load/SceneEdit.h"

namespace scene {

// The slash matters: "owner/Shields" is relative to the owner, while "ownership" is an ordinary
// path.
bool ownerRelative(const std::string& path) { return path == "owner" || path.starts_with("owner/"); }

// ---- every pass ----

bool Resolver::place(const Cursor& at, const std::string& path, std::string& full, const Cursor*& where,
                     std::string& what) const {
    // Both outputs start as the plain case. Callers compare where with &at to learn whether the
    // path was redirected to the use, so where has to be this very address and not a copy of the
    // cursor.
    full = path;
    where = &at;
    if (!scope_ || !ownerRelative(path)) return true;
    // The definition is being read on its own, so there is no owner to look under. The flag is
    // mutable and is set through the const scope, which tells the holder of the scope that such a
    // path was met.
    if (!scope_->ownerPath) {
        scope_->ownerPaths = true;
        return false;
    }
    // 5 is the length of "owner". With the owner at "Fleet/Ship", "owner/Shields" leaves
    // "/Shields" and gives "Fleet/Ship/Shields"; plain "owner" leaves nothing and gives
    // "Fleet/Ship".
    full = *scope_->ownerPath + path.substr(5);
    where = scope_->use;
    // The message is reported at the use, where the path as written can't be seen, so it names
    // both that path and the definition holding it.
    what += " (" + quote(path) + " in machine definition " + quote(scope_->definition) + ")";
    return true;
}

// True with a null out means the reference was left to the uses of the definition, not that an
// object was found. A caller that needs the object has to test out as well as the result.
bool Resolver::object(const Cursor& at, const std::string& path, engine::SceneObject*& out, const std::string& what) {
    std::string full, message = what;
    const Cursor* where = nullptr;
    out = nullptr;
    if (!place(at, path, full, where, message)) return true;
    if (where == &at) return objectAt(at, full, out, message);
    Diagnostics::Loud loud(diag_);  // what the use adds: reported even while its definition is muted
    return objectAt(*where, full, out, message);
}

// Follows the same steps as object(): place the path, then look it up at the reference itself or,
// for an owner-relative path, at the use with muting lifted.
bool Resolver::component(const Cursor& at, const std::string& path, const std::string& type, const std::string* machine,
                         engine::Component*& out, const std::string& what) {
    std::string full, message = what;
    const Cursor* where = nullptr;
    out = nullptr;
    if (!place(at, path, full, where, message)) return true;
    if (where == &at) return componentAt(at, full, type, machine, out, message);
    Diagnostics::Loud loud(diag_);
    return componentAt(*where, full, type, machine, out, message);
}

void Resolver::componentField(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                              const std::string& what) {
    std::string full, message = what;
    const Cursor* where = nullptr;
    // With no owner known the field is left untouched and nothing is reported.
    if (!place(at, path, full, where, message)) return;
    if (where == &at) return componentFieldAt(at, full, f, message);
    Diagnostics::Loud loud(diag_);
    componentFieldAt(*where, full, f, message);
}

// ---- checking ----

bool CheckingResolver::objectAt(const Cursor& at, const std::string& path, engine::SceneObject*& out,
                                const std::string& what) {
    // Checking has no real objects, so out stays null even on success and the return value alone
    // carries the answer.
    out = nullptr;
    const ObjDecl* d = index_.find(path);
    if (!d) {
        diag_.error(at, what + ": no object at path " + quote(path) +
                            "; expected an absolute path such as \"Parent/Child\"" +
                            didYouMean(index_.nearestPath(path)));
        return false;
    }
    // An index entry counts how many objects share its path. With two siblings both named "Door"
    // the count is 2, and a reference to either is refused because it could mean the other.
    if (d->count > 1) {
        diag_.error(at, what + ": the path " + quote(path) + " names " + std::to_string(d->count) +
                            " objects; expected a path that names one object (give siblings distinct names)");
        return false;
    }
    return true;
}

bool CheckingResolver::componentAt(const Cursor& at, const std::string& path, const std::string& type,
                                   const std::string* machine, engine::Component*& out, const std::string& what) {
    out = nullptr;
    engine::SceneObject* o = nullptr;
    // A failed object lookup has already been reported, so no second message follows. After
    // success the path is known to be in the index, which the dereference below relies on.
    if (!objectAt(at, path, o, what)) return false;
    const ObjDecl& d = *index_.find(path);
    if (machine) {
        if (d.machine(*machine)) return true;
        diag_.error(at, what + ": object " + quote(path) + " has no machine " + quote(*machine) +
                            didYouMean(fsm::nearestName(*machine, d.machineNames())));
        return false;
    }
    // Machines are declared apart from components, so a host asked for by its type name is found
    // by the object having at least one machine.
    if (type == fsm::StatecraftFSM::kTypeName && !d.machines.empty()) return true;
    if (std::find(d.components.begin(), d.components.end(), type) != d.components.end()) return true;
    // Reached when the object lacks the type. The registry now decides which message helps: a type
    // it doesn't know as a component is probably misspelled and gets a suggestion, a known one is
    // just absent from this object.
    const fsm::TypeInfo* t = reg_.find(type);
    if (!t || t->kind != fsm::TypeKind::Component) {
        diag_.error(at, what + ": unknown component type " + quote(type) +
                            didYouMean(reg_.nearest(type, fsm::TypeKind::Component)));
        return false;
    }
    diag_.error(at, what + ": object " + quote(path) + " has no component " + type);
    return false;
}

void CheckingResolver::componentFieldAt(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                                        const std::string& what) {
    engine::SceneObject* o = nullptr;
    if (!objectAt(at, path, o, what)) return;
    const ObjDecl& d = *index_.find(path);
    bool fits = false;
    // Tries the assignment with a prototype of each component type the object declares, so the
    // field's own accept test decides what fits. Types that are not registered as components have
    // no prototype and are passed over.
    for (const std::string& type : d.components) {
        const fsm::TypeInfo* t = reg_.find(type);
        engine::Component* proto = t && t->kind == fsm::TypeKind::Component ? protos_.component(*t) : nullptr;
        if (proto && f.assign(f.target, proto)) {
            fits = true;
            break;
        }
    }
    // Hosts are tried after the components, the same order the building pass uses.
    if (!fits && !d.machines.empty() && f.assign(f.target, protos_.host())) fits = true;
    f.assign(f.target, nullptr);
    if (!fits) diag_.error(at, what + ": object " + quote(path) + " has no component " + f.typeName);
}

// ---- building ----

engine::SceneObject* BuildingResolver::createObject(const std::string& path, const ObjectSpec& entry,
                                                    engine::SceneObject* parent, bool root) {
    // A stored entry is created through a separate call, which keeps templates apart from the
    // scene's objects.
    engine::SceneObject* o =
        entry.stored ? world_.createStoredObject(entry.name, parent) : world_.createObject(entry.name, parent);
    o->setTag(entry.tag);
    o->setLayer(entry.layer);
    o->transform().setLocalPosition(entry.position);
    o->transform().setLocalRotation(entry.rotation);
    o->transform().setLocalScale(entry.scale);
    if (!entry.active) o->setActive(false);
    // The survive flag takes effect on root objects; on a child entry it is passed over here.
    if (entry.survive && root) world_.markSurviveSceneLoad(o);
    // Gives the object its ordinal, the next index in built_. Objects must therefore be created in
    // the same depth-first order in which later walks count them.
    keep(path, o);
    return o;
}

// byPath_ holds an index and not a pointer, since built_ moves its elements when it grows; the
// returned reference lasts only until the next keep() for the same reason. If a path repeats,
// emplace leaves the first entry in place, but the object still gets its own ordinal.
BuildingResolver::Built& BuildingResolver::keep(const std::string& path, engine::SceneObject* o) {
    byPath_.emplace(path, built_.size());
    return built_.emplace_back(Built{o, {}, {}});
}

void BuildingResolver::addParts(std::size_t ordinal, const Cursor& comps, const Cursor& machines) {
    Built& b = built_[ordinal];
    for (std::size_t i = 0; i < comps.size() && comps->is_array(); ++i) {
        const Cursor comp = comps.at(i);
        const Cursor t = comp["type"];
        const fsm::TypeInfo* info = t && t->is_string() ? reg_.find(t->get<std::string>()) : nullptr;
        // A null is pushed when the type can't be added, so that components[i] still belongs to
        // entry i of the list. componentOf() indexes by that position, and skipping an entry would
        // shift those after it.
        b.components.push_back(info && info->addTo ? info->addTo(*b.object) : nullptr);
    }
    for (std::size_t i = 0; i < machines.size() && machines->is_array(); ++i)
        b.hosts.push_back(b.object->addComponent<fsm::StatecraftFSM>(world_, machineName(machines.at(i))));
}

const BuildingResolver::Built* BuildingResolver::at(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &built_[it->second];
}

// Gives the first host of that name on the object, or nullptr when either the object or the
// machine is unknown.
fsm::StatecraftFSM* BuildingResolver::host(const std::string& path, const std::string& machine) {
    if (const Built* b = at(path))
        for (fsm::StatecraftFSM* h : b->hosts)
            if (h->machine().name() == machine) return h;
    return nullptr;
}

bool BuildingResolver::componentAt(const Cursor&, const std::string& path, const std::string& type,
                                   const std::string* machine, engine::Component*& out, const std::string&) {
    out = nullptr;
    const Built* b = at(path);
    if (!b) return false;
    if (machine) {
        for (fsm::StatecraftFSM* h : b->hosts)
            if (h->machine().name() == *machine) out = h;
        return out != nullptr;
    }
    // Entries that could not be made are null here and have to be skipped. The first component of
    // the type wins when the object has several.
    for (engine::Component* comp : b->components)
        if (comp && comp->typeName() == type) {
            out = comp;
            break;
        }
    // Hosts are kept outside components, so asking for the host type by name falls back to the
    // object's first machine.
    if (!out && type == fsm::StatecraftFSM::kTypeName && !b->hosts.empty()) out = b->hosts.front();
    return out != nullptr;
}

// Offers the components in entry order and then the hosts, and stops at the first one the field
// accepts. The order of entries in the file thus decides which of several fitting components is
// used.
void BuildingResolver::componentFieldAt(const Cursor& at, const std::string& path, const fsm::ObjectRefField& f,
                                        const std::string& what) {
    const Built* b = this->at(path);
    if (!b) return;
    for (engine::Component* comp : b->components)
        if (f.assign(f.target, comp)) return;
    for (engine::Component* comp : b->hosts)
        if (f.assign(f.target, comp)) return;
    diag_.error(at, what + ": object " + quote(path) + " has no component " + f.typeName);
}

// ---- reloading ----

namespace {

// One text of its parts.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out += p;
    return out;
}

// Hosts are matched by machine name and not by position, so the component counting below has to
// leave them out.
bool isHost(const engine::Component* c) { return dynamic_cast<const fsm::StatecraftFSM*>(c) != nullptr; }

// The k-th live component of that type on the object (machine hosts apart), or nullptr.
engine::Component* nthOfType(const engine::SceneObject& o, const std::string& type, std::size_t k) {
    // The decrement comes last in the condition, so k drops only for a component that passed all
    // the other tests. With k = 1 the first match lowers it to 0 and the second is returned.
    for (const auto& c : o.components())
        if (!c->destroyRequested() && !isHost(c.get()) && c->typeName() == type && k-- == 0) return c.get();
    return nullptr;
}

// Hosts already marked for destruction don't count, so a machine that is on its way out is treated
// as absent.
fsm::StatecraftFSM* hostNamed(const engine::SceneObject& o, const std::string& name) {
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<fsm::StatecraftFSM*>(c.get());
            h && !c->destroyRequested() && h->machine().name() == name)
            return h;
    return nullptr;
}

// A null or non-array list counts as 0, which makes each entry of that type a new one for the
// caller.
std::size_t countOfType(const json* list, const std::string& type) {
    std::size_t n = 0;
    if (list && list->is_array())
        for (const json& c : *list)
            if (c.is_object() && c.contains("type") && c["type"] == type) ++n;
    return n;
}

}  // namespace

ReloadingResolver::ReloadingResolver(Diagnostics& diag, const fsm::TypeRegistry& registry, engine::World& world,
                                     const SceneEdit& edit, Prototypes& protos)
    : BuildingResolver(diag, registry, world), edit_(edit), protos_(protos) {
    // A snapshot taken before the reload creates anything. Where several live objects share a path
    // the first is kept. Stored objects have their own map, since a template may have the same
    // path as a scene object.
    for (engine::SceneObject* o : world.objects())
        if (!o->destroyRequested()) live_.try_emplace(o->path(), o);
    for (engine::SceneObject* o : world.storedObjects())
        if (!o->destroyRequested()) liveStored_.try_emplace(o->path(), o);
}

engine::SceneObject* ReloadingResolver::running(const std::string& path, bool stored) const {
    if (!edit_.before(path, stored)) return nullptr;  // not the file's: made while the scene ran
    const auto& list = stored ? liveStored_ : live_;
    const auto it = list.find(path);
    // The flag is tested again because destruction may have been requested after the snapshot was
    // taken.
    return it == list.end() || it->second->destroyRequested() ? nullptr : it->second;
}

engine::SceneObject* ReloadingResolver::createObject(const std::string& path, const ObjectSpec& entry,
                                                     engine::SceneObject* parent, bool root) {
    // Pushed in both the new and the running case, and so is an entry in built_, which keeps
    // paths_[ordinal] and built_[ordinal] about the same object.
    paths_.push_back(path);
    engine::SceneObject* o = running(path, entry.stored);
    // Either the object is new in the file or its running counterpart is gone; both are built from
    // the entry in full, placement included.
    if (!o) {
        o = BuildingResolver::createObject(path, entry, parent, root);
        changes_.push_back("object " + path + " added");
        return o;
    }
    keep(path, o);  // where it is: the running object keeps its placement
    // The last branch stands for "active", so a further name in this list needs a branch of its
    // own. Members the edit didn't touch are not set, which preserves values the running game gave
    // them.
    for (const std::string& m : edit_.changedMembers(path, entry.stored, {"tag", "layer", "active"})) {
        if (m == "tag") o->setTag(entry.tag);
        else if (m == "layer") o->setLayer(entry.layer);
        else o->setActive(entry.active);
        changes_.push_back(joined({"object ", path, ": ", m, " changed"}));
    }
    return o;
}

void ReloadingResolver::addParts(std::size_t ordinal, const Cursor& comps, const Cursor& machines) {
    Built& b = built_[ordinal];
    const std::string& path = paths_[ordinal];
    const bool stored = b.object->stored();
    // Null for an object that is new in the file. The messages about its parts are then left out,
    // since "object ... added" already covers them.
    const json* was = edit_.before(path, stored);
    const json* wasComps = was && was->contains("components") ? &(*was)["components"] : nullptr;
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < comps.size() && comps->is_array(); ++i) {
        const Cursor comp = comps.at(i);
        const Cursor t = comp["type"];
        const std::string type = t && t->is_string() ? t->get<std::string>() : "";
        // k is the entry's place among those of its own type: in Light, Sound, Light the second
        // Light gets 1. Inserting a component of another type therefore doesn't disturb the
        // pairing.
        const std::size_t k = seen[type]++;
        // Only as many components are reused as the old file listed. If it had one Light and the
        // new file has two, the first is reused and the second is created, even when the running
        // object gained another Light by itself.
        engine::Component* c = k < countOfType(wasComps, type) ? nthOfType(*b.object, type, k) : nullptr;
        // Also reached when the old file had the component but the running object has lost it.
        if (!c) {
            const fsm::TypeInfo* info = reg_.find(type);
            c = info && info->addTo ? info->addTo(*b.object) : nullptr;
            if (was) changes_.push_back(joined({path, ": ", type, " added"}));
        }
        b.components.push_back(c);
    }
    if (wasComps && wasComps->is_array()) {
        std::unordered_map<std::string, std::size_t> had;
        for (const json& oc : *wasComps) {
            if (!oc.is_object() || !oc.contains("type") || !oc["type"].is_string()) continue;
            const std::string type = oc["type"].get<std::string>();
            const std::size_t k = had[type]++;
            // The new file still has a component at this place. With three Lights before and one
            // now, seen is 1, so places 1 and 2 are removed and place 0 stays.
            if (k < seen[type]) continue;
            if (engine::Component* gone = nthOfType(*b.object, type, k)) {
                // Destruction waits for finish(). Marking the component now would make nthOfType
                // skip it and shift the places of those still to be looked up.
                doomed_.push_back(gone);
                changes_.push_back(joined({path, ": ", type, " removed"}));
            }
        }
    }
    // Makes a slot for this ordinal even if the object has no machines, and never shrinks the list
    // when ordinals come out of order.
    readInto_.resize(std::max(readInto_.size(), ordinal + 1));
    std::set<std::string> names;
    for (std::size_t i = 0; i < machines.size() && machines->is_array(); ++i) {
        const json& entry = *machines.at(i);
        const std::string name = machineEntryName(entry);
        names.insert(name);
        fsm::StatecraftFSM* running = was ? hostNamed(*b.object, name) : nullptr;
        const json* before = running ? edit_.machineBefore(path, stored, name) : nullptr;
        // The running host goes into hosts so that references resolve to it, while hostOf() hands
        // out the scratch host, so reading the entry leaves the running machine's state alone.
        if (running && before && edit_.sameMachine(*before, entry)) {
            b.hosts.push_back(running);
            readInto_[ordinal].push_back(&protos_.scratchHost(name));
            continue;
        }
        fsm::StatecraftFSM* made = b.object->addComponent<fsm::StatecraftFSM>(world_, name);
        b.hosts.push_back(made);
        readInto_[ordinal].push_back(made);
        if (running) {
            // The old host is not doomed here; the pair is left for whoever performs the
            // hand-over. References read from now on find the new host, which is the one in hosts.
            swaps.emplace_back(running, made);
            std::vector<std::string> what;
            if (before) what = edit_.machineChanges(*before, entry);
            // There may be nothing to list, for instance when a running host has that name but the
            // old file had no such machine on this object.
            if (what.empty()) what.emplace_back("changed");
            std::string line = SceneEdit::definitionOf(path, entry) + ": ";
            for (std::size_t w = 0; w < what.size(); ++w) line += (w ? "; " : "") + what[w];
            // Objects that use one definition all produce the same line when it is edited, so it
            // is recorded once and not once per use.
            if (std::find(changes_.begin(), changes_.end(), line) == changes_.end()) changes_.push_back(line);
        } else if (was) {
            changes_.push_back(joined({"machine ", path, "/", name, " added"}));
        }
    }
    if (was && was->contains("machines") && (*was)["machines"].is_array())
        for (const json& m : (*was)["machines"]) {
            const std::string name = machineEntryName(m);
            // A name still in the new file was dealt with above, as kept, swapped or added.
            if (names.count(name)) continue;
            if (fsm::StatecraftFSM* gone = hostNamed(*b.object, name)) {
                doomed_.push_back(gone);
                changes_.push_back(joined({"machine ", path, "/", name, " removed"}));
            }
        }
}

void ReloadingResolver::finish(std::vector<std::string>& out) {
    std::string under;  // the last removed object: its children go with it
    for (const auto& [path, stored] : edit_.removedObjects()) {
        const auto& list = stored ? liveStored_ : live_;
        const auto it = list.find(path);
        // The slash in the prefix keeps a sibling such as "Ship2" from being taken for a child of
        // a removed "Ship".
        if (it == list.end() || (!under.empty() && path.starts_with(under + "/"))) continue;
        under = path;
        doomed_.push_back(it->second);
        changes_.push_back("object " + path + " removed");
    }
    // Objects, components and hosts share this list through their common base. One of them may
    // already have been marked by now, and it is not destroyed a second time.
    for (engine::Object* o : doomed_)
        if (!o->destroyRequested()) world_.destroy(o);
    doomed_.clear();
    out.insert(out.end(), changes_.begin(), changes_.end());
    changes_.clear();
}

}  // namespace scene
