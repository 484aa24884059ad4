#pragma once

#include "engine/core/ComponentIndex.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace meadow {

class SceneLoads;

// An engine service that takes part in the frame (physics, tweens, input, rendering).
class ISystem {
public:
    virtual ~ISystem() = default;
    // Phase 1 of the frame.
    virtual void PollInput() {}
    // Phase 2, once per physics step, after every FixedUpdate of that step.
    virtual void Simulate(float /*fixedDeltaTime*/) {}
    // Phase 5, after routines and delayed calls.
    virtual void AfterRoutines(float /*deltaTime*/) {}
    // Phase 7, after the deferred destroys.
    virtual void EndOfFrame() {}
    // The phase a profile counts the system's turns to.
    virtual const char* profileName() const { return "other systems"; }
};

// Runs the frame of design order over the loaded scenes:
//   1 input, 2 physics steps (FixedUpdate, simulation, triggers), 3 Update,
//   4 routines then delayed calls, 5 tweens and asynchronous scene loads, 6 LateUpdate,
//   7 deferred destroys, then the scene change asked during the frame, then drawing.
// Exactly one runtime is current at a time (the app's, or a test's); the latest one created that
// is still alive.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // The scene that searches, creation and the save keys use; replaced by scene loads.
    Scene* activeScene() const { return _active.get(); }
    // Holds the objects that survive scene loads.
    Scene* persistentScene() const { return _persistent.get(); }
    // Makes a new empty active scene, unloading the previous active one (see SetActiveScene).
    Scene* NewActiveScene(const std::string& name, int buildIndex = -1);
    // Replaces the active scene with an already built one, unloading the previous one: at once
    // when no frame is running and no destroy is being carried out, else at the end of the frame,
    // after its deferred destroys. A scene handed over while under construction is woken when it
    // becomes active; then onDone(true) runs. A later request replaces an earlier one still
    // waiting, whose scene is freed unwoken, and whose onDone(false) runs.
    void SetActiveScene(std::unique_ptr<Scene> scene, std::function<void(bool activated)> onDone = {});
    // A scene change waits for the end of the frame.
    bool sceneChangePending() const { return _nextActive != nullptr; }
    bool inFrame() const { return _inFrame; }
    std::vector<Scene*> loadedScenes() const;

    // One whole frame of the given real length (clamped to Time::maximumDeltaTime).
    void Frame(float realDeltaTime);
    // Loss of focus reaches every component before anything else happens; closing is a loss first.
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return _hasFocus; }
    // Told of every focus change before the components are (an input recording); empty stops it.
    void SetFocusObserver(std::function<void(bool hasFocus)> observer) { _focusObserver = std::move(observer); }

    // Times the frames' phases into the profile from the next frame on; null stops. The profile
    // must outlive its use.
    void SetProfile(FrameProfile* profile) { _profile = profile; }
    FrameProfile* profile() const { return _profile; }

    TimeState& time() { return _time; }
    RoutineScheduler& routines() { return *_routines; }
    SceneLoads& sceneLoads() { return *_sceneLoads; }
    ComponentIndex& components() { return _components; }

    template <class T> T* GetSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        _systemIndex[std::type_index(typeid(T))] = raw;
        _systems.push_back(std::move(system));
        return raw;
    }
    template <class T, class... A> T* GetOrAddSystem(A&&... args) {
        if (T* s = GetSystem<T>()) {
            return s;
        }
        return AddSystem(std::make_unique<T>(std::forward<A>(args)...));
    }

    // A destroy reaches what the object's subtree holds when it is carried out: a descendant moved
    // out before then lives on (alive again), one moved in dies with it. IsAlive() turns false at
    // once for the object and its current descendants.
    void RequestDestroy(GameObject* go);
    void RequestDestroy(Component* component);
    // Carries out the deferred destroys now (end of frame, scene unload, shutdown; asked during a
    // frame, they still wait for its end): first the
    // OnDisable walk of every dying subtree, then, over what the subtrees hold after it, OnDestroy,
    // then freeing. Destroys asked meanwhile are carried out in the same call.
    void FlushDestroys();

    // Moves the root of the object, with its subtree, into the persistent scene.
    void MoveToPersistent(GameObject* go);

    // The candidate a depth-first walk of the loaded scenes meets first (active scene, then the
    // persistent one), skipping those on inactive objects unless includeInactive; null if none.
    Component* FirstInSceneOrder(Component* const* candidates, size_t count, bool includeInactive) const;

    // Internal: component lifecycle bookkeeping.
    void QueueStart(Component* c);
    void RunPendingStarts();

private:
    template <void (Component::*Hook)()> void RunPhase(std::vector<Component*>& list);
    void Unload(std::unique_ptr<Scene>& scene);
    void Activate(std::unique_ptr<Scene> scene, std::function<void(bool)> onDone);
    void DropSceneChange();
    void ApplySceneChange();
    void CarryOutDestroys();

    // First: the components of every scene are unlisted as they are freed.
    ComponentIndex _components;
    TimeState _time;
    double _fixedAccumulator = 0.0;
    bool _hasFocus = true;
    std::function<void(bool)> _focusObserver;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<SceneLoads> _sceneLoads;
    std::unique_ptr<Scene> _nextActive;
    std::function<void(bool)> _onNextDone;
    bool _inFrame = false;
    FrameProfile* _profile = nullptr;
    bool _shuttingDown = false;
    int _flushing = 0;
    int _changing = 0;
    std::vector<std::unique_ptr<ISystem>> _systems;
    std::unordered_map<std::type_index, ISystem*> _systemIndex;

    std::vector<Component*> _pendingStart;
    std::vector<Component*> _fixedUpdaters;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    Runtime* _previous = nullptr; // created before this one and still alive
    Runtime* _next = nullptr;
};

// Scene-wide searches over the active and the persistent scene, depth first in scene order.
// Derived classes and interfaces match.
// A type that few components are (a singleton's) is answered from the runtime's component index
// without a walk; one that no component is answers at once.
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        return nullptr;
    }
    constexpr size_t FEW = 8;
    Component* candidates[FEW];
    if (size_t n = rt->components().CollectOf<T>(candidates, FEW); n != SIZE_MAX) {
        return dynamic_cast<T*>(rt->FirstInSceneOrder(candidates, n, includeInactive));
    }
    for (Scene* scene : rt->loadedScenes()) {
        for (GameObject* root : scene->rootObjects()) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime* rt = Runtime::Current();
    if (!rt || !rt->components().AnyOf<T>()) {
        return out;
    }
    for (Scene* scene : rt->loadedScenes()) {
        for (GameObject* root : scene->rootObjects()) {
            root->GetComponentsInChildren(out, includeInactive);
        }
    }
    return out;
}

// Deferred to the end of the frame.
void Destroy(GameObject* go);
void Destroy(Component* component);
// Moves a root object (or the root of the given object) into the persistent scene.
void DontDestroyOnLoad(GameObject* go);

} // namespace meadow
