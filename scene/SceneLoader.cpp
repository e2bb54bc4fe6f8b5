#include "scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/Layers.h"
#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"
#include "scene/AssetTypes.h"
#include "scene/JsonPositions.h"

namespace scene {

using json = nlohmann::json;

std::string Diagnostic::format() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
    out += severity == Severity::Error ? ": error: " : ": warning: ";
    out += message;
    if (!path.empty()) out += " (at " + path + ")";
    return out;
}

std::size_t LoadResult::errorCount() const {
    std::size_t n = 0;
    for (const Diagnostic& d : diagnostics) n += d.severity == Diagnostic::Severity::Error;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Script

struct Script::Step {
    long frame = -1;    // due from this frame on, or
    double time = -1;   // from this scaled time on
    bool done = false;
    std::vector<std::function<void(engine::World&, ScriptHost&)>> ops;
    bool loads = false;
    std::string loadScene;
};

Script::Script() = default;
Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;

std::size_t Script::size() const { return steps_.size(); }

void Script::runDue(engine::World& world, long frame, double time, ScriptHost& host) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = *steps_[i];
        if (s.done) continue;
        const bool due = s.frame >= 0 ? frame >= s.frame : time + 1e-9 >= s.time;
        if (!due) continue;
        s.done = true;
        for (auto& op : s.ops) op(world, host);
        if (s.loads) {
            // The host may replace this script while loading: nothing of it is touched afterwards.
            const std::string path = s.loadScene;
            host.loadScene(path);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxErrors = 200;
constexpr const char* kEventsSentByCode[] = {"FINISHED", "Done Ad", "Reward Granted", "Reward Failed"};

// A value of the document with its position and the way back to the root, for diagnostics.
struct Cur {
    const json* j = nullptr;
    const JsonPos* p = nullptr;
    const Cur* parent = nullptr;
    std::string key;
    long index = -1;

    explicit operator bool() const { return j != nullptr; }
    const json& operator*() const { return *j; }
    const json* operator->() const { return j; }

    Cur operator[](std::string_view k) const {
        Cur c;
        c.parent = this;
        c.key = std::string(k);
        if (j && j->is_object()) {
            auto it = j->find(c.key);
            if (it != j->end()) {
                c.j = &*it;
                c.p = p ? p->member(k) : nullptr;
            }
        }
        return c;
    }
    Cur at(std::size_t i) const {
        Cur c;
        c.parent = this;
        c.index = static_cast<long>(i);
        if (j && j->is_array() && i < j->size()) {
            c.j = &(*j)[i];
            c.p = p && i < p->kids.size() ? &p->kids[i] : nullptr;
        }
        return c;
    }
    std::size_t size() const { return j && (j->is_array() || j->is_object()) ? j->size() : 0; }

    std::string path() const {
        std::vector<const Cur*> chain;
        for (const Cur* c = this; c && c->parent; c = c->parent) chain.push_back(c);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out += '/';
            if ((*it)->index >= 0) {
                out += std::to_string((*it)->index);
            } else {
                for (char ch : (*it)->key) {
                    if (ch == '~') out += "~0";
                    else if (ch == '/') out += "~1";
                    else out += ch;
                }
            }
        }
        return out;
    }
    // Position of the value, or of the nearest enclosing value that has one.
    void position(int& line, int& column, bool atKey) const {
        for (const Cur* c = this; c; c = c->parent) {
            if (c->p) {
                if (atKey && c == this && c->p->keyLine > 0) {
                    line = c->p->keyLine;
                    column = c->p->keyColumn;
                } else {
                    line = c->p->line;
                    column = c->p->column;
                }
                return;
            }
        }
    }
};

// Members of an object in text order (the value the parser kept for each key).
template <class Fn>
void forMembers(const Cur& c, Fn&& fn) {
    if (!c.j || !c.j->is_object() || !c.p) return;
    for (const JsonPos& kid : c.p->kids) {
        const auto it = c.j->find(kid.key);
        if (it == c.j->end()) continue;
        Cur m;
        m.j = &*it;
        m.p = &kid;
        m.parent = &c;
        m.key = kid.key;
        fn(m);
    }
}

std::string jsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "the integer " + j.dump();
        case json::value_t::number_float: return "the number " + j.dump();
        case json::value_t::string: return "a string";
        case json::value_t::array: return j.empty() ? "an empty array" : "an array of " + std::to_string(j.size());
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string q(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string didYouMean(const std::string& best) { return best.empty() ? std::string() : "; did you mean " + q(best) + "?"; }

bool toInt32(const json& j, std::int32_t& out) {
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (j.is_number_unsigned()) {
        const std::uint64_t v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    return false;
}

bool toFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool floats(const json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!toFloat(j[i], out[i])) return false;
    return true;
}

const char* expectation(fsm::VarKind k) {
    switch (k) {
        case fsm::VarKind::Float: return "a number";
        case fsm::VarKind::Int: return "an integer";
        case fsm::VarKind::Bool: return "true or false";
        case fsm::VarKind::String: return "a string";
        case fsm::VarKind::Vector2: return "[x, y]";
        case fsm::VarKind::Vector3: return "[x, y, z]";
        case fsm::VarKind::Color: return "[r, g, b, a]";
        case fsm::VarKind::Rect: return "[x, y, width, height]";
        case fsm::VarKind::Quaternion: return "[x, y, z, w]";
        case fsm::VarKind::Object: return "an object path or null";
        case fsm::VarKind::Asset: return "an asset name, { \"object\": path, \"component\": type } or null";
        case fsm::VarKind::Enum: return "a member name or an integer";
        case fsm::VarKind::Array: return "a list";
    }
    return "a value";
}

std::vector<std::string> kindNames() {
    std::vector<std::string> out;
    for (int i = 0; i < fsm::kVarKindCount; ++i) out.push_back(fsm::varKindName(static_cast<fsm::VarKind>(i)));
    return out;
}

const fsm::EnumInfo& eventTargetEnum() {
    static const fsm::EnumInfo info{"EventTargetKind",
                                    {{"Self", 0},
                                     {"SceneObjects", 1},
                                     {"SceneObjectMachines", 2},
                                     {"HostComponents", 3},
                                     {"BroadcastAll", 4},
                                     {"HostMachine", 5},
                                     {"SubMachine", 6}}};
    return info;
}

std::string enumMembers(const fsm::EnumInfo& e) {
    std::string out;
    for (const auto& [n, v] : e.members) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// ---- what the first look at the file finds: objects by path, their components and machines ----

struct VarDecl {
    std::string name;
    fsm::VarKind kind = fsm::VarKind::Float;
    fsm::VarKind elementKind = fsm::VarKind::Float;
    const fsm::EnumInfo* enumType = nullptr;
};

struct MachineDecl {
    std::string name;
    std::string label;  // "Player/Movement", "Player/Movement/Sub"
    std::vector<VarDecl> vars;
    std::vector<std::string> events;  // declared, or handled by a transition
    std::vector<std::unique_ptr<MachineDecl>> subs;
    bool knows(std::string_view e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    const VarDecl* var(std::string_view n) const {
        for (const VarDecl& v : vars)
            if (v.name == n) return &v;
        return nullptr;
    }
    MachineDecl* sub(std::string_view n) const {
        for (const auto& s : subs)
            if (s->name == n) return s.get();
        return nullptr;
    }
};

struct ObjDecl {
    std::string path;
    int count = 0;  // objects sharing the path
    std::vector<std::string> components;
    std::vector<std::unique_ptr<MachineDecl>> machines;
    MachineDecl* machine(std::string_view n) const {
        for (const auto& m : machines)
            if (m->name == n) return m.get();
        return nullptr;
    }
};

// What the build keeps per object, in the same depth-first order every pass walks.
struct BuiltObj {
    engine::SceneObject* object = nullptr;
    std::vector<engine::Component*> components;
    std::vector<fsm::StatecraftFSM*> hosts;
};

struct PendingWarning {
    std::string event;
    std::string machine;
    int line = 0, column = 0;
    std::string path;
};

}  // namespace

class Loader {
public:
    Loader(const fsm::TypeRegistry& registry, std::string file, const LoadLimits& limits,
           std::vector<Diagnostic>& out)
        : reg_(registry), file_(std::move(file)), limits_(limits), out_(out) {
        scratchWorld_.beginLoad();
        scratch_ = scratchWorld_.createObject("prototypes");
    }

    bool parse(std::string_view text);
    void check();
    void build(engine::World& world, LoadResult& result);
    bool hasErrors() const { return errors_ > 0; }
    const SceneSettings& sceneSettings() const { return settings_; }
    const std::string& sceneName() const { return name_; }

private:
    // ---- diagnostics ----
    bool full() const { return errors_ >= kMaxErrors; }
    void error(const Cur& c, std::string message, bool atKey = false) {
        if (building_) {
            message = "internal: the check missed this: " + message;
        }
        if (errors_ == kMaxErrors) return;
        out_.push_back(diagnostic(c, Diagnostic::Severity::Error, std::move(message), atKey));
        if (++errors_ == kMaxErrors) {
            Diagnostic stop = out_.back();
            stop.message = "too many errors; the rest of the file is not checked";
            out_.push_back(std::move(stop));
        }
    }
    void warning(const Cur& c, std::string message) {
        if (building_) return;
        out_.push_back(diagnostic(c, Diagnostic::Severity::Warning, std::move(message), false));
    }
    Diagnostic diagnostic(const Cur& c, Diagnostic::Severity severity, std::string message, bool atKey) const {
        Diagnostic d;
        d.severity = severity;
        d.file = file_;
        c.position(d.line, d.column, atKey);
        d.path = c.path();
        d.message = std::move(message);
        return d;
    }

    // Reports members that are not in `allowed`.
    void checkKeys(const Cur& c, std::initializer_list<const char*> allowed, const std::string& what) {
        forMembers(c, [&](const Cur& m) {
            for (const char* a : allowed)
                if (m.key == a) return;
            std::vector<std::string> names(allowed.begin(), allowed.end());
            std::string msg = "unknown member " + q(m.key) + " of " + what + didYouMean(fsm::nearestName(m.key, names));
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            error(m, msg + " (expected one of: " + list + ")", true);
        });
    }
    bool wantObject(const Cur& c, const std::string& what) {
        if (c->is_object()) return true;
        error(c, what + ": expected an object, got " + jsonKind(*c));
        return false;
    }
    bool wantArray(const Cur& c, const std::string& what) {
        if (c->is_array()) return true;
        error(c, what + ": expected an array, got " + jsonKind(*c));
        return false;
    }
    bool getString(const Cur& c, std::string& out, const std::string& what) {
        if (c->is_string()) {
            out = c->get<std::string>();
            return true;
        }
        error(c, what + ": expected a string, got " + jsonKind(*c));
        return false;
    }
    bool getBool(const Cur& c, bool& out, const std::string& what) {
        if (c->is_boolean()) {
            out = c->get<bool>();
            return true;
        }
        error(c, what + ": expected true or false, got " + jsonKind(*c));
        return false;
    }

    // ---- references ----
    bool resolveObject(const Cur& c, const std::string& path, engine::SceneObject*& out, const std::string& what);
    bool resolveComponent(const Cur& c, const std::string& path, const std::string& type, const std::string* machine,
                          engine::Component*& out, const std::string& what);
    bool resolveAsset(const Cur& c, const std::string& name, engine::Object*& out, const std::string& what);
    engine::Component* prototype(const fsm::TypeInfo& t);
    fsm::StatecraftFSM* prototypeHost();
    const fsm::EnumInfo* findEnum(std::string_view name);
    // The closest path among the siblings the path would have (a typo is usually in the last name).
    std::string nearestPath(const std::string& path) const {
        const std::size_t cut = path.rfind('/');
        const std::string_view parent = cut == std::string::npos ? std::string_view() : std::string_view(path).substr(0, cut + 1);
        std::vector<std::string> siblings;
        for (const std::string& p : objectPaths_) {
            if (p.size() <= parent.size() || p.compare(0, parent.size(), parent) != 0) continue;
            if (p.find('/', parent.size()) != std::string::npos) continue;
            siblings.push_back(p);
        }
        return fsm::nearestName(path, siblings);
    }

    // ---- values ----
    bool readValue(const Cur& c, fsm::VarKind kind, const fsm::EnumInfo* en, fsm::Value& out, const std::string& what);
    bool readEnum(const Cur& c, const fsm::EnumInfo* en, std::int32_t& out, const std::string& what);
    bool readArray(const Cur& c, fsm::VarKind element, std::vector<fsm::Value>& out, const std::string& what);
    void mention(const std::string& s) {
        if (!building_ && !s.empty()) mentioned_.insert(s);
    }

    // ---- fields ----
    class Applier;
    void applyFields(const Cur& fields, const std::string& owner, const MachineDecl* machine,
                     const std::function<void(fsm::FieldVisitor&)>& describe);

    // ---- scene parts ----
    void settings(const Cur& c, SceneSettings& s);
    void assets(const Cur& c);
    void indexObject(const Cur& c, const std::string& parentPath, bool root);
    void indexMachine(const Cur& c, MachineDecl& m);
    void objectPass1(const Cur& c, engine::SceneObject* parent, const std::string& parentPath, bool root);
    void objectPass2(const Cur& c, const std::string& parentPath);
    void objectPass3(const Cur& c, const std::string& parentPath);
    void component(const Cur& c, const std::string& objectPath, engine::Component* built);
    const fsm::TypeInfo* namedType(const Cur& c, fsm::TypeKind kind, const std::string& where, std::string& type);
    void machine(const Cur& c, MachineDecl& decl, fsm::StateMachine* m);
    void script(const Cur& c, Script* out);
    bool resolveMachine(const Cur& step, MachineDecl*& decl, fsm::StatecraftFSM*& host,
                        std::vector<std::string>& subs);

    const fsm::TypeRegistry& reg_;
    std::string file_;
    LoadLimits limits_;
    std::vector<Diagnostic>& out_;
    std::size_t errors_ = 0;
    bool building_ = false;

    std::string text_;
    json doc_;
    JsonPos pos_;
    SceneSettings settings_;
    std::vector<std::pair<int, std::string>> layers_;
    std::string name_;

    // check
    std::unordered_map<std::string, ObjDecl> objects_;  // by path: the first object there
    std::vector<std::unique_ptr<ObjDecl>> laterAtSamePath_;
    std::vector<ObjDecl*> declOrder_;  // every object, depth first
    std::size_t declCursor_ = 0;
    std::vector<std::string> objectPaths_;
    std::vector<std::unique_ptr<engine::Asset>> assets_;
    std::unordered_map<std::string, engine::Asset*> assetByName_;
    std::unordered_set<std::string> mentioned_;
    std::vector<PendingWarning> handled_;
    engine::World scratchWorld_;
    engine::SceneObject* scratch_ = nullptr;
    std::unordered_map<std::string, engine::Component*> prototypes_;
    fsm::StatecraftFSM* prototypeHost_ = nullptr;
    bool enumsCollected_ = false;
    std::map<std::string, const fsm::EnumInfo*, std::less<>> enums_;

    // build
    engine::World* world_ = nullptr;
    std::vector<BuiltObj> built_;
    std::unordered_map<std::string, std::size_t> builtByPath_;
    std::size_t cursor_ = 0;
};

// ---------------------------------------------------------------------------------------------
// parsing

namespace {
// The JSON pointer of a node of the position tree (found by a walk; only for rare diagnostics).
bool findPath(const JsonPos& n, const JsonPos* target, bool isObject, std::string& out) {
    for (std::size_t i = 0; i < n.kids.size(); ++i) {
        const JsonPos& k = n.kids[i];
        std::string seg = isObject ? k.key : std::to_string(i);
        std::string esc;
        for (char ch : seg) esc += ch == '~' ? "~0" : ch == '/' ? "~1" : std::string(1, ch);
        if (&k == target) {
            out = "/" + esc;
            return true;
        }
        std::string rest;
        if (findPath(k, target, !k.kids.empty() && k.kids.front().keyLine > 0, rest)) {
            out = "/" + esc + rest;
            return true;
        }
    }
    return false;
}
std::string pointerTo(const JsonPos& root, const JsonPos* target) {
    std::string out;
    findPath(root, target, !root.kids.empty() && root.kids.front().keyLine > 0, out);
    return out;
}
}  // namespace

bool Loader::parse(std::string_view text) {
    Cur root;
    if (text.size() > limits_.maxBytes) {
        error(root, "the file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                        std::to_string(limits_.maxBytes) + " bytes");
        return false;
    }
    // The parser takes a NUL byte for the end of the input and would ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        Diagnostic d;
        d.file = file_;
        lineColumn(text, nul, d.line, d.column);
        d.message = "invalid JSON: a NUL byte; expected text";
        out_.push_back(std::move(d));
        ++errors_;
        return false;
    }
    const int maxDepth = limits_.maxDepth;
    struct TooDeep {};
    try {
        doc_ = json::parse(
            text.begin(), text.end(),
            [maxDepth](int depth, json::parse_event_t event, json&) {
                if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                    depth >= maxDepth)
                    throw TooDeep{};
                return true;
            },
            true, true);
    } catch (const TooDeep&) {
        const std::size_t at = findTooDeep(text, maxDepth);
        Diagnostic d;
        d.file = file_;
        lineColumn(text, at == std::string_view::npos ? 0 : at, d.line, d.column);
        d.message = "nesting deeper than " + std::to_string(maxDepth) + " levels";
        out_.push_back(std::move(d));
        ++errors_;
        return false;
    } catch (const json::parse_error& e) {
        Diagnostic d;
        d.file = file_;
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        lineColumn(text, at, d.line, d.column);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        d.message = "invalid JSON: " + what;
        out_.push_back(std::move(d));
        ++errors_;
        return false;
    } catch (const json::exception& e) {
        // A number too large for any number type: the message quotes it, which locates it.
        Diagnostic d;
        d.file = file_;
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        std::size_t at = 0;
        if (auto open = what.find('\''); open != std::string::npos) {
            const auto end = what.find('\'', open + 1);
            const std::string token = what.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
            if (!token.empty())
                if (auto found = text.find(token); found != std::string_view::npos) at = found;
        }
        lineColumn(text, at, d.line, d.column);
        d.message = "invalid JSON: " + what + "; expected a number that fits a double";
        out_.push_back(std::move(d));
        ++errors_;
        return false;
    }
    std::vector<const JsonPos*> dups;
    pos_ = scanPositions(text, &dups);
    for (const JsonPos* p : dups) {
        Diagnostic d;
        d.path = pointerTo(pos_, p);
        d.file = file_;
        d.line = p->keyLine;
        d.column = p->keyColumn;
        d.message = "the key " + q(p->key) + " appears twice in one object; expected each key once";
        out_.push_back(std::move(d));
        ++errors_;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// references

engine::Component* Loader::prototype(const fsm::TypeInfo& t) {
    auto it = prototypes_.find(t.name);
    if (it != prototypes_.end()) return it->second;
    engine::Component* c = t.addTo ? t.addTo(*scratch_) : nullptr;
    prototypes_[t.name] = c;
    return c;
}

fsm::StatecraftFSM* Loader::prototypeHost() {
    if (!prototypeHost_) prototypeHost_ = scratch_->addComponent<fsm::StatecraftFSM>(scratchWorld_, "prototype");
    return prototypeHost_;
}

const fsm::EnumInfo* Loader::findEnum(std::string_view name) {
    if (!enumsCollected_) {
        enumsCollected_ = true;
        struct Collect : fsm::FieldVisitor {
            std::map<std::string, const fsm::EnumInfo*, std::less<>>* out;
            void field(std::string_view, fsm::FieldRef ref, const fsm::FieldMeta&) override {
                if (auto* e = std::get_if<fsm::EnumField>(&ref)) (*out)[e->info->name] = e->info;
                if (auto* v = std::get_if<fsm::EnumVar*>(&ref); v && (*v)->enumType)
                    (*out)[(*v)->enumType->name] = (*v)->enumType;
            }
        } collect;
        collect.out = &enums_;
        enums_[eventTargetEnum().name] = &eventTargetEnum();
        for (const fsm::TypeInfo& t : reg_.types()) {
            if (t.kind == fsm::TypeKind::Action) {
                if (auto a = reg_.createAction(t.name)) a->describe(collect);
            } else if (engine::Component* c = prototype(t); c && t.describe) {
                t.describe(*c, collect);
            }
        }
    }
    auto it = enums_.find(name);
    return it == enums_.end() ? nullptr : it->second;
}

bool Loader::resolveObject(const Cur& c, const std::string& path, engine::SceneObject*& out, const std::string& what) {
    out = nullptr;
    if (building_) {
        auto it = builtByPath_.find(path);
        if (it != builtByPath_.end()) out = built_[it->second].object;
        return out != nullptr;
    }
    auto it = objects_.find(path);
    if (it == objects_.end()) {
        error(c, what + ": no object at path " + q(path) + "; expected an absolute path such as \"Parent/Child\"" +
                     didYouMean(nearestPath(path)));
        return false;
    }
    if (it->second.count > 1) {
        error(c, what + ": the path " + q(path) + " names " + std::to_string(it->second.count) +
                     " objects; expected a path that names one object (give siblings distinct names)");
        return false;
    }
    return true;
}

bool Loader::resolveComponent(const Cur& c, const std::string& path, const std::string& type,
                              const std::string* machineName, engine::Component*& out, const std::string& what) {
    out = nullptr;
    engine::SceneObject* o = nullptr;
    if (!resolveObject(c, path, o, what)) return false;
    if (building_) {
        const BuiltObj& b = built_[builtByPath_[path]];
        if (machineName) {
            for (fsm::StatecraftFSM* h : b.hosts)
                if (h->machine().name() == *machineName) out = h;
        } else {
            for (engine::Component* comp : b.components)
                if (comp->typeName() == type) {
                    out = comp;
                    break;
                }
            if (!out && type == fsm::StatecraftFSM::kTypeName && !b.hosts.empty()) out = b.hosts.front();
        }
        return out != nullptr;
    }
    const ObjDecl& d = objects_.at(path);
    if (machineName) {
        if (!d.machine(*machineName)) {
            std::vector<std::string> names;
            for (const auto& m : d.machines) names.push_back(m->name);
            error(c, what + ": object " + q(path) + " has no machine " + q(*machineName) +
                         didYouMean(fsm::nearestName(*machineName, names)));
            return false;
        }
        return true;
    }
    if (type == fsm::StatecraftFSM::kTypeName && !d.machines.empty()) return true;
    if (std::find(d.components.begin(), d.components.end(), type) != d.components.end()) return true;
    const fsm::TypeInfo* t = reg_.find(type);
    if (!t || t->kind != fsm::TypeKind::Component) {
        error(c, what + ": unknown component type " + q(type) + didYouMean(reg_.nearest(type, fsm::TypeKind::Component)));
        return false;
    }
    error(c, what + ": object " + q(path) + " has no component " + type);
    return false;
}

bool Loader::resolveAsset(const Cur& c, const std::string& name, engine::Object*& out, const std::string& what) {
    auto it = assetByName_.find(name);
    if (it == assetByName_.end()) {
        std::vector<std::string> names;
        for (const auto& a : assets_) names.push_back(a->name());
        error(c, what + ": no asset named " + q(name) + "; expected the name of an entry under \"assets\"" +
                     didYouMean(fsm::nearestName(name, names)));
        out = nullptr;
        return false;
    }
    out = it->second;
    return true;
}

// ---------------------------------------------------------------------------------------------
// values

bool Loader::readEnum(const Cur& c, const fsm::EnumInfo* en, std::int32_t& out, const std::string& what) {
    if (c->is_string()) {
        const std::string s = c->get<std::string>();
        if (!en) {
            error(c, what + ": a member name needs a known enum; expected an integer");
            return false;
        }
        if (en->valueOf(s, out)) return true;
        std::vector<std::string> names;
        for (const auto& [n, v] : en->members) names.push_back(n);
        error(c, what + ": " + q(s) + " is not a member of " + en->name + "; expected one of: " + enumMembers(*en) +
                     didYouMean(fsm::nearestName(s, names)));
        return false;
    }
    if (toInt32(*c, out)) {
        if (!en || en->memberName(out)) return true;
        error(c, what + ": " + std::to_string(out) + " is not a value of " + en->name + "; expected one of: " +
                     enumMembers(*en));
        return false;
    }
    error(c, what + ": expected " + (en ? std::string("a member of ") + en->name + " (" + enumMembers(*en) + ")"
                                        : std::string("an integer")) +
                 ", got " + jsonKind(*c));
    return false;
}

bool Loader::readValue(const Cur& c, fsm::VarKind kind, const fsm::EnumInfo* en, fsm::Value& out,
                       const std::string& what) {
    using K = fsm::VarKind;
    const json& j = *c;
    auto bad = [&] {
        error(c, what + ": expected " + expectation(kind) + ", got " + jsonKind(j));
        return false;
    };
    switch (kind) {
        case K::Float: {
            float f;
            if (!toFloat(j, f)) {
                if (j.is_number()) {
                    error(c, what + ": the number is out of the range of a float");
                    return false;
                }
                return bad();
            }
            out = f;
            return true;
        }
        case K::Int: {
            std::int32_t i;
            if (!toInt32(j, i)) {
                if (j.is_number_integer() || j.is_number_unsigned()) {
                    error(c, what + ": the integer is out of the range of a 32-bit int");
                    return false;
                }
                return bad();
            }
            out = i;
            return true;
        }
        case K::Bool:
            if (!j.is_boolean()) return bad();
            out = j.get<bool>();
            return true;
        case K::String:
            if (!j.is_string()) return bad();
            out = j.get<std::string>();
            mention(std::get<std::string>(out));
            return true;
        case K::Vector2: {
            float v[2];
            if (!floats(j, 2, v)) return bad();
            out = fsm::Vec2(v[0], v[1]);
            return true;
        }
        case K::Vector3: {
            float v[3];
            if (!floats(j, 3, v)) return bad();
            out = fsm::Vec3(v[0], v[1], v[2]);
            return true;
        }
        case K::Color: {
            float v[4] = {0, 0, 0, 1};
            if (!floats(j, 4, v) && !floats(j, 3, v)) return bad();
            out = fsm::Color{v[0], v[1], v[2], v[3]};
            return true;
        }
        case K::Rect: {
            float v[4];
            if (!floats(j, 4, v)) return bad();
            out = fsm::Rect{v[0], v[1], v[2], v[3]};
            return true;
        }
        case K::Quaternion: {
            float v[4];
            if (!floats(j, 4, v)) return bad();
            out = fsm::Quat(v[3], v[0], v[1], v[2]);
            return true;
        }
        case K::Object: {
            if (j.is_null()) {
                out = fsm::ObjectRef();
                return true;
            }
            if (!j.is_string()) return bad();
            engine::SceneObject* o = nullptr;
            if (!resolveObject(c, j.get<std::string>(), o, what)) return false;
            out = fsm::ObjectRef(o);
            return true;
        }
        case K::Asset: {
            if (j.is_null()) {
                out = fsm::AssetRef();
                return true;
            }
            if (j.is_string()) {
                engine::Object* a = nullptr;
                if (!resolveAsset(c, j.get<std::string>(), a, what)) return false;
                out = fsm::AssetRef(a);
                return true;
            }
            if (j.is_object() && j.contains("object")) {
                checkKeys(c, {"object", "component", "machine"}, what);
                std::string path, type = fsm::StatecraftFSM::kTypeName, machineName;
                if (!getString(c["object"], path, what + ": \"object\"")) return false;
                const Cur cc = c["component"];
                const Cur mc = c["machine"];
                if (cc && !getString(cc, type, what + ": \"component\"")) return false;
                if (mc && !getString(mc, machineName, what + ": \"machine\"")) return false;
                if (!cc && !mc) {
                    error(c, what + ": expected \"component\" (a component type) or \"machine\" (a machine name)");
                    return false;
                }
                engine::Component* comp = nullptr;
                if (!resolveComponent(c, path, type, mc ? &machineName : nullptr, comp, what)) return false;
                out = fsm::AssetRef(comp);
                return true;
            }
            return bad();
        }
        case K::Enum: {
            std::int32_t i;
            if (!readEnum(c, en, i, what)) return false;
            out = i;
            return true;
        }
        case K::Array: return bad();
    }
    return bad();
}

bool Loader::readArray(const Cur& c, fsm::VarKind element, std::vector<fsm::Value>& out, const std::string& what) {
    if (!c->is_array()) {
        error(c, what + ": expected a list of " + fsm::varKindName(element) + " values, got " + jsonKind(*c));
        return false;
    }
    bool ok = true;
    out.clear();
    for (std::size_t i = 0; i < c.size(); ++i) {
        fsm::Value v;
        if (readValue(c.at(i), element, nullptr, v, what + " element " + std::to_string(i))) out.push_back(std::move(v));
        else ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// fields through the field descriptions

class Loader::Applier : public fsm::FieldVisitor {
public:
    Applier(Loader& l, const Cur& fields, std::string owner, const MachineDecl* machine)
        : l_(l), fields_(fields), owner_(std::move(owner)), machine_(machine) {}

    std::vector<std::string> declared;

    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        declared.emplace_back(name);
        const Cur c = fields_[name];
        if (!c) return;
        what_ = "field " + q(name) + " of " + owner_;
        meta_ = meta;
        kindName_ = fsm::fieldKindName(ref);
        std::visit([&](auto r) { put(c, r); }, ref);
    }

private:
    bool bad(const Cur& c, const std::string& expected) {
        l_.error(c, what_ + " is " + kindName_ + ": expected " + expected + ", got " + jsonKind(*c));
        return false;
    }

    void put(const Cur& c, bool* p) {
        if (c->is_boolean()) *p = c->get<bool>();
        else bad(c, "true or false");
    }
    void put(const Cur& c, std::int32_t* p) {
        fsm::Value v;
        if (l_.readValue(c, fsm::VarKind::Int, nullptr, v, what_)) *p = std::get<std::int32_t>(v);
    }
    void put(const Cur& c, float* p) {
        fsm::Value v;
        if (l_.readValue(c, fsm::VarKind::Float, nullptr, v, what_)) *p = std::get<float>(v);
    }
    void put(const Cur& c, std::string* p) {
        if (!c->is_string()) {
            bad(c, "a string");
            return;
        }
        *p = c->get<std::string>();
        l_.mention(*p);
    }
    void put(const Cur& c, fsm::EnumField e) {
        std::int32_t v;
        if (l_.readEnum(c, e.info, v, what_)) e.set(e.target, v);
    }
    void put(const Cur& c, engine::Vec2* p) {
        fsm::Value v;
        if (l_.readValue(c, fsm::VarKind::Vector2, nullptr, v, what_)) *p = std::get<fsm::Vec2>(v);
    }
    void put(const Cur& c, engine::Vec3* p) {
        fsm::Value v;
        if (l_.readValue(c, fsm::VarKind::Vector3, nullptr, v, what_)) *p = std::get<fsm::Vec3>(v);
    }
    void put(const Cur& c, engine::Color* p) {
        fsm::Value v;
        if (l_.readValue(c, fsm::VarKind::Color, nullptr, v, what_)) *p = std::get<fsm::Color>(v);
    }

    // {"var": name}: checks the name against the machine's variables; false when it is not that form.
    bool variableForm(const Cur& c, std::string& name, std::optional<fsm::VarKind> kind, bool& ok) {
        if (!c->is_object() || !c->contains("var")) return false;
        l_.checkKeys(c, {"var"}, what_);
        const Cur v = c["var"];
        ok = false;
        if (!v->is_string()) {
            l_.error(v, what_ + ": \"var\" expected a variable name (a string), got " + jsonKind(*v));
            return true;
        }
        name = v->get<std::string>();
        if (name.empty() || l_.building_) {
            ok = true;
            return true;
        }
        if (!machine_) {
            l_.error(v, what_ + " names the variable " + q(name) +
                            ", but only fields of actions in a machine can name variables; expected an inline value");
            return true;
        }
        const VarDecl* d = machine_->var(name);
        if (!d) {
            std::vector<std::string> names;
            for (const VarDecl& x : machine_->vars) names.push_back(x.name);
            l_.error(v, what_ + " names the variable " + q(name) + ", but machine " + q(machine_->label) +
                            " has no such variable" + didYouMean(fsm::nearestName(name, names)));
            return true;
        }
        if (kind && d->kind != *kind) {
            l_.error(v, what_ + " names the variable " + q(name) + ", which is " + fsm::varKindName(d->kind) +
                            "; expected a " + fsm::varKindName(*kind) + " variable");
            return true;
        }
        ok = true;
        return true;
    }

    bool inlineAllowed(const Cur& c) {
        if (!meta_.mustNameVariable) return true;
        l_.error(c, what_ + " must name a variable; expected { \"var\": \"name\" }, got " + jsonKind(*c));
        return false;
    }

    template <class T, fsm::VarKind K>
    void put(const Cur& c, fsm::Var<T, K>* h) {
        std::string name;
        bool ok = false;
        if (variableForm(c, name, K, ok)) {
            if (ok) *h = fsm::Var<T, K>::named(name);
            return;
        }
        if (!inlineAllowed(c)) return;
        fsm::Value v;
        if (l_.readValue(c, K, nullptr, v, what_)) *h = fsm::Var<T, K>(std::get<T>(v));
    }
    void put(const Cur& c, fsm::EnumVar* h) {
        const fsm::EnumInfo* en = h->enumType;
        std::string name;
        bool ok = false;
        if (variableForm(c, name, fsm::VarKind::Enum, ok)) {
            if (ok) *h = fsm::EnumVar(fsm::EnumVar::Var::named(name));
            h->enumType = en;
            return;
        }
        if (!inlineAllowed(c)) return;
        std::int32_t v;
        if (l_.readEnum(c, en, v, what_)) *h = fsm::EnumVar(v);
        h->enumType = en;
    }
    void put(const Cur& c, fsm::ArrayVar* h) {
        std::string name;
        bool ok = false;
        if (variableForm(c, name, fsm::VarKind::Array, ok)) {
            if (ok) *h = fsm::ArrayVar::named(name);
            return;
        }
        bad(c, "{ \"var\": \"name\" } naming an array variable");
    }
    void put(const Cur& c, fsm::AnyVar* h) {
        std::string name;
        bool ok = false;
        if (variableForm(c, name, std::nullopt, ok)) {
            if (ok) *h = fsm::AnyVar::named(name);
            return;
        }
        bad(c, "{ \"var\": \"name\" } naming a variable");
    }
    void put(const Cur& c, fsm::EventRef* e) {
        if (c->is_null()) {
            *e = fsm::EventRef();
        } else if (c->is_string()) {
            *e = fsm::EventRef(c->get<std::string>());
            l_.mention(e->name());
        } else {
            bad(c, "an event name or null");
        }
    }
    void putOwner(const Cur& c, fsm::OwnerTarget* t) {
        if (c->is_string() && c->get<std::string>() == "owner") {
            *t = fsm::OwnerTarget{};
            return;
        }
        if (c->is_object() && c->contains("var")) {  // shorthand for { "object": { "var": name } }
            t->option = fsm::OwnerTarget::SpecifyObject;
            const fsm::FieldMeta saved = meta_;
            meta_ = {};
            put(c, &t->gameObject);
            meta_ = saved;
            return;
        }
        if (c->is_object() && c->contains("object")) {
            l_.checkKeys(c, {"object"}, what_);
            t->option = fsm::OwnerTarget::SpecifyObject;
            const fsm::FieldMeta saved = meta_;
            meta_ = {};
            put(c["object"], &t->gameObject);
            meta_ = saved;
            return;
        }
        bad(c, "\"owner\", { \"object\": path, null or { \"var\": name } } or { \"var\": name }");
    }
    void put(const Cur& c, fsm::OwnerTarget* t) { putOwner(c, t); }
    void put(const Cur& c, fsm::EventTargetSpec* s) {
        if (!c->is_object()) {
            bad(c, "{ \"target\": ..., \"excludeSelf\": ..., \"gameObject\": ..., \"fsmName\": ..., \"sendToChildren\": ..., "
                   "\"fsmComponent\": ... }");
            return;
        }
        l_.checkKeys(c, {"target", "excludeSelf", "gameObject", "fsmName", "sendToChildren", "fsmComponent"}, what_);
        const fsm::FieldMeta saved = meta_;
        meta_ = {};
        if (const Cur t = c["target"]) {
            std::int32_t v;
            if (l_.readEnum(t, &eventTargetEnum(), v, what_ + " target")) s->target = static_cast<fsm::EventTargetKind>(v);
        }
        if (const Cur x = c["excludeSelf"]) put(x, &s->excludeSelf);
        if (const Cur x = c["gameObject"]) putOwner(x, &s->gameObject);
        if (const Cur x = c["fsmName"]) put(x, &s->fsmName);
        if (const Cur x = c["sendToChildren"]) put(x, &s->sendToChildren);
        if (const Cur x = c["fsmComponent"]) put(x, &s->fsmComponent);
        meta_ = saved;
    }
    template <class T>
    void put(const Cur& c, std::vector<T>* list) {
        if (!c->is_array()) {
            bad(c, "a list");
            return;
        }
        list->assign(c.size(), T{});
        for (std::size_t i = 0; i < c.size(); ++i) put(c.at(i), &(*list)[i]);
    }
    void put(const Cur& c, engine::Ref<engine::SceneObject>* r) {
        if (c->is_null()) {
            *r = nullptr;
            return;
        }
        if (!c->is_string()) {
            bad(c, "an object path or null");
            return;
        }
        engine::SceneObject* o = nullptr;
        if (l_.resolveObject(c, c->get<std::string>(), o, what_)) *r = o;
    }
    void put(const Cur& c, fsm::ObjectRefField f) {
        if (c->is_null()) {
            f.assign(f.target, nullptr);
            return;
        }
        if (!c->is_string()) {
            bad(c, f.isComponent ? "the path of an object that has the component, or null" : "an asset name or null");
            return;
        }
        const std::string s = c->get<std::string>();
        if (f.isComponent) {
            engine::SceneObject* o = nullptr;
            if (!l_.resolveObject(c, s, o, what_)) return;
            if (l_.building_) {
                const BuiltObj& b = l_.built_[l_.builtByPath_[s]];
                for (engine::Component* comp : b.components)
                    if (f.assign(f.target, comp)) return;
                for (engine::Component* comp : b.hosts)
                    if (f.assign(f.target, comp)) return;
                l_.error(c, what_ + ": object " + q(s) + " has no component " + f.typeName);
                return;
            }
            const ObjDecl& d = l_.objects_.at(s);
            bool fits = false;
            for (const std::string& type : d.components) {
                const fsm::TypeInfo* t = l_.reg_.find(type);
                engine::Component* proto = t && t->kind == fsm::TypeKind::Component ? l_.prototype(*t) : nullptr;
                if (proto && f.assign(f.target, proto)) {
                    fits = true;
                    break;
                }
            }
            if (!fits && !d.machines.empty() && f.assign(f.target, l_.prototypeHost())) fits = true;
            f.assign(f.target, nullptr);
            if (!fits) l_.error(c, what_ + ": object " + q(s) + " has no component " + f.typeName);
            return;
        }
        engine::Object* a = nullptr;
        if (!l_.resolveAsset(c, s, a, what_)) return;
        if (!f.assign(f.target, a)) {
            const auto* asset = dynamic_cast<engine::Asset*>(a);
            l_.error(c, what_ + ": asset " + q(s) + " is " + (asset ? asset->assetType() : "something else") +
                            "; expected " + f.typeName);
        }
    }
    // A field kind this loader does not know yet.
    template <class T>
    void put(const Cur& c, T) {
        l_.error(c, what_ + ": fields of kind " + kindName_ + " cannot be set from a scene file yet");
    }

    Loader& l_;
    const Cur& fields_;
    std::string owner_;
    const MachineDecl* machine_;
    std::string what_;
    std::string kindName_;
    fsm::FieldMeta meta_;
};

void Loader::applyFields(const Cur& fields, const std::string& owner, const MachineDecl* machine,
                         const std::function<void(fsm::FieldVisitor&)>& describe) {
    if (fields && !wantObject(fields, "\"fields\" of " + owner)) return;
    Applier a(*this, fields, owner, machine);
    describe(a);
    if (building_ || !fields) return;
    forMembers(fields, [&](const Cur& m) {
        if (std::find(a.declared.begin(), a.declared.end(), m.key) != a.declared.end()) return;
        std::string list;
        for (const std::string& n : a.declared) list += (list.empty() ? "" : ", ") + n;
        error(m,
              "unknown field " + q(m.key) + " of " + owner + didYouMean(fsm::nearestName(m.key, a.declared)) +
                  (list.empty() ? " (it has no fields)" : " (fields: " + list + ")"),
              true);
    });
}

// ---------------------------------------------------------------------------------------------
// scene parts

void Loader::settings(const Cur& c, SceneSettings& s) {
    if (!wantObject(c, "\"settings\"")) return;
    checkKeys(c, {"fixedDeltaTime", "timeScale", "seed", "layers"}, "\"settings\"");
    if (const Cur x = c["fixedDeltaTime"]) {
        if (!toFloat(*x, s.fixedDeltaTime) || s.fixedDeltaTime <= 0)
            error(x, "settings fixedDeltaTime: expected a number of seconds greater than 0, got " + std::string(jsonKind(*x)));
    }
    if (const Cur x = c["timeScale"]) {
        if (!toFloat(*x, s.timeScale) || s.timeScale < 0)
            error(x, "settings timeScale: expected a number of 0 or more, got " + std::string(jsonKind(*x)));
    }
    if (const Cur x = c["seed"]) {
        if (x->is_number_unsigned() && x->get<std::uint64_t>() <= 0xFFFFFFFFull)
            s.seed = static_cast<std::uint32_t>(x->get<std::uint64_t>());
        else if (x->is_number_integer() && x->get<std::int64_t>() >= 0 && x->get<std::int64_t>() <= 0xFFFFFFFFll)
            s.seed = static_cast<std::uint32_t>(x->get<std::int64_t>());
        else
            error(x, "settings seed: expected an integer from 0 to 4294967295, got " + std::string(jsonKind(*x)));
    }
    if (const Cur x = c["layers"]) {
        if (!wantObject(x, "settings layers")) return;
        layers_.clear();
        forMembers(x, [&](const Cur& m) {
            int index = -1;
            if (!m.key.empty() && m.key.size() <= 2 && std::all_of(m.key.begin(), m.key.end(), ::isdigit))
                index = std::stoi(m.key);
            if (index < 0 || index > 31) {
                error(m, "layer " + q(m.key) + ": expected a layer number from 0 to 31 as the key", true);
                return;
            }
            std::string n;
            if (getString(m, n, "layer " + m.key)) layers_.emplace_back(index, n);
        });
        s.layers = layers_;
    }
}

// An asset entry's members as its kind's reader sees them.
class EntryInput : public AssetInput {
public:
    EntryInput(const Cur& c, std::string name, std::function<void(const Cur&, std::string)> err)
        : c_(c), name_(std::move(name)), err_(std::move(err)) {}
    const std::string& name() const override { return name_; }
    const json* member(std::string_view key) const override {
        const auto it = c_->find(std::string(key));
        return it == c_->end() ? nullptr : &*it;
    }
    void error(std::string_view key, std::string message, long index) override {
        if (key.empty()) {
            err_(c_, std::move(message));
            return;
        }
        const Cur m = c_[key];
        if (index >= 0) err_(m.at(static_cast<std::size_t>(index)), std::move(message));
        else err_(m, std::move(message));
    }

private:
    const Cur& c_;
    std::string name_;
    std::function<void(const Cur&, std::string)> err_;
};

void Loader::assets(const Cur& c) {
    if (!wantArray(c, "\"assets\"")) return;
    std::vector<std::string> typeNames;
    for (const AssetType& t : assetTypes()) typeNames.emplace_back(t.name);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Cur a = c.at(i);
        if (!wantObject(a, "asset")) continue;
        std::string name, type;
        const Cur nc = a["name"], tc = a["type"];
        if (!nc) {
            error(a, "asset: expected a \"name\"");
            continue;
        }
        if (!getString(nc, name, "asset name")) continue;
        if (!tc) {
            error(a, "asset " + q(name) + ": expected a \"type\" (" + [&] {
                std::string l;
                for (auto& n : typeNames) l += (l.empty() ? "" : ", ") + n;
                return l;
            }() + ")");
            continue;
        }
        if (!getString(tc, type, "asset type")) continue;
        const AssetType* t = findAssetType(type);
        if (!t) {
            error(tc, "unknown asset type " + q(type) + didYouMean(fsm::nearestName(type, typeNames)));
            continue;
        }
        if (assetByName_.count(name)) {
            error(nc, "a second asset named " + q(name) + "; expected asset names to be unique");
            continue;
        }
        forMembers(a, [&](const Cur& m) {
            if (m.key == "name" || m.key == "type") return;
            for (const char* k : t->members)
                if (m.key == k) return;
            std::vector<std::string> names(t->members.begin(), t->members.end());
            error(m, "unknown member " + q(m.key) + " of a " + type + " asset" + didYouMean(fsm::nearestName(m.key, names)),
                  true);
        });
        EntryInput in(a, name, [this, &type, &name](const Cur& at, std::string msg) {
            error(at, type + " asset " + q(name) + ": " + msg);
        });
        const std::size_t before = errors_;
        std::unique_ptr<engine::Asset> made = t->read(in);
        if (!made) {
            if (errors_ == before) error(a, type + " asset " + q(name) + " could not be read");
            continue;
        }
        assetByName_[name] = made.get();
        assets_.push_back(std::move(made));
    }
}

void Loader::indexMachine(const Cur& c, MachineDecl& m) {
    const Cur vars = c["variables"];
    for (std::size_t i = 0; i < vars.size() && vars->is_array(); ++i) {
        const Cur v = vars.at(i);
        if (!v->is_object()) continue;
        const Cur n = v["name"], t = v["type"];
        if (!n || !t || !n->is_string() || !t->is_string()) continue;
        auto kind = fsm::varKindFromName(t->get<std::string>());
        if (!kind || m.var(n->get<std::string>())) continue;
        VarDecl d;
        d.name = n->get<std::string>();
        d.kind = *kind;
        if (const Cur e = v["elementType"]; e && e->is_string())
            if (auto ek = fsm::varKindFromName(e->get<std::string>())) d.elementKind = *ek;
        if (const Cur e = v["enum"]; e && e->is_string()) d.enumType = findEnum(e->get<std::string>());
        m.vars.push_back(d);
    }
    auto known = [&m](const std::string& e) {
        if (!m.knows(e)) m.events.push_back(e);
    };
    const Cur evs = c["events"];
    for (std::size_t i = 0; i < evs.size() && evs->is_array(); ++i) {
        const Cur e = evs.at(i);
        if (e->is_string()) known(e->get<std::string>());
        else if (const Cur n = e["name"]; n && n->is_string()) known(n->get<std::string>());
    }
    auto handled = [&](const Cur& tr) {
        if (tr && tr->is_object())
            for (const auto& [k, v] : tr->items()) known(k);
    };
    const Cur sts = c["states"];
    for (std::size_t i = 0; i < sts.size() && sts->is_array(); ++i) handled(sts.at(i)["transitions"]);
    handled(c["globalTransitions"]);
    const Cur subs = c["subMachines"];
    for (std::size_t i = 0; i < subs.size() && subs->is_array(); ++i) {
        const Cur s = subs.at(i);
        if (!s->is_object()) continue;
        auto sub = std::make_unique<MachineDecl>();
        sub->name = "FSM";
        if (const Cur n = s["name"]; n && n->is_string()) sub->name = n->get<std::string>();
        sub->label = m.label + "/" + sub->name;
        indexMachine(s, *sub);
        m.subs.push_back(std::move(sub));
    }
}

void Loader::indexObject(const Cur& c, const std::string& parentPath, bool root) {
    if (!wantObject(c, "object")) return;
    checkKeys(c,
              {"name", "tag", "layer", "active", "position", "rotation", "scale", "surviveSceneLoad", "components",
               "machines", "children"},
              "an object");
    std::string name;
    const Cur nc = c["name"];
    if (!nc) {
        error(c, "object: expected a \"name\"");
        return;
    }
    if (!getString(nc, name, "object name")) return;
    if (name.empty() || name.find('/') != std::string::npos) {
        error(nc, "object name " + q(name) + ": expected a non-empty name without '/' (paths use it)");
        return;
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ObjDecl& first = objects_[path];
    if (++first.count == 2)
        warning(nc, "a second object at path " + q(path) + "; references by this path are refused as ambiguous");
    if (first.count == 1) {
        first.path = path;
        objectPaths_.push_back(path);
    } else {
        laterAtSamePath_.push_back(std::make_unique<ObjDecl>());
        laterAtSamePath_.back()->path = path;
    }
    ObjDecl& d = first.count == 1 ? first : *laterAtSamePath_.back();
    declOrder_.push_back(&d);
    if (const Cur s = c["surviveSceneLoad"]; s && !root)
        error(s, "object " + q(path) + ": only root objects can survive a scene load; expected it on a root object");
    if (const Cur comps = c["components"]; comps && wantArray(comps, "\"components\"")) {
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const Cur comp = comps.at(i);
            const Cur t = comp["type"];
            if (t && t->is_string()) {
                d.components.push_back(t->get<std::string>());
                if (&d != &first) first.components.push_back(t->get<std::string>());
            }
        }
    }
    if (const Cur ms = c["machines"]; ms && wantArray(ms, "\"machines\"")) {
        for (std::size_t i = 0; i < ms.size(); ++i) {
            const Cur m = ms.at(i);
            if (!m->is_object()) continue;
            auto decl = std::make_unique<MachineDecl>();
            decl->name = "FSM";
            if (const Cur n = m["name"]; n && n->is_string()) decl->name = n->get<std::string>();
            if (d.machine(decl->name)) {
                error(m["name"] ? m["name"] : m, "a second machine named " + q(decl->name) + " on object " +
                                                     q(path) + "; expected machine names unique on an object");
                continue;
            }
            decl->label = path + "/" + decl->name;
            indexMachine(m, *decl);
            d.machines.push_back(std::move(decl));
        }
    }
    if (const Cur ch = c["children"]; ch && wantArray(ch, "\"children\""))
        for (std::size_t i = 0; i < ch.size(); ++i) indexObject(ch.at(i), path, false);
}

// Pass 1: the object itself (check: its own members; build: created with its transform).
void Loader::objectPass1(const Cur& c, engine::SceneObject* parent, const std::string& parentPath, bool root) {
    if (!c->is_object()) return;
    const Cur nc = c["name"];
    if (!nc || !nc->is_string()) return;
    const std::string name = nc->get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos) return;
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    std::string tag = "Untagged";
    int layer = 0;
    bool active = true, survive = false;
    fsm::Vec3 position(0.0f), scale(1.0f);
    fsm::Quat rotation = engine::identityQuat();
    if (const Cur x = c["tag"]) getString(x, tag, "object tag");
    if (const Cur x = c["layer"]) {
        std::int32_t v;
        if (x->is_string()) {
            const std::string n = x->get<std::string>();
            auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& l) { return l.second == n; });
            if (it != layers_.end()) {
                layer = it->first;
            } else {
                std::vector<std::string> names;
                for (const auto& l : layers_) names.push_back(l.second);
                error(x, "object layer " + q(n) + " is not named in settings layers" +
                             didYouMean(fsm::nearestName(n, names)));
            }
        } else if (toInt32(*x, v) && v >= 0 && v <= 31) {
            layer = v;
        } else {
            error(x, "object layer: expected a layer number from 0 to 31 or a layer name, got " + std::string(jsonKind(*x)));
        }
    }
    if (const Cur x = c["active"]) getBool(x, active, "object active");
    if (const Cur x = c["surviveSceneLoad"]) getBool(x, survive, "object surviveSceneLoad");
    if (const Cur x = c["position"]) {
        if (!floats(*x, 3, &position.x)) error(x, "object position: expected [x, y, z], got " + std::string(jsonKind(*x)));
    }
    if (const Cur x = c["rotation"]) {
        float v[4];
        if (floats(*x, 3, v)) rotation = engine::quatFromEuler(fsm::Vec3(v[0], v[1], v[2]));
        else if (floats(*x, 4, v)) rotation = glm::normalize(fsm::Quat(v[3], v[0], v[1], v[2]));
        else
            error(x, "object rotation: expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                         std::string(jsonKind(*x)));
    }
    if (const Cur x = c["scale"]) {
        if (!floats(*x, 3, &scale.x)) error(x, "object scale: expected [x, y, z], got " + std::string(jsonKind(*x)));
    }
    engine::SceneObject* o = nullptr;
    if (building_) {
        o = world_->createObject(name, parent);
        o->setTag(tag);
        o->setLayer(layer);
        o->transform().setLocalPosition(position);
        o->transform().setLocalRotation(rotation);
        o->transform().setLocalScale(scale);
        if (!active) o->setActive(false);
        if (survive && root) world_->markSurviveSceneLoad(o);
        builtByPath_.emplace(path, built_.size());
        built_.push_back({o, {}, {}});
    }
    if (const Cur ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) objectPass1(ch.at(i), o, path, false);
}

// Pass 2 (build only): components and machine hosts, so that every reference can find them.
void Loader::objectPass2(const Cur& c, const std::string& parentPath) {
    if (!c->is_object()) return;
    const Cur nc = c["name"];
    if (!nc || !nc->is_string()) return;
    const std::string path = parentPath.empty() ? nc->get<std::string>() : parentPath + "/" + nc->get<std::string>();
    BuiltObj& b = built_[cursor_++];
    if (const Cur comps = c["components"]; comps && comps->is_array())
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const Cur comp = comps.at(i);
            const Cur t = comp["type"];
            const fsm::TypeInfo* info = t && t->is_string() ? reg_.find(t->get<std::string>()) : nullptr;
            b.components.push_back(info && info->addTo ? info->addTo(*b.object) : nullptr);
        }
    if (const Cur ms = c["machines"]; ms && ms->is_array())
        for (std::size_t i = 0; i < ms.size(); ++i) {
            std::string name = "FSM";
            const Cur mc = ms.at(i);
            if (const Cur n = mc["name"]; n && n->is_string()) name = n->get<std::string>();
            b.hosts.push_back(b.object->addComponent<fsm::StatecraftFSM>(*world_, name));
        }
    if (const Cur ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) objectPass2(ch.at(i), path);
}

// Pass 3: component fields and machines (checked, and in the build set on what pass 2 made).
void Loader::objectPass3(const Cur& c, const std::string& parentPath) {
    if (!c->is_object()) return;
    const Cur nc = c["name"];
    if (!nc || !nc->is_string()) return;
    const std::string name = nc->get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos) return;
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    BuiltObj* b = building_ ? &built_[cursor_++] : nullptr;
    if (declCursor_ >= declOrder_.size()) return;
    ObjDecl& decl = *declOrder_[declCursor_++];
    if (const Cur comps = c["components"]; comps && comps->is_array())
        for (std::size_t i = 0; i < comps.size(); ++i) component(comps.at(i), path, b ? b->components[i] : nullptr);
    if (const Cur ms = c["machines"]; ms && ms->is_array()) {
        std::size_t declIndex = 0;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < ms.size(); ++i) {
            const Cur m = ms.at(i);
            if (!wantObject(m, "machine")) continue;
            std::string mname = "FSM";
            if (const Cur n = m["name"]; n && n->is_string()) mname = n->get<std::string>();
            if (!seen.insert(mname).second) continue;  // the duplicate was reported
            MachineDecl* md = decl.machine(mname);
            (void)declIndex;
            if (!md) continue;
            fsm::StatecraftFSM* host = b ? b->hosts[i] : nullptr;
            if (const Cur en = m["enabled"]) {
                bool on = true;
                if (getBool(en, on, "machine enabled") && host && !on) host->setEnabled(false);
            }
            machine(m, *md, host ? &host->machine() : nullptr);
        }
    }
    if (const Cur ch = c["children"]; ch && ch->is_array())
        for (std::size_t i = 0; i < ch.size(); ++i) objectPass3(ch.at(i), path);
}

// The registered type that the "type" member of `c` names, or nullptr after the error for a missing,
// unknown or wrong-kind type.
const fsm::TypeInfo* Loader::namedType(const Cur& c, fsm::TypeKind kind, const std::string& where, std::string& type) {
    const bool component = kind == fsm::TypeKind::Component;
    const std::string what = component ? "component type" : "action type";
    const Cur tc = c["type"];
    if (!tc) {
        error(c, where + ": expected a \"type\"");
        return nullptr;
    }
    if (!getString(tc, type, what)) return nullptr;
    const fsm::TypeInfo* t = reg_.find(type);
    if (!t || t->kind != kind) {
        const char* wrongKind = component ? " is an action, not a component type" : " is a component, not an action type";
        error(tc, (t ? type + wrongKind : "unknown " + what + " " + q(type)) + didYouMean(reg_.nearest(type, kind)));
        return nullptr;
    }
    return t;
}

void Loader::component(const Cur& c, const std::string& objectPath, engine::Component* built) {
    if (!wantObject(c, "component")) return;
    checkKeys(c, {"type", "enabled", "fields"}, "a component");
    std::string type;
    const fsm::TypeInfo* t = namedType(c, fsm::TypeKind::Component, "component on " + q(objectPath), type);
    if (!t) return;
    engine::Component* target = building_ ? built : prototype(*t);
    if (!target) return;
    if (const Cur en = c["enabled"]) {
        bool on = true;
        if (getBool(en, on, type + " enabled") && building_ && !on) target->setEnabled(false);
    }
    if (t->describe)
        applyFields(c["fields"], type + " on " + q(objectPath), nullptr,
                    [&](fsm::FieldVisitor& v) { t->describe(*target, v); });
}

void Loader::machine(const Cur& c, MachineDecl& decl, fsm::StateMachine* m) {
    checkKeys(c,
              {"name", "enabled", "variables", "events", "startState", "keepDelayedEvents", "globalTransitions", "states",
               "subMachines"},
              "a machine");
    const std::string label = q(decl.label);
    if (const Cur n = c["name"]) {
        std::string s;
        getString(n, s, "machine name");
    }
    // variables
    if (const Cur vars = c["variables"]; vars && wantArray(vars, "machine " + label + " variables")) {
        std::set<std::string> names;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const Cur v = vars.at(i);
            if (!wantObject(v, "variable")) continue;
            checkKeys(v, {"name", "type", "value", "elementType", "enum"}, "a variable");
            std::string name, type;
            const Cur nc = v["name"], tc = v["type"];
            if (!nc) {
                error(v, "variable of machine " + label + ": expected a \"name\"");
                continue;
            }
            if (!getString(nc, name, "variable name")) continue;
            if (name.empty()) {
                error(nc, "variable of machine " + label + ": expected a non-empty name");
                continue;
            }
            if (!names.insert(name).second) {
                error(nc, "a second variable named " + q(name) + " in machine " + label +
                              "; expected variable names unique in a machine");
                continue;
            }
            if (!tc) {
                error(v, "variable " + q(name) + ": expected a \"type\"");
                continue;
            }
            if (!getString(tc, type, "variable type")) continue;
            auto kind = fsm::varKindFromName(type);
            if (!kind) {
                error(tc, "variable " + q(name) + ": unknown type " + q(type) +
                              didYouMean(fsm::nearestName(type, kindNames())));
                continue;
            }
            const std::string what = "value of " + std::string(type) + " variable " + q(name);
            const fsm::EnumInfo* en = nullptr;
            if (const Cur e = v["enum"]) {
                std::string en_name;
                if (*kind != fsm::VarKind::Enum) error(e, "variable " + q(name) + ": \"enum\" is only for enum variables");
                else if (getString(e, en_name, "variable enum") && !(en = findEnum(en_name))) {
                    std::vector<std::string> all;
                    for (const auto& [k, info] : enums_) all.push_back(k);
                    error(e, "variable " + q(name) + ": unknown enum " + q(en_name) +
                                 didYouMean(fsm::nearestName(en_name, all)));
                }
            }
            fsm::VarKind element = fsm::VarKind::Float;
            if (const Cur e = v["elementType"]) {
                std::string en_name;
                if (*kind != fsm::VarKind::Array) {
                    error(e, "variable " + q(name) + ": \"elementType\" is only for array variables");
                } else if (getString(e, en_name, "variable elementType")) {
                    auto ek = fsm::varKindFromName(en_name);
                    if (!ek || *ek == fsm::VarKind::Array)
                        error(e, "variable " + q(name) + ": unknown element type " + q(en_name) +
                                     "; expected a variable kind other than array" +
                                     didYouMean(fsm::nearestName(en_name, kindNames())));
                    else element = *ek;
                }
            } else if (*kind == fsm::VarKind::Array) {
                error(v, "array variable " + q(name) + ": expected an \"elementType\"");
            }
            fsm::Value value = fsm::zeroValue(*kind);
            std::vector<fsm::Value> elements;
            if (const Cur val = v["value"]) {
                if (*kind == fsm::VarKind::Array) readArray(val, element, elements, what);
                else readValue(val, *kind, en, value, what);
            }
            if (m) {
                fsm::Variable* var = m->variables().add(name, *kind);
                if (!var) continue;
                if (*kind == fsm::VarKind::Array) {
                    var->elementKind = element;
                    var->elements = std::move(elements);
                } else {
                    var->value = std::move(value);
                }
                var->enumType = en;
            }
        }
    }
    // events
    std::set<std::string> declared;
    if (const Cur evs = c["events"]; evs && wantArray(evs, "machine " + label + " events")) {
        for (std::size_t i = 0; i < evs.size(); ++i) {
            const Cur e = evs.at(i);
            std::string name;
            bool global = false;
            if (e->is_object()) {
                checkKeys(e, {"name", "global"}, "an event");
                const Cur n = e["name"];
                if (!n) {
                    error(e, "event of machine " + label + ": expected a \"name\"");
                    continue;
                }
                if (!getString(n, name, "event name")) continue;
                if (const Cur g = e["global"]) getBool(g, global, "event global");
            } else if (e->is_string()) {
                name = e->get<std::string>();
            } else {
                error(e, "event of machine " + label + ": expected a name or { \"name\": ..., \"global\": ... }, got " +
                             jsonKind(*e));
                continue;
            }
            if (name.empty()) {
                error(e, "event of machine " + label + ": expected a non-empty name");
                continue;
            }
            if (!declared.insert(name).second) {
                error(e, "machine " + label + " declares the event " + q(name) + " twice; expected each event once");
                continue;
            }
            if (m) m->declareEvent(name, global);
        }
    }
    // states: names first, so transitions can refer to any of them
    std::vector<std::string> stateNames;
    std::vector<fsm::State*> states;
    const Cur sts = c["states"];
    if (sts && wantArray(sts, "machine " + label + " states")) {
        for (std::size_t i = 0; i < sts.size(); ++i) {
            const Cur s = sts.at(i);
            std::string name;
            if (!s->is_object()) {
                error(s, "state of machine " + label + ": expected an object, got " + jsonKind(*s));
            } else if (const Cur n = s["name"]; !n) {
                error(s, "state of machine " + label + ": expected a \"name\"");
            } else if (getString(n, name, "state name")) {
                if (std::find(stateNames.begin(), stateNames.end(), name) != stateNames.end()) {
                    error(n, "a second state named " + q(name) + " in machine " + label +
                                 "; expected state names unique in a machine");
                    name.clear();
                }
            }
            stateNames.push_back(name);
            states.push_back(m && !name.empty() ? &m->addState(name) : nullptr);
        }
    }
    std::set<std::string> reached;
    std::set<std::string> handledHere;
    auto transitions = [&](const Cur& tr, fsm::State* from, const std::string& where) {
        if (!wantObject(tr, where)) return;
        forMembers(tr, [&](const Cur& t) {
            std::string target;
            if (!getString(t, target, where + " on " + q(t.key))) return;
            const auto it = std::find(stateNames.begin(), stateNames.end(), target);
            if (target.empty() || it == stateNames.end()) {
                error(t, where + " on " + q(t.key) + " leads to " + q(target) + ", but machine " + label +
                             " has no such state" + didYouMean(fsm::nearestName(target, stateNames)));
                return;
            }
            reached.insert(target);
            if (t.key != fsm::EventTable::kFinished && !declared.count(t.key))
                warning(t, "machine " + label + " has a transition on " + q(t.key) +
                               ", an event it does not declare; expected it under \"events\"");
            if (t.key != fsm::EventTable::kFinished && !building_ && handledHere.insert(t.key).second) {
                PendingWarning w{t.key, decl.label, 0, 0, t.path()};
                t.position(w.line, w.column, true);
                handled_.push_back(std::move(w));
            }
            if (m) {
                fsm::FsmEvent* e = fsm::events(m->world()).getOrCreate(t.key);
                fsm::State* to = states[static_cast<std::size_t>(it - stateNames.begin())];
                if (from) from->addTransition(e, to);
                else m->addGlobalTransition(e, to);
            }
        });
    };
    if (sts && sts->is_array()) {
        for (std::size_t i = 0; i < sts.size(); ++i) {
            const Cur s = sts.at(i);
            if (!s->is_object()) continue;
            checkKeys(s, {"name", "actions", "transitions"}, "a state");
            const std::string sname = q(stateNames[i]);
            if (const Cur acts = s["actions"]; acts && wantArray(acts, "state " + sname + " actions")) {
                for (std::size_t k = 0; k < acts.size(); ++k) {
                    const Cur a = acts.at(k);
                    if (!wantObject(a, "action")) continue;
                    checkKeys(a, {"type", "enabled", "fields"}, "an action");
                    std::string type;
                    if (!namedType(a, fsm::TypeKind::Action, "action in state " + sname + " of machine " + label, type))
                        continue;
                    std::unique_ptr<fsm::StateAction> action = reg_.createAction(type);
                    if (!action) continue;
                    if (const Cur en = a["enabled"]) getBool(en, action->enabled, type + " enabled");
                    fsm::StateAction* raw = action.get();
                    applyFields(a["fields"], type + " in state " + sname + " of machine " + label, &decl,
                                [raw](fsm::FieldVisitor& v) { raw->describe(v); });
                    if (states[i]) states[i]->addAction(std::move(action));
                }
            }
            if (const Cur tr = s["transitions"])
                transitions(tr, states[i], "the transition of state " + sname);
        }
    }
    if (const Cur g = c["globalTransitions"]) transitions(g, nullptr, "the global transition");
    std::string start = stateNames.empty() ? std::string() : stateNames.front();
    bool startKnown = true;
    if (const Cur sc = c["startState"]) {
        if (!getString(sc, start, "startState")) {
            startKnown = false;
        } else {
            const auto it = std::find(stateNames.begin(), stateNames.end(), start);
            if (it == stateNames.end()) {
                startKnown = false;
                error(sc, "the start state " + q(start) + " of machine " + label + " is not one of its states" +
                              didYouMean(fsm::nearestName(start, stateNames)));
            } else if (m) {
                m->setStartState(states[static_cast<std::size_t>(it - stateNames.begin())]);
            }
        }
    }
    if (!building_ && startKnown && sts && sts->is_array())
        for (std::size_t i = 0; i < stateNames.size(); ++i)
            if (!stateNames[i].empty() && stateNames[i] != start && !reached.count(stateNames[i]))
                warning(sts.at(i)["name"], "state " + q(stateNames[i]) + " of machine " + label +
                                               " is never entered: no transition leads to it and it is not the start state");
    if (const Cur k = c["keepDelayedEvents"]) {
        bool keep = false;
        if (getBool(k, keep, "keepDelayedEvents") && m) m->keepDelayedEvents = keep;
    }
    if (const Cur subs = c["subMachines"]; subs && wantArray(subs, "machine " + label + " subMachines")) {
        std::set<std::string> seen;
        for (std::size_t i = 0; i < subs.size(); ++i) {
            const Cur s = subs.at(i);
            if (!wantObject(s, "sub-machine")) continue;
            std::string name = "FSM";
            if (const Cur n = s["name"]; n && n->is_string()) name = n->get<std::string>();
            if (!seen.insert(name).second) {
                error(s["name"] ? s["name"] : s, "a second sub-machine named " + q(name) + " in machine " + label +
                                                     "; expected sub-machine names unique in a machine");
                continue;
            }
            MachineDecl* sd = decl.sub(name);
            if (!sd) continue;
            machine(s, *sd, m ? &m->addSubMachine(name) : nullptr);
        }
    }
}

bool Loader::resolveMachine(const Cur& step, MachineDecl*& decl, fsm::StatecraftFSM*& host,
                            std::vector<std::string>& subs) {
    decl = nullptr;
    host = nullptr;
    subs.clear();
    std::string objectPath, machinePath;
    const Cur oc = step["object"], mc = step["machine"];
    if (oc) {
        if (!getString(oc, objectPath, "script \"object\"")) return false;
        if (mc && !getString(mc, machinePath, "script \"machine\"")) return false;
    } else if (mc) {
        std::string full;
        if (!getString(mc, full, "script \"machine\"")) return false;
        // The longest leading part that names an object is the object; the rest names the machine.
        for (std::size_t cut = full.rfind('/'); cut != std::string::npos && cut > 0; cut = full.rfind('/', cut - 1)) {
            if (objects_.count(full.substr(0, cut))) {
                objectPath = full.substr(0, cut);
                machinePath = full.substr(cut + 1);
                break;
            }
            if (cut == 0) break;
        }
        if (objectPath.empty()) {
            std::vector<std::string> labels;
            for (const auto& [p, d] : objects_)
                for (const auto& m : d.machines) labels.push_back(m->label);
            std::sort(labels.begin(), labels.end());
            error(mc, "no machine " + q(full) + "; expected \"ObjectPath/MachineName\"" +
                          didYouMean(fsm::nearestName(full, labels)));
            return false;
        }
    } else {
        error(step, "script step: expected \"machine\": \"ObjectPath/MachineName\" or \"object\" with \"machine\"");
        return false;
    }
    engine::SceneObject* o = nullptr;
    if (!resolveObject(oc ? oc : mc, objectPath, o, "script")) return false;
    const ObjDecl& od = objects_.at(objectPath);
    std::vector<std::string> parts;
    for (std::size_t b = 0; b <= machinePath.size();) {
        const std::size_t e = machinePath.find('/', b);
        parts.push_back(machinePath.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    if (machinePath.empty()) {
        parts.clear();
        if (od.machines.empty()) {
            error(oc ? oc : mc, "object " + q(objectPath) + " has no machine");
            return false;
        }
        parts.push_back(od.machines.front()->name);
    }
    MachineDecl* d = od.machine(parts[0]);
    for (std::size_t i = 1; d && i < parts.size(); ++i) {
        MachineDecl* s = d->sub(parts[i]);
        if (!s) {
            std::vector<std::string> names;
            for (const auto& x : d->subs) names.push_back(x->name);
            error(mc, "machine " + q(d->label) + " has no sub-machine " + q(parts[i]) +
                          didYouMean(fsm::nearestName(parts[i], names)));
            return false;
        }
        d = s;
        subs.push_back(parts[i]);
    }
    if (!d) {
        std::vector<std::string> names;
        for (const auto& x : od.machines) names.push_back(x->name);
        error(mc ? mc : oc, "object " + q(objectPath) + " has no machine " + q(parts[0]) +
                                didYouMean(fsm::nearestName(parts[0], names)));
        return false;
    }
    decl = d;
    if (building_) {
        for (fsm::StatecraftFSM* h : built_[builtByPath_[objectPath]].hosts)
            if (h->machine().name() == parts[0]) {
                host = h;
                break;
            }
    }
    return true;
}

static fsm::StateMachine* machineAt(fsm::StatecraftFSM* host, const std::vector<std::string>& subs) {
    if (!host) return nullptr;
    fsm::StateMachine* m = &host->machine();
    for (const std::string& s : subs) {
        m = m->findSubMachine(s);
        if (!m) return nullptr;
    }
    return m;
}

void Loader::script(const Cur& c, Script* out) {
    if (!wantArray(c, "\"script\"")) return;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Cur s = c.at(i);
        if (!wantObject(s, "script step")) continue;
        checkKeys(s,
                  {"frame", "time", "axis", "axisRaw", "axisSmoothed", "set", "call", "event", "broadcast", "pause", "focus",
                   "quit", "loadScene"},
                  "a script step");
        auto step = std::make_unique<Script::Step>();
        const Cur fc = s["frame"], tc = s["time"];
        if (fc && tc) {
            error(s, "script step: expected either \"frame\" or \"time\", not both");
        } else if (fc) {
            std::int32_t f;
            if (!toInt32(*fc, f) || f < 0)
                error(fc, "script step frame: expected an integer of 0 or more, got " + std::string(jsonKind(*fc)));
            else step->frame = f;
        } else if (tc) {
            float t;
            if (!toFloat(*tc, t) || t < 0)
                error(tc, "script step time: expected a number of seconds of 0 or more, got " + std::string(jsonKind(*tc)));
            else step->time = t;
        } else {
            error(s, "script step: expected \"frame\" (a frame number) or \"time\" (scaled seconds)");
        }
        forMembers(s, [&](const Cur& m) {
            const std::string& k = m.key;
            if (k == "axis" || k == "axisRaw" || k == "axisSmoothed") {
                if (!wantObject(m, "script " + k)) return;
                forMembers(m, [&](const Cur& a) {
                    float sm = 0, raw = 0;
                    float pair[2];
                    if (toFloat(*a, sm)) {
                        raw = sm;
                    } else if (k == "axis" && floats(*a, 2, pair)) {
                        sm = pair[0];
                        raw = pair[1];
                    } else {
                        error(a, "script " + k + " " + q(a.key) + ": expected a number" +
                                     (k == "axis" ? std::string(" or [smoothed, raw]") : std::string()) + ", got " +
                                     jsonKind(*a));
                        return;
                    }
                    const std::string axis = a.key;
                    if (k == "axis")
                        step->ops.push_back([axis, sm, raw](engine::World& w, ScriptHost&) { w.input().setAxis(axis, sm, raw); });
                    else if (k == "axisRaw")
                        step->ops.push_back([axis, raw](engine::World& w, ScriptHost&) { w.input().setAxisRaw(axis, raw); });
                    else
                        step->ops.push_back([axis, sm](engine::World& w, ScriptHost&) { w.input().setAxisSmoothed(axis, sm); });
                });
            } else if (k == "set") {
                if (!wantObject(m, "script set")) return;
                checkKeys(m, {"machine", "object", "variable", "value"}, "script set");
                MachineDecl* d = nullptr;
                fsm::StatecraftFSM* host = nullptr;
                std::vector<std::string> subs;
                if (!resolveMachine(m, d, host, subs)) return;
                const Cur vc = m["variable"], valc = m["value"];
                std::string var;
                if (!vc || !valc) {
                    error(m, "script set: expected \"variable\" and \"value\"");
                    return;
                }
                if (!getString(vc, var, "script set variable")) return;
                const VarDecl* vd = d->var(var);
                if (!vd) {
                    std::vector<std::string> names;
                    for (const VarDecl& x : d->vars) names.push_back(x.name);
                    error(vc, "script set: machine " + q(d->label) + " has no variable " + q(var) +
                                  didYouMean(fsm::nearestName(var, names)));
                    return;
                }
                const std::string what = "script set value of " + std::string(fsm::varKindName(vd->kind)) + " variable " +
                                         q(var);
                fsm::Value value;
                std::vector<fsm::Value> elements;
                if (vd->kind == fsm::VarKind::Array) {
                    if (!readArray(valc, vd->elementKind, elements, what)) return;
                } else if (!readValue(valc, vd->kind, vd->enumType, value, what)) {
                    return;
                }
                engine::Ref<fsm::StatecraftFSM> ref(host);
                step->ops.push_back([ref, subs, var, value, elements](engine::World&, ScriptHost&) {
                    fsm::StateMachine* sm = machineAt(ref.get(), subs);
                    fsm::Variable* v = sm ? sm->variables().find(var) : nullptr;
                    if (!v) return;
                    if (v->kind == fsm::VarKind::Array) v->elements = elements;
                    else if (fsm::valueFitsKind(value, v->kind)) v->value = value;
                });
            } else if (k == "event") {
                if (!wantObject(m, "script event")) return;
                checkKeys(m, {"machine", "object", "name"}, "script event");
                MachineDecl* d = nullptr;
                fsm::StatecraftFSM* host = nullptr;
                std::vector<std::string> subs;
                if (!resolveMachine(m, d, host, subs)) return;
                std::string name;
                const Cur nc = m["name"];
                if (!nc) {
                    error(m, "script event: expected the event's \"name\"");
                    return;
                }
                if (!getString(nc, name, "script event name")) return;
                if (!d->knows(name)) {
                    error(nc, "script event: machine " + q(d->label) + " neither declares nor handles the event " + q(name) +
                                  didYouMean(fsm::nearestName(name, d->events)));
                    return;
                }
                mention(name);
                engine::Ref<fsm::StatecraftFSM> ref(host);
                step->ops.push_back([ref, subs, name](engine::World& w, ScriptHost&) {
                    if (fsm::StateMachine* sm = machineAt(ref.get(), subs)) sm->sendEvent(fsm::events(w).getOrCreate(name));
                });
            } else if (k == "broadcast") {
                std::string name;
                if (!getString(m, name, "script broadcast (an event name)")) return;
                mention(name);
                step->ops.push_back([name](engine::World& w, ScriptHost&) { fsm::broadcastEventByName(w, name); });
            } else if (k == "call") {
                if (!wantObject(m, "script call")) return;
                checkKeys(m, {"object", "component", "operation", "args"}, "script call");
                std::string path, type, opName;
                const Cur oc = m["object"], cc = m["component"], pc = m["operation"], ac = m["args"];
                if (!oc || !cc || !pc) {
                    error(m, "script call: expected \"object\", \"component\" and \"operation\"");
                    return;
                }
                if (!getString(oc, path, "script call object") || !getString(cc, type, "script call component") ||
                    !getString(pc, opName, "script call operation"))
                    return;
                const fsm::TypeInfo* t = reg_.find(type);
                if (!t || t->kind != fsm::TypeKind::Component) {
                    error(cc, "script call: unknown component type " + q(type) +
                                  didYouMean(reg_.nearest(type, fsm::TypeKind::Component)));
                    return;
                }
                const fsm::Operation* op = t->operation(opName);
                if (!op) {
                    std::vector<std::string> names;
                    for (const auto& o : t->operations) names.push_back(o.name);
                    error(pc, "script call: " + type + " has no operation " + q(opName) +
                                  didYouMean(fsm::nearestName(opName, names)));
                    return;
                }
                engine::Component* comp = nullptr;
                if (!resolveComponent(oc, path, type, nullptr, comp, "script call")) return;
                std::vector<fsm::Value> args;
                const std::size_t given = ac ? ac.size() : 0;
                if (ac && !ac->is_array()) {
                    error(ac, "script call args: expected an array, got " + std::string(jsonKind(*ac)));
                    return;
                }
                if (given != op->params.size()) {
                    std::string kinds;
                    for (fsm::VarKind pk : op->params) kinds += (kinds.empty() ? "" : ", ") + std::string(fsm::varKindName(pk));
                    error(ac ? ac : m, "script call: " + type + "." + opName + " takes " + std::to_string(op->params.size()) +
                                           " argument(s)" + (kinds.empty() ? "" : " (" + kinds + ")") + ", got " +
                                           std::to_string(given));
                    return;
                }
                bool ok = true;
                for (std::size_t a = 0; a < given; ++a) {
                    fsm::Value v;
                    if (readValue(ac.at(a), op->params[a], nullptr, v,
                                  "argument " + std::to_string(a + 1) + " of " + type + "." + opName))
                        args.push_back(std::move(v));
                    else ok = false;
                }
                if (!ok) return;
                engine::Ref<engine::Component> ref(comp);
                fsm::Operation copy = *op;
                step->ops.push_back([ref, copy, args](engine::World&, ScriptHost&) {
                    if (engine::Component* target = ref.get()) copy.invoke(*target, args);
                });
            } else if (k == "pause" || k == "focus") {
                bool b = false;
                if (!getBool(m, b, "script " + k)) return;
                if (k == "pause")
                    step->ops.push_back([b](engine::World& w, ScriptHost&) { w.sendApplicationPause(b); });
                else
                    step->ops.push_back([b](engine::World& w, ScriptHost&) { w.sendApplicationFocus(b); });
            } else if (k == "quit") {
                bool b = false;
                if (!getBool(m, b, "script quit")) return;
                if (b)
                    step->ops.push_back([](engine::World& w, ScriptHost& h) {
                        w.sendApplicationQuit();
                        h.quit();
                    });
            } else if (k == "loadScene") {
                std::string p;
                if (!getString(m, p, "script loadScene (a scene file)")) return;
                if (p.empty()) {
                    error(m, "script loadScene: expected a scene file name");
                    return;
                }
                step->loads = true;
                step->loadScene = p;
            }
        });
        if (out) out->steps_.push_back(std::move(step));
    }
}

// ---------------------------------------------------------------------------------------------

void Loader::check() {
    const Cur root{&doc_, &pos_, nullptr, {}, -1};
    if (!doc_.is_object()) {
        error(root, "a scene file: expected an object with \"objects\", got " + std::string(jsonKind(doc_)));
        return;
    }
    checkKeys(root, {"name", "settings", "assets", "objects", "script"}, "the scene");
    if (const Cur n = root["name"]) getString(n, name_, "scene name");
    if (const Cur s = root["settings"]) settings(s, settings_);
    if (const Cur a = root["assets"]) assets(a);
    const Cur objs = root["objects"];
    if (objs && wantArray(objs, "\"objects\"")) {
        for (std::size_t i = 0; i < objs.size(); ++i) indexObject(objs.at(i), "", true);
        for (std::size_t i = 0; i < objs.size(); ++i) objectPass1(objs.at(i), nullptr, "", true);
        declCursor_ = 0;
        for (std::size_t i = 0; i < objs.size(); ++i) objectPass3(objs.at(i), "");
    }
    if (const Cur s = root["script"]) script(s, nullptr);
    for (const PendingWarning& w : handled_) {
        if (mentioned_.count(w.event)) continue;
        if (std::find_if(std::begin(kEventsSentByCode), std::end(kEventsSentByCode),
                         [&](const char* e) { return w.event == e; }) != std::end(kEventsSentByCode))
            continue;
        Diagnostic d;
        d.severity = Diagnostic::Severity::Warning;
        d.file = file_;
        d.line = w.line;
        d.column = w.column;
        d.path = w.path;
        d.message = "machine " + q(w.machine) + " handles the event " + q(w.event) +
                    ", but nothing in the scene sends it (no action field, script step or other machine names it)";
        out_.push_back(std::move(d));
    }
}

void Loader::build(engine::World& world, LoadResult& result) {
    building_ = true;
    world_ = &world;
    const Cur root{&doc_, &pos_, nullptr, {}, -1};
    const std::size_t before = out_.size();
    world.loadScene([&](engine::World& w) {
        w.time().setFixedDeltaTime(settings_.fixedDeltaTime);
        w.time().setTimeScale(settings_.timeScale);
        fsm::runtime(w).seed(settings_.seed);
        for (const auto& [index, layerName] : settings_.layers) engine::layers(w).setLayerName(index, layerName);
        sceneAssets(w).replace(std::move(assets_));
        const Cur objs = root["objects"];
        if (objs && objs->is_array()) {
            for (std::size_t i = 0; i < objs.size(); ++i) objectPass1(objs.at(i), nullptr, "", true);
            cursor_ = 0;
            for (std::size_t i = 0; i < objs.size(); ++i) objectPass2(objs.at(i), "");
            cursor_ = 0;
            declCursor_ = 0;
            for (std::size_t i = 0; i < objs.size(); ++i) objectPass3(objs.at(i), "");
        }
        if (const Cur s = root["script"]) script(s, &result.script);
    });
    result.ok = out_.size() == before;
}

static void sortDiagnostics(std::vector<Diagnostic>& d) {
    std::stable_sort(d.begin(), d.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
}

LoadResult loadSceneText(std::string_view text, const std::string& fileName, const fsm::TypeRegistry& registry,
                         engine::World& world, const LoadLimits& limits) {
    LoadResult result;
    {
        Loader loader(registry, fileName, limits, result.diagnostics);
        if (loader.parse(text)) loader.check();
        if (!loader.hasErrors()) {
            loader.build(world, result);
            result.settings = loader.sceneSettings();
            result.name = loader.sceneName();
        }
    }
    sortDiagnostics(result.diagnostics);
    return result;
}

namespace {
bool readFile(const std::string& path, std::string& out, std::size_t maxBytes, std::vector<Diagnostic>& diags) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diags.push_back({Diagnostic::Severity::Error, path, 0, 0, "", "cannot open the scene file"});
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size >= 0 && static_cast<std::uint64_t>(size) > maxBytes) {
        diags.push_back({Diagnostic::Severity::Error, path, 0, 0, "",
                         "the file is " + std::to_string(size) + " bytes, more than the limit of " +
                             std::to_string(maxBytes) + " bytes"});
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

LoadResult loadSceneFile(const std::string& path, const fsm::TypeRegistry& registry, engine::World& world,
                         const LoadLimits& limits) {
    LoadResult result;
    std::string text;
    if (!readFile(path, text, limits.maxBytes, result.diagnostics)) return result;
    return loadSceneText(text, path, registry, world, limits);
}

std::vector<Diagnostic> checkSceneText(std::string_view text, const std::string& fileName,
                                       const fsm::TypeRegistry& registry, const LoadLimits& limits) {
    std::vector<Diagnostic> diags;
    {
        Loader loader(registry, fileName, limits, diags);
        if (loader.parse(text)) loader.check();
    }
    sortDiagnostics(diags);
    return diags;
}

std::vector<Diagnostic> checkSceneFile(const std::string& path, const fsm::TypeRegistry& registry,
                                       const LoadLimits& limits) {
    std::vector<Diagnostic> diags;
    std::string text;
    if (!readFile(path, text, limits.maxBytes, diags)) return diags;
    return checkSceneText(text, path, registry, limits);
}

}  // namespace scene
