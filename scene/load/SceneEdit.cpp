/*
 * Compares two versions of a scene document and tells a live reload what changed between them. The
 * constructor indexes both sides by object path and asset name, and the queries look entries up in
 * before_ and now_. The indexes hold pointers into the documents, so both documents must outlive
 * this object and keep their entries in place. keepChangedFields works on a document handed to it
 * and strips the component fields that equal the old ones, so that reading it sets just what the
 * edit changed.
 */
#include "scene/load/SceneEdit.h"

#include <algorithm>
#include <set>

namespace scene {

namespace {

// A null value that member() can return by reference for whatever is missing. It fails the array,
// object and string tests of the callers, and two missing members compare equal.
const json kNothing;

// The result refers into j, so j must not be a temporary that ends before the result is used.
const json& member(const json& j, const char* key) {
    if (!j.is_object()) return kNothing;
    const auto it = j.find(key);
    return it == j.end() ? kNothing : *it;
}

// A missing member and one that isn't a string both give an empty text, which callers treat as not
// given.
std::string text(const json& j, const char* key) {
    const json& m = member(j, key);
    return m.is_string() ? m.get<std::string>() : std::string();
}

// A top-level object has no parent path, and its own path is the bare name without a leading
// slash.
std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// The entries of a named list ("states", "variables"), by name, in the list's order.
std::vector<std::pair<std::string, const json*>> named(const json& list) {
    std::vector<std::pair<std::string, const json*>> out;
    if (!list.is_array()) return out;
    // Entries without a name are left out, as they can't be paired between the two versions. The
    // pointers refer into the list.
    for (const json& e : list)
        if (const std::string n = text(e, "name"); !n.empty()) out.emplace_back(n, &e);
    return out;
}

// Where a name repeats, the first entry is the one compared.
const json* find(const std::vector<std::pair<std::string, const json*>>& list, const std::string& name) {
    for (const auto& [n, e] : list)
        if (n == name) return e;
    return nullptr;
}

// How many places of two lists differ (an element changed, added or taken out).
std::size_t differing(const json& a, const json& b) {
    const std::size_t na = a.is_array() ? a.size() : 0, nb = b.is_array() ? b.size() : 0;
    std::size_t n = 0;
    // Compares place by place, not by content. From [a, b, c] to [a, c] gives 2: place 1 holds c
    // instead of b, and place 2 is gone, though one element was taken out.
    for (std::size_t i = 0; i < std::max(na, nb); ++i)
        if (i >= na || i >= nb || a[i] != b[i]) ++n;
    return n;
}

// Pairs states by name, so a renamed state shows up as one added and one removed. Reordering
// states without changing them gives no line.
void stateChanges(const json& before, const json& now, std::vector<std::string>& out) {
    const auto was = named(member(before, "states")), is = named(member(now, "states"));
    for (const auto& [name, entry] : is) {
        const json* old = find(was, name);
        if (!old) {
            out.push_back("state " + name + " added");
            continue;
        }
        // The whole entry is compared first, while the details name just actions and transitions.
        // A state that differs in something else is still reported, without the parenthesis.
        if (*old == *entry) continue;
        std::vector<std::string> parts;
        if (const std::size_t n = differing(member(*old, "actions"), member(*entry, "actions")))
            parts.push_back(std::to_string(n) + (n == 1 ? " action" : " actions"));
        if (member(*old, "transitions") != member(*entry, "transitions")) parts.push_back("transitions");
        std::string line = "state " + name + " changed";
        if (!parts.empty()) line += " (" + joinNames(parts) + ")";
        out.push_back(std::move(line));
    }
    for (const auto& [name, entry] : was)
        if (!find(is, name)) out.push_back("state " + name + " removed");
}

void variableChanges(const json& before, const json& now, std::vector<std::string>& out) {
    const auto was = named(member(before, "variables")), is = named(member(now, "variables"));
    for (const auto& [name, entry] : is) {
        const json* old = find(was, name);
        // The type is compared before the rest, so a variable with a new type and a new value gets
        // the more telling message and only one line.
        if (!old) out.push_back("variable " + name + " added");
        else if (text(*old, "type") != text(*entry, "type"))
            out.push_back("variable " + name + " is " + text(*entry, "type") + ", was " + text(*old, "type"));
        else if (*old != *entry) out.push_back("variable " + name + " changed");
    }
    for (const auto& [name, entry] : was)
        if (!find(is, name)) out.push_back("variable " + name + " removed");
}

}  // namespace

// Old entries, new entries and running hosts are matched by this name, so the order of fallbacks
// must stay the same wherever it is used: the entry's own name, then the definition it uses, then
// "FSM".
std::string machineEntryName(const json& entry) {
    if (std::string n = text(entry, "name"); !n.empty()) return n;
    if (std::string u = text(entry, "use"); !u.empty()) return u;
    return "FSM";
}

SceneEdit::SceneEdit(const json& before, const json& now) {
    index(before, before_);
    index(now, now_);
}

void SceneEdit::index(const json& doc, Side& side) {
    // The lambda receives itself as self because it can't refer to its own auto variable while
    // that is being initialised; the explicit return type is needed for the recursive call.
    auto walk = [&](auto& self, const json& entry, const std::string& parent, bool stored) -> void {
        const std::string name = text(entry, "name");
        // A slash in a name would make its path look like that of a child: "A/B" could be one
        // object or B under A. Such an entry is left out together with its children.
        if (name.empty() || name.find('/') != std::string::npos) return;
        const std::string path = join(parent, name);
        (stored ? side.stored : side.objects).emplace(path, &entry);
        // Records parents before their children. removedObjects() keeps this order, and the reload
        // relies on it to recognise children of an object it has already removed.
        side.order.emplace_back(path, stored);
        if (const json& kids = member(entry, "children"); kids.is_array())
            for (const json& k : kids) self(self, k, path, stored);
    };
    if (const json& objects = member(doc, "objects"); objects.is_array())
        for (const json& o : objects) walk(walk, o, "", false);
    if (const json& assets = member(doc, "assets"); assets.is_array())
        for (const json& a : assets) {
            side.assets.emplace(text(a, "name"), &a);
            const std::string type = text(a, "type");
            // The template asset is itself the root object of its tree, so its asset name is the
            // first part of the stored paths.
            if (type == "Template") walk(walk, a, "", true);
            else if (type == "Machine") side.definitions.emplace(text(a, "name"), &a);
        }
}

// The flag picks the map, because a stored object and a scene object may have equal paths. Null
// means the old file had no such object.
const json* SceneEdit::before(const std::string& path, bool stored) const {
    const auto& list = stored ? before_.stored : before_.objects;
    const auto it = list.find(path);
    return it == list.end() ? nullptr : it->second;
}

std::vector<std::string> SceneEdit::changedMembers(const std::string& path, bool stored,
                                                   const std::vector<std::string>& members) const {
    std::vector<std::string> out;
    const json* was = before(path, stored);
    const auto& list = stored ? now_.stored : now_.objects;
    const auto it = list.find(path);
    // An object found on one side only has no changed members; it counts as added or removed
    // instead.
    if (!was || it == list.end()) return out;
    for (const std::string& m : members) {
        // Presence is compared as well as value. A tag that was absent and is now written as
        // "Untagged" is reported, although the object reader's default is the same.
        const bool had = was->contains(m), has = it->second->contains(m);
        if (had != has || (had && (*was)[m] != (*it->second)[m])) out.push_back(m);
    }
    return out;
}

const json* SceneEdit::machineBefore(const std::string& path, bool stored, const std::string& name) const {
    const json* o = before(path, stored);
    if (!o) return nullptr;
    if (const json& ms = member(*o, "machines"); ms.is_array())
        for (const json& m : ms)
            if (machineEntryName(m) == name) return &m;
    return nullptr;
}

// Joins a use with the definition it names on the same side, so one comparison notices an edit to
// either. A definition that isn't found becomes null. A machine written in place is returned as it
// is.
json SceneEdit::whole(const json& entry, const Side& side) const {
    const std::string use = text(entry, "use");
    if (use.empty()) return entry;
    const auto it = side.definitions.find(use);
    return json{{"use", entry}, {"definition", it == side.definitions.end() ? json() : *it->second}};
}

// False when the asset is missing on either side, so an added or removed asset never counts as the
// same.
bool SceneEdit::sameAsset(const std::string& name) const {
    const auto was = before_.assets.find(name), is = now_.assets.find(name);
    return was != before_.assets.end() && is != now_.assets.end() && *was->second == *is->second;
}

// Each entry is completed from its own side. If an object's "use" entry is untouched but the
// definition's states were edited, the two wholes differ and the machine counts as changed.
bool SceneEdit::sameMachine(const json& before, const json& now) const {
    return whole(before, before_) == whole(now, now_);
}

std::vector<std::string> SceneEdit::machineChanges(const json& before, const json& now) const {
    std::vector<std::string> out;
    auto body = [](const json& w) -> const json& { return w.contains("definition") ? w["definition"] : w; };
    // Kept as named values because body() returns references into them.
    const json was = whole(before, before_), is = whole(now, now_);
    // With another definition nearly everything could differ, so the switch is reported alone in
    // place of a long list of states.
    if (text(before, "use") != text(now, "use")) {
        out.push_back(text(now, "use").empty() ? "written in place" : "uses " + text(now, "use"));
        return out;
    }
    stateChanges(body(was), body(is), out);
    variableChanges(body(was), body(is), out);
    // These members are compared as a whole and reported by name, without saying what inside them
    // differs.
    for (const char* key : {"startState", "events", "globalTransitions", "subMachines", "keepDelayedEvents"})
        if (member(body(was), key) != member(body(is), key)) out.push_back(std::string(key) + " changed");
    // For a use, the entry's variables are separate from those of the definition compared above. A
    // machine written in place has just the one list, already covered, hence the test for a use.
    if (member(before, "variables") != member(now, "variables") && !text(now, "use").empty())
        out.push_back("the use's variable values changed");
    if (member(before, "enabled") != member(now, "enabled")) out.push_back("enabled changed");
    return out;
}

// A shared definition is named by itself, not by the object using it, so the same edit yields the
// same text for each object with that machine.
std::string SceneEdit::definitionOf(const std::string& objectPath, const json& entry) {
    if (std::string use = text(entry, "use"); !use.empty()) return use;
    return objectPath + "/" + machineEntryName(entry);
}

// Walks the tree with the same path rules as index(), so the paths here match the keys of before_.
// Component entries are thinned but never taken out of their array, because the reload counts them
// by position.
void SceneEdit::keepChangedFields(json& now, std::vector<std::string>& changes) const {
    auto walk = [&](auto& self, json& entry, const std::string& parent, bool stored) -> void {
        const std::string name = text(entry, "name");
        if (name.empty() || name.find('/') != std::string::npos) return;
        const std::string path = join(parent, name);
        const json* old = before(path, stored);
        if (old && entry.is_object() && entry.contains("components") && entry["components"].is_array()) {
            json& comps = entry["components"];
            const json& oldComps = member(*old, "components");
            std::unordered_map<std::string, std::size_t> seen;
            for (json& c : comps) {
                const std::string type = text(c, "type");
                // The same pairing by type and place that ReloadingResolver::addParts uses. The
                // two must agree, or the thinned fields would be set on a different component from
                // the one they were compared with.
                const std::size_t k = seen[type]++;
                // The same component in the file before: the k-th of its type.
                const json* was = nullptr;
                // Advances only on entries of the same type, since the type test comes first in
                // the condition below.
                std::size_t n = 0;
                if (oldComps.is_array())
                    for (const json& oc : oldComps)
                        if (text(oc, "type") == type && n++ == k) {
                            was = &oc;
                            break;
                        }
                // A component without an old counterpart keeps all its fields, as it will be
                // created and needs each of them.
                if (!was || !c.is_object()) continue;
                std::vector<std::string> fields;
                const json& oldFields = member(*was, "fields");
                if (c.contains("fields") && c["fields"].is_object()) {
                    json& f = c["fields"];
                    for (auto it = f.begin(); it != f.end();) {
                        if (oldFields.is_object() && oldFields.contains(it.key()) &&
                            oldFields[it.key()] == it.value()) {
                            // erase() returns the iterator after the removed field, so the loop
                            // continues from there without advancing again.
                            it = f.erase(it);
                            continue;
                        }
                        fields.push_back(it.key());
                        ++it;
                    }
                }
                // If the old entry had no "enabled", member() gives null, which differs from a
                // written true or false, so the flag is kept and reported.
                if (c.contains("enabled")) {
                    if (member(*was, "enabled") == c["enabled"]) c.erase("enabled");
                    else fields.push_back("enabled");
                }
                // Nothing is left to set, so no line is written; the entry itself stays in the
                // list.
                if (fields.empty()) continue;
                std::string line = path;
                line += ": ";
                line += type;
                line += " changed (" + joinNames(fields) + ")";
                changes.push_back(std::move(line));
            }
        }
        if (entry.is_object() && entry.contains("children") && entry["children"].is_array())
            for (json& k : entry["children"]) self(self, k, path, stored);
    };
    if (now.is_object() && now.contains("objects") && now["objects"].is_array())
        for (json& o : now["objects"]) walk(walk, o, "", false);
    // Templates are walked as stored objects, to be compared with the old templates and not with
    // scene objects of the same path.
    if (now.is_object() && now.contains("assets") && now["assets"].is_array())
        for (json& a : now["assets"])
            if (text(a, "type") == "Template") walk(walk, a, "", true);
}

// Lists old paths that the new file lacks on the same side. A renamed or moved object is among
// them, since its path is its identity, and so are the children below it.
std::vector<std::pair<std::string, bool>> SceneEdit::removedObjects() const {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& [path, stored] : before_.order) {
        const auto& now = stored ? now_.stored : now_.objects;
        if (!now.count(path)) out.emplace_back(path, stored);
    }
    return out;
}

}  // namespace scene
