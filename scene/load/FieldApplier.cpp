/*
 * Writes the "fields" of an action or component entry into the C++ fields of the object it
 * describes. applyFields() hands a visitor to the object's describe function, which calls field()
 * once per field; the type behind the FieldRef then picks the put() overload that checks the JSON
 * and stores the value. Values that can name a variable go through variableForm(), which looks the
 * name up in the machine. What is known of the current field is kept in members that put() and the
 * checks share. Members that no field claimed are reported last.
 */
#include "scene/load/FieldApplier.h"

#include "scene/load/ValueWriter.h"  // a field's value as the scene file writes it

#include <optional>
#include <type_traits>

#include "scene/load/AssetReader.h"
#include "scene/load/Members.h"
#include "scene/load/ValueReader.h"

namespace scene {

namespace {

// Lives for one applyFields() call. It keeps references to the cursors it is given, so it must not
// outlive them.
class Applier : public fsm::FieldVisitor {
public:
    Applier(LoadContext& ctx, const Cursor& fields, std::string owner, const MachineDecl* machine, const Cursor& entry)
        : ctx_(ctx), diag_(ctx.diag), fields_(fields), owner_(std::move(owner)), machine_(machine), entry_(entry) {}

    // Filled as the fields are described, so it is complete only when describe has returned; the
    // check for unknown members relies on that.
    std::vector<std::string> declared;
    std::vector<std::string> requiredLeftOut;

    // The order inside matters: the state of the field is set first, then the value is stored, and
    // only then do the checks run, as they read the stored value. A field that is left out is not
    // written and keeps the value the object already had.
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        declared.emplace_back(name);
        const Cursor c = fields_[name];
        what_ = "field " + quote(name) + " of " + owner_;
        meta_ = meta;
        kindName_ = fsm::fieldKindName(ref);
        // Cleared for each field, or a target set to null or to a variable would still seem to
        // point at the object of the field before it.
        target_ = {};
        if (c) {
            if (meta.setOnInit)
                diag_.warning(c, what_ +
                                     " is set by the action when its machine initialises; the value given here has "
                                     "no effect");
            std::visit([&](auto r) { put(c, r); }, ref);
            if (meta.layerIndex) layerIndex(c, ref);
        } else if (meta.required && leftEmpty(ref, meta)) {
            requiredLeftOut.emplace_back(name);
        }
        // target_ ends up as the owner's path, as the path written in the file, or empty when a
        // variable or null decides the object. Empty means the object is not known at load time,
        // and the checks that need it stay silent.
        if (auto* t = std::get_if<fsm::OwnerTarget*>(&ref)) {
            // Where the target points when the scene says so plainly (the owner, or an object path).
            if (!c || (*t)->option == fsm::OwnerTarget::UseOwner) target_ = ownerPath();
            targets_.emplace_back(std::string(name), target_);
            if (meta.carries && ctx_.actionChecks) carries(c, meta.carries);
        }
        // Only targets already visited are in targets_, so an object has to describe its target
        // field before the field that names a machine on it.
        if (meta.machineOf) machineName(c, ref, meta.machineOf);
    }

private:
    // Whether a field's value (its reset one) is nothing: no text, no object (a target naming none
    // too), no variable (a holder that is none, or unset where it must name a variable and so
    // becomes none).
    static bool leftEmpty(const fsm::FieldRef& ref, const fsm::FieldMeta& meta) {
        bool noVariable = false;
        std::visit(
            [&](auto r) {
                using T = std::remove_pointer_t<decltype(r)>;
                // Plain fields have no isNone(), so the test is compiled only for pointers to
                // holders; other fields are judged by their JSON form below.
                if constexpr (std::is_pointer_v<decltype(r)> && std::is_base_of_v<fsm::HolderBase, T>)
                    noVariable = r->isNone() || (meta.mustNameVariable && r->isUnset());
            },
            ref);
        if (noVariable) return true;
        const scene::OrderedJson j = fieldJson(ref);
        // This is how a target naming no object is written: {"object": null}, with no other
        // member.
        const bool noObject = j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_null();
        return j.is_null() || noObject || (j.is_string() && j.get<std::string>().empty()) ||
               (j.is_array() && j.empty());
    }

    // The path of the object that carries the machine whose fields these are, or empty.
    std::string ownerPath() const;
    void layerIndex(const Cursor& c, const fsm::FieldRef& ref);
    void machineName(const Cursor& c, const fsm::FieldRef& ref, const char* targetField);
    void carries(const Cursor& c, const char* componentType);

    void bad(const Cursor& c, const std::string& expected) {
        diag_.error(c, what_ + " is " + kindName_ + ": expected " + expected + ", got " + jsonKind(*c));
    }
    // A plain value read as a variable value of kind K.
    template <fsm::VarKind K, class T>
    void plain(const Cursor& c, T* p) {
        // The field is written only when the value was read, so a bad value leaves the old one in
        // place. T must be the type the value holds for K, or std::get throws.
        fsm::Value v;
        if (readValue(ctx_, c, K, nullptr, v, what_)) *p = std::get<T>(v);
    }

    void put(const Cursor& c, bool* p) {
        if (c->is_boolean()) *p = c->get<bool>();
        else bad(c, "true or false");
    }
    void put(const Cursor& c, std::int32_t* p) { plain<fsm::VarKind::Int>(c, p); }
    void put(const Cursor& c, float* p) { plain<fsm::VarKind::Float>(c, p); }
    void put(const Cursor& c, engine::Vec2* p) { plain<fsm::VarKind::Vector2>(c, p); }
    void put(const Cursor& c, engine::Vec3* p) { plain<fsm::VarKind::Vector3>(c, p); }
    void put(const Cursor& c, engine::Color* p) { plain<fsm::VarKind::Color>(c, p); }
    void put(const Cursor& c, std::string* p) {
        if (!c->is_string()) {
            bad(c, "a string");
            return;
        }
        *p = c->get<std::string>();
        // A plain string is noted as a sent event too, just as the name in an EventRef is.
        ctx_.events.sent(*p);
    }
    void put(const Cursor& c, fsm::EnumField e) {
        std::int32_t v;
        if (readEnum(ctx_, c, e.info, v, what_)) e.set(e.target, v);
    }

    bool variableForm(const Cursor& c, std::string& name, std::optional<fsm::VarKind> kind, bool& ok);
    bool variableKnown(const Cursor& v, const std::string& name, std::optional<fsm::VarKind> kind);
    bool inlineAllowed(const Cursor& c) {
        // Asked only once the value is known not to be the {"var": ...} form, so anything that
        // gets here is an inline value.
        if (!meta_.mustNameVariable) return true;
        diag_.error(c, what_ + " must name a variable; expected { \"var\": \"name\" }, got " + jsonKind(*c));
        return false;
    }

    template <class T, fsm::VarKind K>
    void put(const Cursor& c, fsm::Var<T, K>* h) {
        std::string name;
        // variableForm() gives two answers: its result says whether the value has the variable
        // form, and `ok` whether the name can be used. With the form right but the name bad, the
        // error is already out and the holder stays as it was.
        bool ok = false;
        if (variableForm(c, name, K, ok)) {
            if (ok) *h = fsm::Var<T, K>::named(name);
            return;
        }
        if (!inlineAllowed(c)) return;
        if constexpr (K == fsm::VarKind::Asset) {
            // null is the empty slot a reset leaves (no variable at all), as play --list shows it.
            if (c->is_null()) {
                *h = fsm::Var<T, K>{};
                return;
            }
        }
        fsm::Value v;
        if (readValue(ctx_, c, K, nullptr, v, what_)) *h = fsm::Var<T, K>(std::get<T>(v));
    }
    void put(const Cursor& c, fsm::EnumVar* h) {
        // The assignments below replace the whole holder, so its enum type is taken first and put
        // back at the end, whichever branch ran.
        const fsm::EnumInfo* en = h->enumType;
        std::string name;
        bool ok = false;
        if (variableForm(c, name, fsm::VarKind::Enum, ok)) {
            if (ok) *h = fsm::EnumVar(fsm::EnumVar::Var::named(name));
        } else if (std::int32_t v; inlineAllowed(c) && readEnum(ctx_, c, en, v, what_)) {
            *h = fsm::EnumVar(v);
        }
        h->enumType = en;
    }
    // Holders that can only name a variable.
    template <class H>
    void named(const Cursor& c, H* h, std::optional<fsm::VarKind> kind, const char* expected) {
        std::string name;
        bool ok = false;
        if (!variableForm(c, name, kind, ok)) bad(c, expected);
        else if (ok) *h = H::named(name);
    }
    void put(const Cursor& c, fsm::ArrayVar* h) {
        named(c, h, fsm::VarKind::Array, "{ \"var\": \"name\" } naming an array variable");
        // The variable's kind was checked by named(), but not what the array holds. This needs
        // both a wanted element kind and a machine to look in, and a holder that names a variable.
        if (!meta_.arrayOf || !machine_ || !h->usesVariable() || h->isNone()) return;
        const VarDecl* d = machine_->var(h->variableName());
        if (d && d->kind == fsm::VarKind::Array && d->elementKind != *meta_.arrayOf)
            diag_.error(c["var"], what_ + " names the variable " + quote(h->variableName()) + ", an array of " +
                                      fsm::varKindName(d->elementKind) + "; expected an array of " +
                                      fsm::varKindName(*meta_.arrayOf));
    }
    void put(const Cursor& c, fsm::AnyVar* h) { named(c, h, std::nullopt, "{ \"var\": \"name\" } naming a variable"); }
    void put(const Cursor& c, fsm::EventRef* e) {
        if (c->is_null()) {
            *e = fsm::EventRef();
        } else if (c->is_string()) {
            *e = fsm::EventRef(c->get<std::string>());
            ctx_.events.sent(e->name());
        } else {
            bad(c, "an event name or null");
        }
    }
    // The object part of a target is read like an ObjectVar field of its own (not variable-only).
    void ownerObject(const Cursor& c, fsm::OwnerTarget* t) {
        // Set before the object is read, so the target no longer means the owner even when the
        // object is null or fails to resolve.
        t->option = fsm::OwnerTarget::SpecifyObject;
        // The put() overloads share meta_, so the target's own settings are set aside for the
        // nested value and restored for whatever is read next.
        const fsm::FieldMeta saved = meta_;
        meta_ = {};
        put(c, &t->gameObject);
        meta_ = saved;
    }
    void put(const Cursor& c, fsm::OwnerTarget* t) {
        if (c->is_string() && c->get<std::string>() == "owner") {
            *t = fsm::OwnerTarget{};
        } else if (c->is_object() && c->contains("var")) {  // shorthand for { "object": { "var": name } }
            ownerObject(c, t);
        } else if (c->is_object() && c->contains("object")) {
            diag_.checkKeys(c, {"object"}, what_);
            ownerObject(c["object"], t);
            // Only a path written as text is noted; null and {"var": ...} leave target_ empty.
            if (const Cursor o = c["object"]; o->is_string()) target_ = o->get<std::string>();
        } else {
            bad(c, "\"owner\", { \"object\": path, null or { \"var\": name } } or { \"var\": name }");
        }
    }
    void put(const Cursor& c, fsm::EventTargetSpec* s);
    template <class T>
    void put(const Cursor& c, std::vector<T>* list) {
        if (!c->is_array()) {
            bad(c, "a list");
            return;
        }
        // The list gets its full length before any element is read. If the second of three
        // elements is bad, the list still has three, with a default one in the middle, so the
        // others keep their positions.
        list->assign(c.size(), T{});
        for (std::size_t i = 0; i < c.size(); ++i) put(c.at(i), &(*list)[i]);
    }
    void put(const Cursor& c, engine::Ref<engine::SceneObject>* r) {
        if (c->is_null()) {
            *r = nullptr;
        } else if (!c->is_string()) {
            bad(c, "an object path or null");
        } else if (engine::SceneObject* o = nullptr; ctx_.resolver->object(c, c->get<std::string>(), o, what_)) {
            *r = o;
        }
    }
    void put(const Cursor& c, fsm::ObjectRefField f);

    LoadContext& ctx_;
    Diagnostics& diag_;
    const Cursor& fields_;
    std::string owner_;
    const MachineDecl* machine_;
    const Cursor& entry_;  // the action or component entry, for fields it leaves out
    // The opening words of this field's messages, such as: field "speed" of, followed by the
    // owner.
    std::string what_;
    std::string target_;  // the object path the OwnerTarget field being read names, when plain
    std::vector<std::pair<std::string, std::string>> targets_;  // OwnerTarget fields read so far
    std::string kindName_;
    fsm::FieldMeta meta_;
};

// Without a machine the path is empty, which makes carries() and machineName() skip their lookups.
std::string Applier::ownerPath() const {
    // Noted by the index, so that a scene with many machines loads in linear time.
    return machine_ ? machine_->objectPath : std::string();
}

void Applier::layerIndex(const Cursor& c, const fsm::FieldRef& ref) {
    const auto* h = std::get_if<fsm::IntVar*>(&ref);
    // A variable's value is not known until the machine runs, so only an inline number is judged.
    if (!h || (*h)->usesVariable() || (*h)->isUnset()) return;
    const std::int32_t v = (*h)->value();
    // A mask for layer 8 alone is 256 and is caught here; a small mask such as 4 lies within 0..31
    // and passes as layer 4.
    if (v < 0 || v > 31)
        diag_.warning(c, what_ + " holds a layer index (0..31), not a bit mask; " + std::to_string(v) +
                             " is no layer, so the search finds nothing");
}

void Applier::machineName(const Cursor& c, const fsm::FieldRef& ref, const char* targetField) {
    const auto* h = std::get_if<fsm::StringVar*>(&ref);
    // Only an inline empty text is of interest: a name that is given, or one that comes from a
    // variable, is left alone.
    if (!h || (*h)->usesVariable() || !(*h)->value().empty()) return;
    std::string path;
    for (const auto& [field, p] : targets_)
        if (field == targetField) path = p;
    const ObjDecl* o = path.empty() ? nullptr : ctx_.index.find(path);
    // With a single machine the empty name can mean no other, so the warning needs at least two.
    if (!o || o->machines.size() < 2) return;
    const std::vector<std::string> names = o->machineNames();
    // A field that was left out has no place of its own, so the warning goes to the "fields"
    // object, or to the entry when that is missing too.
    const Cursor& at = c ? c : (fields_ ? fields_ : entry_);
    if (!at) return;
    diag_.warning(at, what_ + " is empty, which means the first machine of object " + quote(path) + ", " +
                          quote(names.front()) + "; the object has " + std::to_string(names.size()) + " machines (" +
                          joinNames(names) + "): name the one meant");
}

// The editor's check that the target object carries the component the action works on.
void Applier::carries(const Cursor& c, const char* componentType) {
    // An object the index does not know gives no warning here. Component names are compared as
    // exact text.
    const ObjDecl* o = target_.empty() ? nullptr : ctx_.index.find(target_);
    if (!o || std::find(o->components.begin(), o->components.end(), componentType) != o->components.end()) return;
    const Cursor& at = c ? c : entry_;
    if (!at) return;
    diag_.warning(
        at, what_ + ": object " + quote(target_) + " has no " + componentType + ", so the action does nothing on it");
}

// {"var": name}: checks the name against the machine's variables; false when it is not that form.
bool Applier::variableForm(const Cursor& c, std::string& name, std::optional<fsm::VarKind> kind, bool& ok) {
    // Returning false reports nothing, which leaves the caller free to try the value as an inline
    // one or to complain in its own words.
    if (!c->is_object() || !c->contains("var")) return false;
    diag_.checkKeys(c, {"var"}, what_);
    const Cursor v = c["var"];
    ok = false;
    if (!v->is_string()) {
        diag_.error(v, what_ + ": \"var\" expected a variable name (a string), got " + jsonKind(*v));
        return true;
    }
    name = v->get<std::string>();
    // An empty name passes without a lookup, so it works even where there is no machine; the
    // holder then names no variable.
    ok = name.empty() || variableKnown(v, name, kind);
    return true;
}

// Stops at the first fault, so a name gives at most one error: no machine, no such variable, or
// the wrong kind. Without a `kind`, a variable of whatever kind will do.
bool Applier::variableKnown(const Cursor& v, const std::string& name, std::optional<fsm::VarKind> kind) {
    if (!machine_) {
        diag_.error(v, what_ + " names the variable " + quote(name) +
                           ", but only fields of actions in a machine can name variables; expected an inline value");
        return false;
    }
    const VarDecl* d = machine_->var(name);
    if (!d) {
        diag_.error(v, what_ + " names the variable " + quote(name) + ", but machine " + quote(machine_->label) +
                           " has no such variable" + didYouMean(fsm::nearestName(name, machine_->varNames())));
        return false;
    }
    if (kind && d->kind != *kind) {
        diag_.error(v, what_ + " names the variable " + quote(name) + ", which is " + fsm::varKindName(d->kind) +
                           "; expected a " + fsm::varKindName(*kind) + " variable");
        return false;
    }
    return true;
}

void Applier::put(const Cursor& c, fsm::EventTargetSpec* s) {
    if (!c->is_object()) {
        bad(c,
            "{ \"target\": ..., \"excludeSelf\": ..., \"gameObject\": ..., \"fsmName\": ..., \"sendToChildren\": ..., "
            "\"fsmComponent\": ... }");
        return;
    }
    diag_.checkKeys(c, members::kEventTargetSpec, what_);
    const fsm::FieldMeta saved = meta_;
    // The field's settings are cleared while its members are read; otherwise a rule such as having
    // to name a variable would apply to each of them.
    meta_ = {};
    if (const Cursor t = c["target"]) {
        std::int32_t v;
        if (readEnum(ctx_, t, &fsm::kEventTargetKindInfo, v, what_ + " target"))
            s->target = static_cast<fsm::EventTargetKind>(v);
    }
    // A member that is left out keeps what the spec already held, so a file needs to give only
    // what differs.
    if (const Cursor x = c["excludeSelf"]) put(x, &s->excludeSelf);
    if (const Cursor x = c["gameObject"]) put(x, &s->gameObject);
    if (const Cursor x = c["fsmName"]) put(x, &s->fsmName);
    if (const Cursor x = c["sendToChildren"]) put(x, &s->sendToChildren);
    if (const Cursor x = c["fsmComponent"]) put(x, &s->fsmComponent);
    meta_ = saved;
}

void Applier::put(const Cursor& c, fsm::ObjectRefField f) {
    if (c->is_null()) {
        f.assign(f.target, nullptr);
        return;
    }
    if (!c->is_string()) {
        bad(c, f.isComponent ? "the path of an object that has the component, or null" : "an asset name or null");
        return;
    }
    const std::string s = c->get<std::string>();
    // The same JSON string means two things: the path of an object for a component field, and the
    // name of an asset for the others.
    if (f.isComponent) {
        ctx_.resolver->componentField(c, s, f, what_);
        return;
    }
    engine::Object* a = nullptr;
    if (!resolveAsset(ctx_, c, s, a, what_)) return;
    // assign() does the type check and returns false when the asset is of another type, so a name
    // that exists can still be refused here.
    if (!f.assign(f.target, a)) {
        const auto* asset = dynamic_cast<engine::Asset*>(a);
        diag_.error(c, what_ + ": asset " + quote(s) + " is " + (asset ? asset->assetType() : "something else") +
                           "; expected " + f.typeName);
    }
}

}  // namespace

void applyFields(LoadContext& ctx, const Cursor& fields, const std::string& owner, const MachineDecl* machine,
                 const std::function<void(fsm::FieldVisitor&)>& describe, const Cursor& entry,
                 std::vector<std::string>* requiredLeftOut) {
    // Missing "fields" are no error and the description still runs, which is how required fields
    // get noticed. When "fields" is there but is no object, nothing is applied and requiredLeftOut
    // is not touched.
    if (fields && !ctx.diag.wantObject(fields, "\"fields\" of " + owner)) return;
    Applier a(ctx, fields, owner, machine, entry);
    describe(a);
    if (requiredLeftOut) *requiredLeftOut = a.requiredLeftOut;
    if (!fields) return;
    // The names can be checked only now that the description has filled `declared`, which also
    // supplies the nearest-name hint.
    fields.forMembers([&](const Cursor& m) {
        if (std::find(a.declared.begin(), a.declared.end(), m.key()) != a.declared.end()) return;
        ctx.diag.error(m,
                       "unknown field " + quote(m.key()) + " of " + owner +
                           didYouMean(fsm::nearestName(m.key(), a.declared)) +
                           (a.declared.empty() ? " (it has no fields)" : " (fields: " + joinNames(a.declared) + ")"),
                       true);
    });
}

}  // namespace scene
