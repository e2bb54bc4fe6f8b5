#include "engine/World.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        work.swap(pending_);
    }
    for (auto& fn : work) fn();
}

World::World() = default;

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
    // Objects go before services: component destructors may still reach a service.
    componentOrder_.clear();
    objectOrder_.clear();
    owned_.clear();
    services_.clear();
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = owned_.back().get();
    objectOrder_.push_back(o);
    if (parent) o->setParent(parent, false);
    return o;
}

void World::registerComponent(Component* c) { componentOrder_.push_back(c); }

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
    completeDestruction();
    beginLoad();
    build(*this);
    endLoad();
}

void World::destroyNow(SceneObject* o) {
    for (SceneObject* ch : std::vector<SceneObject*>(o->children_)) destroyNow(ch);
    for (auto& c : o->components_) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        c->onDestroy();
        routines_.stopAllOf(c.get());
        std::erase(componentOrder_, c.get());
    }
    o->components_.clear();
    if (o->parent_) std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    o->children_.clear();
    std::erase(objectOrder_, o);
    auto it = std::find_if(owned_.begin(), owned_.end(), [o](const auto& p) { return p.get() == o; });
    if (it != owned_.end()) owned_.erase(it);
}

void World::completeDestruction() {
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* obj : batch) {
            // A component whose object is also going is handled with the object.
            if (auto* so = dynamic_cast<SceneObject*>(obj)) {
                if (std::find(objectOrder_.begin(), objectOrder_.end(), so) != objectOrder_.end()) destroyNow(so);
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                auto pos = std::find(componentOrder_.begin(), componentOrder_.end(), c);
                if (pos == componentOrder_.end()) continue;
                componentOrder_.erase(pos);
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                }
                c->onDestroy();
                routines_.stopAllOf(c);
                auto& list = c->gameObject_->components_;
                std::erase_if(list, [c](const auto& p) { return p.get() == c; });
            }
        }
    }
}

template <class Fn>
void World::forEachActiveComponent(Fn&& fn) {
    // New components join from the next phase on; destroyed ones finish the frame unnotified.
    const std::size_t n = componentOrder_.size();
    for (std::size_t i = 0; i < n && i < componentOrder_.size(); ++i) {
        Component* c = componentOrder_[i];
        if (c->destroyRequested() || !c->started_ || !c->isActiveAndEnabled()) continue;
        fn(*c);
    }
}

void World::step(float dt) {
    if (dt < 0) dt = 0;
    log_.setFrame(time_.frameCount_);
    mainThread_.drain();

    Time& t = time_;
    t.unscaledDeltaTime_ = dt;
    t.deltaTime_ = dt * t.timeScale_;
    t.smoothDeltaTime_ = t.frameCount_ == 0 ? t.deltaTime_ : t.smoothDeltaTime_ * 0.8f + t.deltaTime_ * 0.2f;
    t.time_ += t.deltaTime_;
    t.unscaledTime_ += dt;
    t.realtime_ += dt;

    // New components start before their first fixed step or update.
    for (std::size_t i = 0; i < componentOrder_.size(); ++i) {
        Component* c = componentOrder_[i];
        if (c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }

    // Fixed steps catch up with scaled time.
    if (t.fixedDeltaTime_ > 0) {
        while (t.fixedTime_ + t.fixedDeltaTime_ <= t.time_ + 1e-9) {
            t.fixedTime_ += t.fixedDeltaTime_;
            t.inFixedStep_ = true;
            forEachActiveComponent([](Component& c) { c.fixedUpdate(); });
            for (std::size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i].second();
            t.inFixedStep_ = false;
        }
    }

    forEachActiveComponent([](Component& c) { c.update(); });
    routines_.step(t, t.frameCount_);
    forEachActiveComponent([](Component& c) { c.lateUpdate(); });
    forEachActiveComponent([](Component& c) { c.onGUI(); });
    completeDestruction();
    ++t.frameCount_;
}

void World::sendApplicationPause(bool paused) {
    forEachActiveComponent([paused](Component& c) { c.onApplicationPause(paused); });
}
void World::sendApplicationFocus(bool focused) {
    forEachActiveComponent([focused](Component& c) { c.onApplicationFocus(focused); });
}
void World::sendApplicationQuit() {
    quitRequested_ = true;
    forEachActiveComponent([](Component& c) { c.onApplicationQuit(); });
}

int World::addFixedStepHook(std::function<void()> hook) {
    fixedHooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void World::removeFixedStepHook(int id) {
    std::erase_if(fixedHooks_, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
