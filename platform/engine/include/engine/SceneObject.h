#pragma once
// Scene objects, their transforms and their components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class World;
class SceneObject;
class Component;
class StateWriter;

enum class Space { World = 0, Self = 1 };

// Told when an object's active-in-hierarchy flag changes (its own flag or an ancestor's). An object
// has at most one listener; the owner of a set of objects (a pool) uses it to keep an index of them
// current without scanning.
class ActivationListener {
public:
    virtual ~ActivationListener() = default;
    virtual void activeInHierarchyChanged(SceneObject& object, bool active) = 0;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { localRotation_ = quatFromEuler(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    // Local point to world point (position, rotation and scale), and back.
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    // Directions use rotation only.
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Translation along the world axes or the object's own axes.
    void translate(const Vec3& v, Space space = Space::Self);
    // Rotation by Euler angles (degrees) about the object's own axes or the world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);

    Transform* parent() const;

private:
    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
};

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return world_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Stored objects (templates kept outside the scene) are never active in the hierarchy.
    // Kept current as activation, parents and storage change, so the frame reads a flag instead of
    // walking the parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // The listener told of changes of activeInHierarchy (nullptr: none), and a key it chose.
    void setActivationListener(ActivationListener* listener, std::uint32_t key = 0) {
        listener_ = listener;
        listenerKey_ = key;
    }
    ActivationListener* activationListener() const { return listener_; }
    std::uint32_t activationListenerKey() const { return listenerKey_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Direct child by name, or a path of names separated by '/' ("Arm/Hand").
    SceneObject* find(std::string_view path) const;
    // "Root/Arm/Hand".
    std::string path() const;
    bool isDescendantOf(const SceneObject* other) const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // The first T on this object or a descendant, depth first (the object, then each child's
    // subtree in child order), among objects active in the hierarchy only.
    template <class T>
    T* getComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool surviveSceneLoad() const { return surviveSceneLoad_; }
    // A template kept outside the scene (World::createStoredObject): not among the world's objects,
    // never active in the hierarchy, its components never run; World::instantiate copies it.
    bool stored() const { return stored_; }

private:
    friend class World;
    void attach(std::unique_ptr<Component> c);
    // Tells the subtree below an object whose active-in-hierarchy flag became `now`.
    static void applyActiveChange(SceneObject* o, bool now);
    static void notifyListeners(SceneObject* o, bool now);
    // Recomputes the cached active-in-hierarchy flag here and below, where it changed.
    void refreshActiveInHierarchy();

    World& world_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool surviveSceneLoad_ = false;
    bool removed_ = false;        // taken out in the current destruction round
    bool swept_ = false;          // out of every list; freed at the end of the round
    bool childrenSwept_ = false;  // its child list is due for a sweep in this round
    bool stored_ = false;
    std::uint32_t listenerKey_ = 0;
    ActivationListener* listener_ = nullptr;
    std::uint64_t serial_ = 0;  // creation order, for the world's tag index
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // The registered type name, as scene files and logs name it.
    virtual const char* typeName() const = 0;

    SceneObject& gameObject() const { return *gameObject_; }
    // Whether it sits on an object yet (a component made on its own is not).
    bool attached() const { return gameObject_ != nullptr; }
    Transform& transform() const { return gameObject_->transform(); }
    World& world() const { return gameObject_->world(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    // Frame hooks; the engine calls them on active and enabled components only.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}
    // Run-time state worth a line in the player's report (engine/Observe.h); fields are reported
    // from the type's description already, so only what no field shows belongs here.
    virtual void reportState(StateWriter& /*out*/) const {}
    // Editor debug drawing (engine/EditorDebug.h runs it), recorded through engine/Debug.h.
    virtual void drawDebug() {}

    // Routines that run on this component; they end with the component or when its object is
    // deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool started() const { return started_; }

    // The per-frame hooks a component takes part in. The world keeps one list per phase, so a
    // component that leaves a phase out costs nothing there.
    enum FramePhase : std::uint8_t { PhaseFixed = 1, PhaseUpdate = 2, PhaseLate = 4, PhaseGUI = 8, PhaseAll = 15 };
    std::uint8_t framePhases() const { return phases_; }

protected:
    void setFramePhases(std::uint8_t phases);

private:
    friend class SceneObject;
    friend class World;
    SceneObject* gameObject_ = nullptr;
    std::uint64_t order_ = 0;  // creation order, which every phase list keeps
    std::uint8_t phases_ = PhaseAll;
    bool registered_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
};

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren() const {
    if (!activeInHierarchy() || destroyRequested()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const SceneObject* child : children_)
        if (T* t = child->getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace engine
