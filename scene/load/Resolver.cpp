#include "scene/load/Resolver.h"

namespace scene {

bool ownerRelative(const std::string& path) { return path == "owner" || path.starts_with("owner/"); }

// ---- every pass ----

bool Resolver::place(const Cursor& at, const std::string& path, std::string& full, const Cursor*& where,
                     std::string& what) const {
    full = path;
    where = &at;
    if (!scope_ || !ownerRelative(path)) return true;
    if (!scope_->ownerPath) {
        scope_->ownerPaths = true;
        return false;
    }
    full = *scope_->ownerPath + path.substr(5);
    where = scope_->use;
    what += " (" + quote(path) + " in machine definition " + quote(scope_->definition) + ")";
    return true;
}

bool Resolver::object(const Cursor& at, const std::string& path, engine::SceneObject*& out, const std::string& what) {
    std::string full, message = what;
    const Cursor* where = nullptr;
    out = nullptr;
    if (!place(at, path, full, where, message)) return true;
    if (where == &at) return objectAt(at, full, out, message);
    Diagnostics::Loud loud(diag_);  // what the use adds: reported even while its definition is muted
    return objectAt(*where, full, out, message);
}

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
    if (!place(at, path, full, where, message)) return;
    if (where == &at) return componentFieldAt(at, full, f, message);
    Diagnostics::Loud loud(diag_);
    componentFieldAt(*where, full, f, message);
}

// ---- checking ----

bool CheckingResolver::objectAt(const Cursor& at, const std::string& path, engine::SceneObject*& out,
                                const std::string& what) {
    out = nullptr;
    const ObjDecl* d = index_.find(path);
    if (!d) {
        diag_.error(at, what + ": no object at path " + quote(path) +
                            "; expected an absolute path such as \"Parent/Child\"" +
                            didYouMean(index_.nearestPath(path)));
        return false;
    }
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
    if (!objectAt(at, path, o, what)) return false;
    const ObjDecl& d = *index_.find(path);
    if (machine) {
        if (d.machine(*machine)) return true;
        diag_.error(at, what + ": object " + quote(path) + " has no machine " + quote(*machine) +
                            didYouMean(fsm::nearestName(*machine, d.machineNames())));
        return false;
    }
    if (type == fsm::StatecraftFSM::kTypeName && !d.machines.empty()) return true;
    if (std::find(d.components.begin(), d.components.end(), type) != d.components.end()) return true;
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
    for (const std::string& type : d.components) {
        const fsm::TypeInfo* t = reg_.find(type);
        engine::Component* proto = t && t->kind == fsm::TypeKind::Component ? protos_.component(*t) : nullptr;
        if (proto && f.assign(f.target, proto)) {
            fits = true;
            break;
        }
    }
    if (!fits && !d.machines.empty() && f.assign(f.target, protos_.host())) fits = true;
    f.assign(f.target, nullptr);
    if (!fits) diag_.error(at, what + ": object " + quote(path) + " has no component " + f.typeName);
}

// ---- building ----

engine::SceneObject* BuildingResolver::createObject(const std::string& path, const ObjectSpec& entry,
                                                    engine::SceneObject* parent, bool root) {
    engine::SceneObject* o =
        entry.stored ? world_.createStoredObject(entry.name, parent) : world_.createObject(entry.name, parent);
    o->setTag(entry.tag);
    o->setLayer(entry.layer);
    o->transform().setLocalPosition(entry.position);
    o->transform().setLocalRotation(entry.rotation);
    o->transform().setLocalScale(entry.scale);
    if (!entry.active) o->setActive(false);
    if (entry.survive && root) world_.markSurviveSceneLoad(o);
    byPath_.emplace(path, built_.size());
    built_.push_back({o, {}, {}});
    return o;
}

void BuildingResolver::addParts(std::size_t ordinal, const Cursor& comps, const Cursor& machines) {
    Built& b = built_[ordinal];
    for (std::size_t i = 0; i < comps.size() && comps->is_array(); ++i) {
        const Cursor comp = comps.at(i);
        const Cursor t = comp["type"];
        const fsm::TypeInfo* info = t && t->is_string() ? reg_.find(t->get<std::string>()) : nullptr;
        b.components.push_back(info && info->addTo ? info->addTo(*b.object) : nullptr);
    }
    for (std::size_t i = 0; i < machines.size() && machines->is_array(); ++i)
        b.hosts.push_back(b.object->addComponent<fsm::StatecraftFSM>(world_, machineName(machines.at(i))));
}

const BuildingResolver::Built* BuildingResolver::at(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &built_[it->second];
}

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
    for (engine::Component* comp : b->components)
        if (comp && comp->typeName() == type) {
            out = comp;
            break;
        }
    if (!out && type == fsm::StatecraftFSM::kTypeName && !b->hosts.empty()) out = b->hosts.front();
    return out != nullptr;
}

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

}  // namespace scene
