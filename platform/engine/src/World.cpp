#include "engine/World.h"

#include <algorithm>
#include <string>

namespace engine {

World::World() { screen_.reportTo(stateReporters_); }

World::~World() {
    tearingDown_ = true;
    // Components see onDisable/onDestroy while every object still exists.
    for (Component* c : componentOrder_) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        c->onDestroy();
    }
    // Routine frames may hold requests whose workers post to the main-thread queue: they end here,
    // while the queue and the services still exist.
    routines_.stopAll();
    for (auto& list : phaseLists_) list.clear();
    unstarted_.clear();
    tagIndex_.clear();
    // Objects go before services: component destructors may still reach a service.
    componentOrder_.clear();
    objectOrder_.clear();
    storedOrder_.clear();
    owned_.clear();
    services_.clear();
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = owned_.back().get();
    o->serial_ = nextSerial_++;
    objectOrder_.push_back(o);
    tagIndex_[o->tag_].push_back(o);  // the newest object: creation order holds
    if (parent) o->setParent(parent, false);
    return o;
}

SceneObject* World::createStoredObject(std::string name, SceneObject* parent) {
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = owned_.back().get();
    o->serial_ = nextSerial_++;
    o->stored_ = true;
    storedOrder_.push_back(o);
    if (parent && parent->stored_) o->setParent(parent, false);
    return o;
}

Object* CopyMap::copyOf(const Object* original) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                               [](const auto& p, const Object* o) { return std::less<const Object*>()(p.first, o); });
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
}

void CopyMap::sort() {
    std::sort(pairs_.begin(), pairs_.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
}

SceneObject* World::instantiate(const SceneObject* original, SceneObject* parent) {
    if (!original || original->destroyRequested()) return nullptr;
    if (parent && (parent->stored_ || parent->destroyRequested())) parent = nullptr;
    CopyMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;

    // Objects first, the root held inactive so that nothing wakes before it is configured.
    struct Frame {
        const SceneObject* from;
        SceneObject* parent;
    };
    std::vector<Frame> stack{{original, parent}};
    SceneObject* root = nullptr;
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        SceneObject* o = createObject(f.from->name());
        if (!root) {
            root = o;
            o->activeSelf_ = false;
        } else {
            o->activeSelf_ = f.from->activeSelf_;
        }
        o->setTag(f.from->tag_);
        o->layer_ = f.from->layer_;
        if (f.parent) o->setParent(f.parent, false);
        o->transform_.setLocalPosition(f.from->transform_.localPosition());
        o->transform_.setLocalRotation(f.from->transform_.localRotation());
        o->transform_.setLocalScale(f.from->transform_.localScale());
        map.add(f.from, o);
        objects.emplace_back(f.from, o);
        for (auto it = f.from->children_.rbegin(); it != f.from->children_.rend(); ++it)
            if (!(*it)->destroyRequested()) stack.push_back({*it, o});
    }
    // Components in each object's order; configured once every copy exists, so references
    // between them can be remapped.
    for (const auto& [from, to] : objects) {
        for (const auto& c : from->components_) {
            if (c->destroyRequested()) continue;
            Component* copy = copier_ ? copier_->create(*c, *to) : nullptr;
            if (!copy) {
                log_.warning(std::string("instantiate \"") + original->path() + "\": component " + c->typeName() +
                             " on \"" + from->path() + "\" cannot be copied; left out");
                continue;
            }
            copy->enabled_ = c->enabled_;
            map.add(c.get(), copy);
            comps.emplace_back(c.get(), copy);
        }
    }
    if (!parent) {
        // A root copy stands where the original stands in the world.
        root->transform_.setPosition(original->transform_.position());
        root->transform_.setRotation(original->transform_.rotation());
    }
    map.sort();
    for (const auto& [from, to] : comps) copier_->configure(*from, *to, map);
    if (original->activeSelf_) root->setActive(true);
    return root;
}

void World::registerComponent(Component* c) {
    c->order_ = nextOrder_++;
    c->registered_ = true;
    componentOrder_.push_back(c);
    unstarted_.push_back(c);
    for (int i = 0; i < 4; ++i)
        if (c->phases_ & (1u << i)) phaseLists_[i].push_back(c);
}

void World::setPhases(Component* c, std::uint8_t phases) {
    // The lists are rebuilt before their phase next runs: changing many components (as a scene
    // wakes) stays linear, and a list is never changed while it is being walked.
    const unsigned changed = static_cast<unsigned>(c->phases_ ^ phases);
    c->phases_ = phases;
    for (unsigned i = 0; i < 4; ++i)
        if (changed & (1u << i)) phaseDirty_[i] = true;
}

void World::syncPhaseList(int i) {
    if (!phaseDirty_[i]) return;
    phaseDirty_[i] = false;
    std::vector<Component*>& list = phaseLists_[i];
    list.clear();
    for (Component* c : componentOrder_)
        if (c->phases_ & (1u << i)) list.push_back(c);
}

const std::vector<SceneObject*>& World::objectsWithTag(const std::string& tag) { return tagIndex_[tag]; }

void World::retag(SceneObject* o, const std::string& oldTag) {
    if (o->stored_) return;  // searches by tag look at the scene only
    if (auto it = tagIndex_.find(oldTag); it != tagIndex_.end()) {
        // From the back: a new object is tagged right after creation, when it is the last one.
        auto& old = it->second;
        auto pos = std::find(old.rbegin(), old.rend(), o);
        if (pos != old.rend()) old.erase(std::next(pos).base());
    }
    auto& list = tagIndex_[o->tag_];
    auto pos = std::upper_bound(list.begin(), list.end(), o->serial_,
                                [](std::uint64_t serial, const SceneObject* x) { return serial < x->serial_; });
    list.insert(pos, o);
}

void World::wake(Component* c) {
    if (c->destroyRequested()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && c->gameObject_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->onEnable();
    }
}

void World::endLoad() {
    loading_ = false;
    // Index loop: awake may add components.
    for (std::size_t i = 0; i < componentOrder_.size(); ++i) {
        Component* c = componentOrder_[i];
        if (c->gameObject_->activeInHierarchy()) wake(c);
    }
}

void World::destroy(Object* object) {
    if (!object || object->destroyRequested()) return;
    object->markDestroyRequested();
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        std::vector<SceneObject*> stack{so};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->markDestroyRequested();
            for (auto& c : o->components_) c->markDestroyRequested();
            for (SceneObject* ch : o->children_) stack.push_back(ch);
        }
    }
    pendingDestroy_.push_back(object);
}

void World::markSurviveSceneLoad(SceneObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;  // only roots can survive
    object->surviveSceneLoad_ = true;
}

std::vector<SceneObject*> World::rootObjects() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : objectOrder_)
        if (!o->parent_) out.push_back(o);
    return out;
}

SceneObject* World::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* o : objectOrder_) {
        if (o->parent_ || o->destroyRequested() || o->name() != head) continue;
        if (slash == std::string_view::npos) return o;
        if (SceneObject* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::loadScene(const std::function<void(World&)>& build) {
    for (SceneObject* root : rootObjects())
        if (!root->surviveSceneLoad_) destroy(root);
    // Stored templates belong to the scene file that made them.
    for (SceneObject* o : storedOrder_)
        if (!o->parent_) destroy(o);
    completeDestruction();
    beginLoad();
    build(*this);
    endLoad();
}

void World::retire(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    c->onDestroy();
    c->registered_ = false;
    for (int i = 0; i < 4; ++i)
        if (c->phases_ & (1u << i)) phaseDirty_[i] = true;
}

void World::collectDoomed(SceneObject* o, std::vector<SceneObject*>& out) {
    // Children before their parent, components in order: the order the hooks run in.
    o->removed_ = true;
    for (SceneObject* ch : o->children_)
        if (!ch->removed_) collectDoomed(ch, out);
    out.push_back(o);
}

void World::completeDestruction() {
    // Each round marks what goes, runs the hooks, then sweeps every list once, so destroying many
    // objects in one frame stays linear. Hooks may ask for more destruction: that is a new round.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        std::vector<SceneObject*> doomed;
        std::vector<SceneObject*> trimmed;  // surviving objects that lose components
        for (Object* obj : batch) {
            if (auto* so = dynamic_cast<SceneObject*>(obj)) {
                if (!so->removed_) collectDoomed(so, doomed);
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                // A component whose object is also going is handled with the object.
                if (!c->registered_ || c->gameObject_->removed_) continue;
                retire(c);
                trimmed.push_back(c->gameObject_);
            }
        }
        for (SceneObject* o : doomed)
            for (auto& c : o->components_)
                if (c->registered_) retire(c.get());
        routines_.stopAllOfDestroyed();

        auto gone = [](const Component* c) { return !c->registered_; };
        std::erase_if(componentOrder_, gone);
        std::erase_if(unstarted_, gone);
        std::sort(trimmed.begin(), trimmed.end());
        trimmed.erase(std::unique(trimmed.begin(), trimmed.end()), trimmed.end());
        for (SceneObject* o : trimmed)
            if (!o->removed_) std::erase_if(o->components_, [](const auto& p) { return !p->registered_; });
        if (doomed.empty()) continue;

        // Parents that stay lose their doomed children (each parent's list swept once); the tag
        // lists are few and are swept whole, as the object list is.
        auto removed = [](const SceneObject* o) { return o->removed_; };
        std::vector<SceneObject*> parents;
        for (SceneObject* o : doomed) {
            SceneObject* p = o->parent_;
            if (p && !p->removed_ && !p->childrenSwept_) {
                p->childrenSwept_ = true;
                parents.push_back(p);
            }
        }
        for (SceneObject* p : parents) {
            std::erase_if(p->children_, removed);
            p->childrenSwept_ = false;
        }
        for (auto& [tag, list] : tagIndex_) std::erase_if(list, removed);
        std::erase_if(objectOrder_, removed);
        std::erase_if(storedOrder_, removed);
        for (SceneObject* o : doomed) {
            o->components_.clear();
            o->parent_ = nullptr;
            o->children_.clear();
            o->swept_ = true;
        }
        std::erase_if(owned_, [](const auto& p) { return p->swept_; });
    }
}

template <class Fn>
void World::forEachActiveComponent(const std::vector<Component*>& list, Fn&& fn) {
    // New components join from the next phase on; destroyed ones finish the frame unnotified.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c->destroyRequested() || !c->started_ || !c->isActiveAndEnabled()) continue;
        fn(*c);
    }
}

void World::step(float dt) {
    if (dt < 0) dt = 0;
    log_.setFrame(time_.frameCount_);
    // Between frames: work from other threads, and the reports they owe that are due by the device
    // time the clocks show, in the order their causes announced them.
    if (const auto drained = mainThread_.drain(time_.realtime_); drained.late > 0)
        log_.error("main-thread queue: " + std::to_string(drained.late) +
                   " reports due by now did not arrive in time; they run when they do");

    Time& t = time_;
    t.unscaledDeltaTime_ = dt;
    t.deltaTime_ = dt * t.timeScale_;
    t.smoothDeltaTime_ = t.frameCount_ == 0 ? t.deltaTime_ : t.smoothDeltaTime_ * 0.8f + t.deltaTime_ * 0.2f;
    t.time_ += t.deltaTime_;
    t.unscaledTime_ += dt;
    t.realtime_ += dt;
    t.clocksAdvanced_ = true;

    startNewComponents();

    // Fixed steps catch up with scaled time.
    if (t.fixedDeltaTime_ > 0) {
        if (const double behind = t.time_ - t.fixedTime_; behind > t.maximumDeltaTime_) {
            t.droppedFixedTime_ += behind - t.maximumDeltaTime_;
            t.fixedTime_ = t.time_ - t.maximumDeltaTime_;
        }
        while (t.fixedTime_ + t.fixedDeltaTime_ <= t.time_ + 1e-9) {
            t.fixedTime_ += t.fixedDeltaTime_;
            t.inFixedStep_ = true;
            syncPhaseList(0);
            forEachActiveComponent(phaseLists_[0], [](Component& c) { c.fixedUpdate(); });
            for (std::size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i].second();
            t.inFixedStep_ = false;
        }
    }

    syncPhaseList(1);
    forEachActiveComponent(phaseLists_[1], [](Component& c) { c.update(); });
    routines_.step(t);
    syncPhaseList(2);
    forEachActiveComponent(phaseLists_[2], [](Component& c) { c.lateUpdate(); });
    syncPhaseList(3);
    forEachActiveComponent(phaseLists_[3], [](Component& c) { c.onGUI(); });
    completeDestruction();
    ++t.frameCount_;
    t.clocksAdvanced_ = false;
}

void World::startNewComponents() {
    // New components start before their first fixed step or update; those added while starting
    // wait for the next frame. Inactive ones stay in the list until they are active.
    if (unstarted_.empty()) return;
    std::vector<Component*>& waiting = startScratch_;  // reused: no allocation per frame
    waiting.swap(unstarted_);
    for (Component* c : waiting) {
        if (!c->registered_ || c->destroyRequested()) continue;
        if (!c->isActiveAndEnabled()) {
            unstarted_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->start();
    }
    waiting.clear();
}

void World::sendApplicationPause(bool paused) {
    forEachActiveComponent(componentOrder_, [paused](Component& c) { c.onApplicationPause(paused); });
}
void World::sendApplicationFocus(bool focused) {
    forEachActiveComponent(componentOrder_, [focused](Component& c) { c.onApplicationFocus(focused); });
}
void World::sendApplicationQuit() {
    quitRequested_ = true;
    forEachActiveComponent(componentOrder_, [](Component& c) { c.onApplicationQuit(); });
}

int World::addFixedStepHook(std::function<void()> hook) {
    fixedHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void World::removeFixedStepHook(int id) {
    std::erase_if(fixedHooks_, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
