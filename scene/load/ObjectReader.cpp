#include "scene/load/ObjectReader.h"

#include <set>

#include "engine/Layers.h"
#include "scene/load/FieldApplier.h"
#include "scene/load/MachineReader.h"
#include "scene/load/Members.h"

namespace scene {

namespace {

constexpr int kLastLayer = engine::Layers::kCount - 1;

// The object's name when it is one the index accepted (the index reported the others).
bool validName(const Cursor& c, std::string& name) {
    // The walks stop at a refused name without descending, so the objects below it are not created
    // and get no number either.
    if (!c->is_object()) return false;
    const Cursor nc = c["name"];
    if (!nc || !nc->is_string()) return false;
    name = nc->get<std::string>();
    return !name.empty() && name.find('/') == std::string::npos;
}

// On an error `layer` keeps the value it came with. A string is looked up as a name only, so "3"
// means layer 3 only if a layer with that number bears that name.
void readLayer(LoadContext& ctx, const Cursor& x, int& layer) {
    std::int32_t v;
    if (x->is_string()) {
        const std::string n = x->get<std::string>();
        auto it = std::find_if(ctx.layers.begin(), ctx.layers.end(), [&](const auto& l) { return l.second == n; });
        if (it != ctx.layers.end()) {
            layer = it->first;
            return;
        }
        std::vector<std::string> names;
        for (const auto& l : ctx.layers) names.push_back(l.second);
        ctx.diag.error(x, "object layer " + quote(n) + " is not named in settings layers" +
                              didYouMean(fsm::nearestName(n, names)));
    } else if (int32Of(*x, v) && v >= 0 && v <= kLastLayer) {
        layer = v;
    } else {
        ctx.diag.error(x, "object layer: expected a layer number from 0 to " + std::to_string(kLastLayer) +
                              " or a layer name, got " + jsonKind(*x));
    }
}

void readTransform(Diagnostics& diag, const Cursor& c, ObjectSpec& entry) {
    // floatsOf() gets the address of x and fills y and z through it as well, which relies on the
    // three floats lying side by side.
    if (const Cursor x = c["position"]; x && !floatsOf(*x, 3, &entry.position.x))
        diag.error(x, "object position: expected [x, y, z], got " + jsonKind(*x));
    if (const Cursor x = c["rotation"]) {
        // The file puts a quaternion's w last while the Quat constructor takes it first: [0, 0, 0,
        // 1] becomes Quat(1, 0, 0, 0). Normalizing makes [0, 0, 0, 2] the same rotation.
        float v[4];
        if (floatsOf(*x, 3, v)) entry.rotation = engine::quatFromEuler(fsm::Vec3(v[0], v[1], v[2]));
        else if (floatsOf(*x, 4, v)) entry.rotation = glm::normalize(fsm::Quat(v[3], v[0], v[1], v[2]));
        else
            diag.error(x, "object rotation: expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                              jsonKind(*x));
    }
    if (const Cursor x = c["scale"]; x && !floatsOf(*x, 3, &entry.scale.x))
        diag.error(x, "object scale: expected [x, y, z], got " + jsonKind(*x));
}

void readObject(LoadContext& ctx, const Cursor& c, engine::SceneObject* parent, const std::string& parentPath,
                bool root, bool stored = false) {
    ObjectSpec entry;
    entry.stored = stored;
    if (!validName(c, entry.name)) return;
    const std::string path = childPath(parentPath, entry.name);
    Diagnostics& diag = ctx.diag;
    if (const Cursor x = c["tag"]) diag.string(x, entry.tag, "object tag");
    if (const Cursor x = c["layer"]) readLayer(ctx, x, entry.layer);
    if (const Cursor x = c["active"]) diag.boolean(x, entry.active, "object active");
    if (const Cursor x = c["surviveSceneLoad"]) diag.boolean(x, entry.survive, "object surviveSceneLoad");
    readTransform(diag, c, entry);
    // Created before its children, which need `o` as their parent. A bad field above has been
    // reported but does not stop the object, so errors further down the tree are still found.
    engine::SceneObject* o = ctx.resolver->createObject(path, entry, parent, root);
    if (const Cursor ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) readObject(ctx, ch.at(i), o, path, false, stored);
}

// `ordinal` is shared by the whole walk and rises by one per object, before its children are
// visited. For A with a child B, followed by C, the numbers are A 0, B 1, C 2.
void addParts(BuildingResolver& resolver, const Cursor& c, std::size_t& ordinal) {
    std::string name;
    if (!validName(c, name)) return;
    resolver.addParts(ordinal++, c["components"], c["machines"]);
    if (const Cursor ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) addParts(resolver, ch.at(i), ordinal);
}

void readComponent(LoadContext& ctx, const Cursor& c, const std::string& objectPath, std::size_t ordinal,
                   std::size_t index) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(c, "component")) return;
    diag.checkKeys(c, members::kTyped, "a component");
    std::string type;
    const fsm::TypeInfo* t = namedType(ctx, c, fsm::TypeKind::Component, "component on " + quote(objectPath), type);
    if (!t) return;
    engine::Component* target = ctx.resolver->componentOf(ordinal, index, *t);
    if (!target) return;
    if (const Cursor en = c["enabled"]) {
        bool on = true;
        if (diag.boolean(en, on, type + " enabled")) target->setEnabled(on);  // on again after a reload
    }
    if (!t->describe) return;
    std::vector<std::string> leftOut;
    const std::string owner = type + " on " + quote(objectPath);
    applyFields(
        ctx, c["fields"], owner, nullptr, [&](fsm::FieldVisitor& v) { t->describe(*target, v); }, c, &leftOut);
    if (ctx.actionChecks)
        for (const std::string& f : leftOut)
            diag.warning(c, owner + ": the required field " + quote(f) + " is left out");
}

void readMachines(LoadContext& ctx, const Cursor& ms, const ObjDecl& decl, std::size_t ordinal) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const Cursor m = ms.at(i);
        if (!ctx.diag.wantObject(m, "machine")) continue;
        const std::string name = machineName(m);
        if (ms.size() > 1 && !seen.insert(name).second) continue;  // the index reported the duplicate
        MachineDecl* md = decl.machine(name);
        if (!md) continue;
        // Checking a use that is built as a copy reads nothing into a machine: the stand-in host
        // serves every such use.
        const bool standIn = !ctx.building && !checkReadsIntoMachine(ctx, m);
        fsm::StatecraftFSM& host = standIn ? *ctx.protos.host() : ctx.resolver->hostOf(ordinal, i, name);
        if (const Cursor en = m.value("enabled") ? m["enabled"] : Cursor()) {
            bool on = true;
            if (ctx.diag.boolean(en, on, "machine enabled") && !on && !standIn) host.setEnabled(false);
        }
        readMachine(ctx, m, *md, host.machine());
    }
}

void readContents(LoadContext& ctx, const Cursor& c, const std::string& parentPath, std::size_t& ordinal) {
    std::string name;
    if (!validName(c, name)) return;
    const std::string path = childPath(parentPath, name);
    // Taken before the children are walked, because they advance `ordinal`; the declaration,
    // components and machines of this object are all found by this number.
    const std::size_t self = ordinal++;
    const ObjDecl* decl = ctx.index.inOrder(self);
    if (!decl) return;
    if (const Cursor comps = c["components"]; comps && comps->is_array())
        for (std::size_t i = 0; i < comps.size(); ++i) readComponent(ctx, comps.at(i), path, self, i);
    if (const Cursor ms = c["machines"]; ms && ms->is_array()) readMachines(ctx, ms, *decl, self);
    if (const Cursor ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) readContents(ctx, ch.at(i), path, ordinal);
}

}  // namespace

// Returns null after reporting an error. A name registered for the other kind gets its own
// message: an action listed under "components" is said to be an action, not a component type, and
// the suggestion is the nearest name of the kind wanted.
const fsm::TypeInfo* namedType(LoadContext& ctx, const Cursor& c, fsm::TypeKind kind, const std::string& where,
                               std::string& type) {
    const bool component = kind == fsm::TypeKind::Component;
    const std::string what = component ? "component type" : "action type";
    const Cursor tc = c["type"];
    if (!ctx.diag.present(tc, c, where + ": expected a \"type\"") || !ctx.diag.string(tc, type, what)) return nullptr;
    const fsm::TypeInfo* t = ctx.registry.find(type);
    if (!t || t->kind != kind) {
        const char* wrongKind =
            component ? " is an action, not a component type" : " is a component, not an action type";
        ctx.diag.error(tc, (t ? type + wrongKind : "unknown " + what + " " + quote(type)) +
                               didYouMean(ctx.registry.nearest(type, kind)));
        return nullptr;
    }
    return t;
}

void readObjects(LoadContext& ctx, const Cursor& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i) readObject(ctx, objects.at(i), nullptr, "", true);
}

void addObjectParts(BuildingResolver& resolver, const Cursor& objects) {
    std::size_t ordinal = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) addParts(resolver, objects.at(i), ordinal);
}

void readObjectContents(LoadContext& ctx, const Cursor& objects) {
    std::size_t ordinal = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) readContents(ctx, objects.at(i), "", ordinal);
}

void readTemplates(LoadContext& ctx, const Cursor& assets) {
    // Templates are roots without a parent, and `stored` is passed down to every child.
    for (std::size_t i : ctx.assets.templates) readObject(ctx, assets.at(i), nullptr, "", true, true);
}

// Carries on the numbering of the "objects" trees: if those took 0 to 4, `firstOrdinal` is 5 and
// the first template gets 5. readTemplateContents() must start from the same number.
void addTemplateParts(LoadContext& ctx, BuildingResolver& resolver, const Cursor& assets, std::size_t firstOrdinal) {
    std::size_t ordinal = firstOrdinal;
    for (std::size_t i : ctx.assets.templates) addParts(resolver, assets.at(i), ordinal);
}

void readTemplateContents(LoadContext& ctx, const Cursor& assets, std::size_t firstOrdinal) {
    std::size_t ordinal = firstOrdinal;
    for (std::size_t i : ctx.assets.templates) readContents(ctx, assets.at(i), "", ordinal);
}

}  // namespace scene
