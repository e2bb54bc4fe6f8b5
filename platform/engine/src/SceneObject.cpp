/*
 * Implements the scene tree: transforms that derive their world pose from the chain of parents,
 * objects with an active state, and the components attached to them. Local values are what is
 * stored; world position, rotation and scale are worked out through the parents on each request.
 * Activity is a cached flag, first refreshed through the subtree and only then announced to
 * components and listeners. Outside stored templates, attached components are registered with the
 * World and woken if their object is active and loading is over.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

// ---- Transform ----

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// A plain per-axis product. It cannot express the skew that arises when a rotated child sits under
// an unevenly scaled parent, so it is only approximate there.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

// Scale, then rotation, then offset: under an unrotated transform at (10, 0, 0) with scale 2,
// local (1, 0, 0) lands at (12, 0, 0).
Vec3 Transform::transformPoint(const Vec3& p) const { return position() + rotation() * (lossyScale() * p); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    const Vec3 s = lossyScale();
    const Vec3 local = glm::inverse(rotation()) * (p - position());
    // An axis scaled to 0 has no inverse; it yields 0 instead of an infinity that would end up in
    // localPosition_ through setPosition.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vec3(safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z));
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& pos) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(pos) : pos;
}

void Transform::setRotation(const Quat& q) {
    const Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::translate(const Vec3& v, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(v) : v));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat delta = quatFromEuler(eulerDegrees);
    // The delta goes on the right to turn about the object's own axes, on the left to turn about
    // the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * delta);
    else setRotation(delta * rotation());
}

// ---- SceneObject ----

SceneObject::SceneObject(World& world, std::string name) : world_(world), transform_(*this) {
    setName(std::move(name));
}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // retag runs once tag_ already holds the new value, so the old one is handed over separately.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_.retag(this, old);
}

void SceneObject::refreshActiveInHierarchy() {
    const bool now = !stored_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Children depend on this object only through this flag, so nothing below can change if it
    // does not.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (SceneObject* child : children_) child->refreshActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent only activeSelf_ changes; the callbacks are skipped because the
    // effective state stays the same.
    const bool changes = !stored_ && (!parent_ || parent_->activeInHierarchy());
    activeSelf_ = active;
    refreshActiveInHierarchy();
    if (changes) applyActiveChange(this, active);
}

// Walks the part of the subtree whose flag follows this object's, in pre-order, without a list of
// its own, so activation (a pool's spawn and return) allocates nothing. Each object is checked
// again as it is reached: a component's onEnable or onDisable may have changed the tree meanwhile.
void SceneObject::applyActiveChange(SceneObject* o, bool now) {
    if (o->activeInHierarchy() != now) return;
    World& w = o->world_;
    // Indexed, with the size read afresh each time, because a callback may add components and move
    // the vector's storage.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyRequested()) continue;
        if (now) {
            if (!w.loading()) w.wake(c);
        } else {
            if (c->enabledCalled_) {
                // Cleared before the callback, so onDisable is not run a second time if it
                // disables the component or the object itself.
                c->enabledCalled_ = false;
                c->onDisable();
            }
            w.routines().stopAllOf(c);
        }
    }
    if (o->listener_ && !o->destroyRequested()) o->listener_->activeInHierarchyChanged(*o, now);
    for (std::size_t i = 0; i < o->children_.size(); ++i) {
        SceneObject* child = o->children_[i];
        if (child->activeSelf_) applyActiveChange(child, now);
    }
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    if (parent && parent->stored_ != stored_) return;  // stored templates and the scene do not mix
    // The world pose is read under the old parent, before the links change. Scale is not made up
    // for, so the object's world size may change.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshActiveInHierarchy();
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    // Listeners follow the flag; components keep what they had (waking on re-parenting is not
    // something the engine does yet).
    if (activeInHierarchy() != wasActive) notifyListeners(this, !wasActive);
}

void SceneObject::notifyListeners(SceneObject* o, bool now) {
    if (o->listener_ && !o->destroyRequested()) o->listener_->activeInHierarchyChanged(*o, now);
    for (std::size_t i = 0; i < o->children_.size(); ++i)
        if (o->children_[i]->activeSelf_) notifyListeners(o->children_[i], now);
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const SceneObject* next = nullptr;
        // The first live child of that name wins where names repeat. "Arm/Hand" goes down two
        // levels; an empty path gives null.
        for (const SceneObject* c : cur->children_)
            if (!c->destroyRequested() && c->name() == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name() : name(); }

bool SceneObject::isDescendantOf(const SceneObject* other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (stored_) return;  // a stored template's components never run
    world_.registerComponent(raw);
    if (!world_.loading() && activeInHierarchy()) world_.wake(raw);
}

// ---- Component ----

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object or during loading only the flag is stored.
    if (!gameObject_->activeInHierarchy() || gameObject_->world().loading()) return;
    if (enabled) {
        gameObject_->world().wake(this);
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::setFramePhases(std::uint8_t phases) {
    if (phases == phases_) return;
    if (registered_) gameObject_->world().setPhases(this, phases);
    else phases_ = phases;
}

RoutineId Component::startRoutine(Routine routine) {
    World& w = world();
    SceneObject* go = gameObject_;
    // The routine belongs to this component, and the scheduler ends it when a later step finds the
    // object inactive.
    return w.routines().start(
        std::move(routine), this, [go] { return go->activeInHierarchy(); }, w.time());
}

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

void Component::stopAllRoutines() { world().routines().stopAllOf(this); }

}  // namespace engine
