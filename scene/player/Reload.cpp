#include "scene/player/Reload.h"

#include <array>
#include <bit>
#include <ctime>
#include <span>
#include <type_traits>

#include "engine/World.h"
#include "fsm/Copy.h"
#include "scene/load/JsonDocument.h"
#include "scene/load/ValueWriter.h"

namespace player {

namespace {

void carryVariables(const fsm::VariableSet& from, fsm::VariableSet& to) {
    for (const fsm::Variable* v : from.all()) {
        fsm::Variable* n = to.find(v->name(), v->kind());
        if (!n) continue;
        if (v->kind() != fsm::VarKind::Array) n->set(v->value());
        else if (n->elementKind == v->elementKind) n->elements() = v->elements();
    }
}

// Values and the state to enter, for a machine and each sub-machine of the same name below it.
void carryState(const fsm::StateMachine& was, fsm::StateMachine& now) {
    carryVariables(was.variables(), now.variables());
    if (const fsm::State* active = was.activeState()) now.resumeIn(now.findState(active->name()));
    for (const auto& sub : was.subMachines())
        if (fsm::StateMachine* same = now.findSubMachine(sub->name())) carryState(*sub, *same);
}

// The numbers of the described fields as they are held, byte for byte (their JSON form is rounded).
class HeldNumbers : public fsm::FieldVisitor {
public:
    void field(std::string_view, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        std::visit(
            [&](const auto& r) {
                if constexpr (std::is_pointer_v<std::decay_t<decltype(r)>>) {
                    if constexpr (requires { r->ownValue(); }) add(r->ownValue());
                    else if constexpr (requires { r->front().ownValue(); })
                        for (const auto& item : *r) add(item.ownValue());
                    else add(*r);
                }
            },
            ref);
    }
    std::string bytes;

private:
    template <class V>
    void add(const V& v) {
        if constexpr (std::is_same_v<V, float> || std::is_same_v<V, engine::Vec2> || std::is_same_v<V, engine::Vec3> ||
                      std::is_same_v<V, engine::Color>) {
            const auto held = std::bit_cast<std::array<char, sizeof(V)>>(v);
            bytes.append(held.data(), held.size());
        }
    }
};

// The same actions, configured the same: type, enabled and every described field, place by place.
bool sameActions(std::span<fsm::StateAction* const> a, std::span<fsm::StateAction* const> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i]->typeName() != b[i]->typeName() || a[i]->enabled != b[i]->enabled) return false;
        scene::FieldJsonWriter was, now;
        a[i]->describe(was);
        b[i]->describe(now);
        if (was.fields != now.fields) return false;
        HeldNumbers wasNumbers, nowNumbers;
        a[i]->describe(wasNumbers);
        b[i]->describe(nowNumbers);
        if (wasNumbers.bytes != nowNumbers.bytes) return false;
    }
    return true;
}

// The running machine takes the edited definition in place, its active state going on as it runs,
// when that state's actions are as they were and what the in-place swap leaves alone did not
// change: neither has sub-machines, every running variable is still there with its kind, and the
// host's switch and the delayed events' rule are the same.
bool keepsRunning(const fsm::StatecraftFSM& running, const fsm::StatecraftFSM& edited) {
    const fsm::StateMachine& was = running.machine();
    const fsm::StateMachine& now = edited.machine();
    const fsm::State* active = was.activeState();
    const fsm::State* same = active ? now.findState(active->name()) : nullptr;
    if (!same || !now.initialized() || running.enabled() != edited.enabled()) return false;
    if (!was.subMachines().empty() || !now.subMachines().empty()) return false;
    if (was.keepDelayedEvents != now.keepDelayedEvents) return false;
    auto& vars = const_cast<fsm::VariableSet&>(now.variables());  // finding only reads it
    for (const fsm::Variable* v : was.variables().all()) {
        const fsm::Variable* n = vars.find(v->name(), v->kind());
        if (!n || n->elementKind != v->elementKind) return false;
    }
    return sameActions(was.actionsOf(*active), now.actionsOf(*same));
}

bool sameStat(const struct ::stat& a, const struct ::stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A file's times are kept to the kernel's tick, so two writes in one tick leave the same times:
// a file changed in the last two seconds (its status time moves with every write) is read again
// at each look.
bool recent(const struct ::stat& s) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - s.st_ctim.tv_sec < 2;
}

// Visits every field that can hold a component and turns a replaced host into its successor.
class Redirect : public fsm::FieldVisitor {
public:
    explicit Redirect(const std::vector<HostSwap>& swaps) : swaps_(swaps) {}

    engine::Object* successor(const engine::Object* o) const {
        for (const auto& [was, now] : swaps_)
            if (o == was) return now;
        return nullptr;
    }
    void holder(fsm::AssetVar& h) const {
        if (engine::Object* now = successor(h.value().get())) h.setValue(fsm::AssetRef(now));
    }
    void field(std::string_view, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        if (auto* h = std::get_if<fsm::AssetVar*>(&ref)) holder(**h);
        else if (auto* list = std::get_if<std::vector<fsm::AssetVar>*>(&ref))
            for (fsm::AssetVar& h : **list) holder(h);
        else if (auto* spec = std::get_if<fsm::EventTargetSpec*>(&ref)) holder((*spec)->fsmComponent);
        else if (auto* f = std::get_if<fsm::ObjectRefField>(&ref)) {
            if (engine::Object* now = successor(f->get(f->target))) f->assign(f->target, now);
        }
    }
    void machine(fsm::StateMachine& m) {
        for (fsm::Variable* v : m.variables().all())
            if (fsm::AssetRef* a = v->storage<fsm::AssetRef>())
                if (engine::Object* now = successor(a->get())) *a = fsm::AssetRef(now);
        for (fsm::StateAction* action : m.actions()) action->describe(*this);
        for (const auto& sub : m.subMachines()) machine(*sub);
    }

private:
    const std::vector<HostSwap>& swaps_;
};

}  // namespace

void redirectToNewHosts(engine::World& world, const fsm::TypeRegistry& registry, const std::vector<HostSwap>& swaps) {
    if (swaps.empty()) return;
    Redirect redirect(swaps);
    auto visit = [&](engine::Component* c) {
        if (c->destroyRequested()) return;
        if (auto* host = dynamic_cast<fsm::StatecraftFSM*>(c)) return redirect.machine(host->machine());
        if (const fsm::TypeInfo* t = registry.find(c->typeName()); t && t->describe) t->describe(*c, redirect);
    };
    for (engine::Component* c : world.components()) visit(c);
    for (engine::SceneObject* o : world.storedObjects())
        for (const auto& c : o->components()) visit(c.get());
}

fsm::StatecraftFSM& replaceMachine(fsm::StatecraftFSM& running, fsm::StatecraftFSM& edited,
                                   const fsm::TypeRegistry& registry) {
    if (keepsRunning(running, edited)) {
        fsm::replaceDefinition(running.machine(), edited.machine(), registry, true);
        edited.setEnabled(false);
        edited.world().destroy(&edited);
        return running;
    }
    fsm::StateMachine& now = edited.machine();
    carryState(running.machine(), now);
    running.machine().stop();
    running.setEnabled(false);
    running.world().destroy(&running);
    // Woken with the edit (its host was made while the world held activation back); an edited
    // machine on an object that is not active enters the states when the object wakes.
    if (!now.initialized()) return edited;
    now.start();
    return edited;
}

void SceneWatch::follow(const std::string& path, const std::string& text) {
    path_ = path;
    last_ = text;
    known_ = ::stat(path.c_str(), &seen_) == 0;
}

bool SceneWatch::changed(std::string& text) {
    struct ::stat before {};
    if (::stat(path_.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
    if (known_ && sameStat(before, seen_) && !recent(before)) return false;
    std::vector<scene::Diagnostic> ignored;
    std::string read;
    if (!scene::readSceneFile(path_, read, scene::LoadLimits{}.maxBytes, ignored)) return false;
    struct ::stat after {};
    if (::stat(path_.c_str(), &after) != 0 || !sameStat(before, after)) return false;  // written as it was read
    seen_ = after;
    known_ = true;
    if (read == last_) return false;
    last_ = read;
    text = std::move(read);
    return true;
}

}  // namespace player
