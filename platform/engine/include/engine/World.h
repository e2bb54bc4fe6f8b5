#pragma once
// The world: owner of every scene object, the clocks, input, log and routines, and the frame driver.
//
// Order of one frame (step):
//   1. drain the main-thread queue: work from other threads, and the reports they owe that are due
//      by the device time the clocks show (engine/MainThreadQueue.h)
//   2. advance the clocks
//   3. start of components that have not started (before their first fixed step or update)
//   4. fixed steps, as many as the elapsed time holds (at most Time::maximumDeltaTime of it; the
//      rest is dropped and counted): components' fixedUpdate (machines that handle fixed update
//      among them), then the fixed-step hooks (physics)
//   5. update of components (machines and their delayed events among them)
//   6. routines
//   7. late update of components
//   8. GUI
//   9. end-of-frame destruction
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Observe.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {

// Per-world state that a layer above keeps (the machine registry, physics, cameras...).
class WorldService {
public:
    virtual ~WorldService() = default;
};

// What World::instantiate copied: every object and component of the original subtree to its copy.
// References that point into the subtree are remapped through it; the rest stay as they are.
class CopyMap {
public:
    void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    // The copy of `original`, or nullptr when it is not part of the copied subtree.
    Object* copyOf(const Object* original) const;
    // `o` itself when it lies outside the subtree, otherwise its copy.
    template <class T>
    T* remap(T* o) const {
        if (!o) return nullptr;
        if (Object* c = copyOf(o)) return static_cast<T*>(c);
        return o;
    }
    template <class T>
    Ref<T> remap(const Ref<T>& r) const {
        return Ref<T>(remap(r.get()));
    }
    void sort();  // before the first lookup
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

// Copies components whose types the engine does not know itself (their configuration is described
// in a layer above). The layer that knows the types installs one with World::setComponentCopier.
class ComponentCopier {
public:
    virtual ~ComponentCopier() = default;
    // A new, unconfigured component of the source's type on `target`, or nullptr when the type
    // cannot be copied.
    virtual Component* create(const Component& source, SceneObject& target) = 0;
    // Copies the source's configuration into `copy`; references go through `map`.
    virtual void configure(const Component& source, Component& copy, const CopyMap& map) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A template kept outside the scene (a scene file's stored object): not in objects(), never
    // active in the hierarchy, its components never run. It goes with the scene on loadScene.
    SceneObject* createStoredObject(std::string name, SceneObject* parent = nullptr);
    // Stored objects in creation order (children included), live ones only.
    const std::vector<SceneObject*>& storedObjects() const { return storedOrder_; }

    // Copies an object with its whole subtree: names, tags, layers, own active flags, local
    // transforms, and every component with its configuration (through the component copier for
    // types of the layers above). References inside the subtree point to the copies, others stay.
    // The copy is placed under `parent` at the original's local pose, or as a root at the
    // original's world position and rotation (with its local scale); its
    // components wake once everything is copied (when it is active). Components of a type that
    // cannot be copied are left out with a warning. A missing or destroyed original gives nullptr.
    SceneObject* instantiate(const SceneObject* original, SceneObject* parent = nullptr);
    void setComponentCopier(ComponentCopier* copier) { copier_ = copier; }
    // Asks for destruction of an object (with its children) or a component; completed at the end
    // of the frame, after which references to it test as missing.
    void destroy(Object* object);
    void markSurviveSceneLoad(SceneObject* object);
    // Destroys every root object that is not marked to survive, at once, then runs `build` with
    // activation held back, so components wake (awake, onEnable) after all fields are set.
    void loadScene(const std::function<void(World&)>& build);
    // Holds back awake/onEnable of new components until endLoad (what loadScene does around build).
    void beginLoad() { loading_ = true; }
    void endLoad();
    bool loading() const { return loading_; }

    // Objects in creation order (children included), live ones only.
    const std::vector<SceneObject*>& objects() const { return objectOrder_; }
    std::vector<SceneObject*> rootObjects() const;
    // First object whose path (or, with no '/', name) matches.
    SceneObject* find(std::string_view path) const;
    // Components in the order they were added.
    const std::vector<Component*>& components() const { return componentOrder_; }
    // Live objects bearing `tag`, in creation order (inactive ones included). Kept up to date by
    // createObject, setTag and destruction, so no scan of the scene; the list stays valid for the
    // world's life (a tag nobody bears gets an empty list).
    const std::vector<SceneObject*>& objectsWithTag(const std::string& tag);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    // Outward effects for the trace, and world-level state for the report (engine/Observe.h).
    Effects& effects() { return effects_; }
    StateReporters& stateReporters() { return stateReporters_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // One frame of `dt` unscaled seconds.
    void step(float dt);

    void sendApplicationPause(bool paused);
    void sendApplicationFocus(bool focused);
    void sendApplicationQuit();
    bool quitRequested() const { return quitRequested_; }

    // Called once per fixed step after the components (physics and the like).
    int addFixedStepHook(std::function<void()> hook);
    void removeFixedStepHook(int id);

    template <class T>
    T& service() {
        static const char key = 0;
        for (auto& [k, s] : services_)
            if (k == &key) return static_cast<T&>(*s);
        services_.emplace_back(&key, std::make_unique<T>(*this));
        return static_cast<T&>(*services_.back().second);
    }

private:
    friend class SceneObject;
    friend class Component;
    void registerObject(SceneObject* o);
    void registerComponent(Component* c);
    void completeDestruction();
    void collectDoomed(SceneObject* o, std::vector<SceneObject*>& out);
    void retire(Component* c);
    void wake(Component* c);
    void retag(SceneObject* o, const std::string& oldTag);
    template <class Fn>
    void forEachActiveComponent(const std::vector<Component*>& list, Fn&& fn);
    void setPhases(Component* c, std::uint8_t phases);
    void syncPhaseList(int i);
    void startNewComponents();

    std::vector<std::unique_ptr<SceneObject>> owned_;  // every object, in creation order
    std::vector<SceneObject*> objectOrder_;
    std::vector<SceneObject*> storedOrder_;
    ComponentCopier* copier_ = nullptr;
    std::vector<Component*> componentOrder_;
    std::vector<Component*> phaseLists_[4];  // fixed, update, late, GUI; creation order
    bool phaseDirty_[4] = {false, false, false, false};
    std::vector<Component*> unstarted_;
    std::vector<Component*> startScratch_;
    std::uint64_t nextOrder_ = 1;
    std::vector<Object*> pendingDestroy_;
    std::vector<std::pair<int, std::function<void()>>> fixedHooks_;
    std::vector<std::pair<const void*, std::unique_ptr<WorldService>>> services_;
    std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;  // tag -> objects, creation order
    std::uint64_t nextSerial_ = 1;
    int nextHook_ = 1;
    Time time_;
    Input input_;
    Log log_;
    Effects effects_;
    StateReporters stateReporters_;
    Screen screen_{effects_};
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool loading_ = false;
};

}  // namespace engine
