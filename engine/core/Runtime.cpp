#include "engine/core/Runtime.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoads.h"

#include <algorithm>
#include <unordered_set>

namespace meadow {

namespace {
Runtime* g_current = nullptr;

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

// The requested objects that no other requested object holds in its subtree now.
std::vector<GameObject*> TopsOf(const std::vector<GameObject*>& requested) {
    std::unordered_set<GameObject*> set(requested.begin(), requested.end());
    std::unordered_set<GameObject*> added;
    std::vector<GameObject*> tops;
    for (GameObject* go : requested) {
        bool underAnother = false;
        for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
            if (set.count(p->gameObject())) {
                underAnother = true;
                break;
            }
        }
        if (!underAnother && added.insert(go).second) {
            tops.push_back(go);
        }
    }
    return tops;
}
} // namespace

Runtime::Runtime()
    : _persistent(std::make_unique<Scene>("DontDestroyOnLoad")), _active(std::make_unique<Scene>("Untitled")),
      _routines(std::make_unique<RoutineScheduler>()), _sceneLoads(std::make_unique<SceneLoads>()) {
    _previous = g_current;
    if (_previous) {
        _previous->_next = this;
    }
    g_current = this;
}

Runtime::~Runtime() {
    // Destroying the runtime makes it current for its own teardown.
    Runtime* current = g_current;
    g_current = this;
    _shuttingDown = true;
    DropSceneChange();
    Unload(_active);
    Unload(_persistent);
    _sceneLoads.reset();
    _routines.reset();
    // Systems go last: components talk to them while they are torn down. Each leaves the index
    // before it is destroyed, so what its end frees finds only the systems still there.
    while (!_systems.empty()) {
        std::unique_ptr<ISystem> last = std::move(_systems.back());
        _systems.pop_back();
        std::erase_if(_systemIndex, [&last](const auto& entry) { return entry.second == last.get(); });
        last.reset();
    }
    _systemIndex.clear();
    g_current = current == this ? _previous : current;
    if (_next) {
        _next->_previous = _previous;
    }
    if (_previous) {
        _previous->_next = _next;
    }
}

Runtime* Runtime::Current() {
    return g_current;
}

std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> out;
    if (_active) {
        out.push_back(_active.get());
    }
    out.push_back(_persistent.get());
    return out;
}

Scene* Runtime::NewActiveScene(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(name, buildIndex);
    Scene* raw = scene.get();
    SetActiveScene(std::move(scene));
    return raw;
}

void Runtime::SetActiveScene(std::unique_ptr<Scene> scene, std::function<void(bool)> onDone) {
    if (_shuttingDown || !scene) {
        if (onDone) {
            onDone(false);
        }
        return;
    }
    DropSceneChange();
    if (_inFrame || _flushing > 0 || _changing > 0) {
        _nextActive = std::move(scene);
        _onNextDone = std::move(onDone);
        return;
    }
    Activate(std::move(scene), std::move(onDone));
}

void Runtime::DropSceneChange() {
    std::function<void(bool)> onDone = std::move(_onNextDone);
    _onNextDone = nullptr;
    _nextActive.reset();
    if (onDone) {
        onDone(false);
    }
}

void Runtime::Activate(std::unique_ptr<Scene> scene, std::function<void(bool)> onDone) {
    // Unloading and waking run callbacks; a change they ask for waits for the next frame's end.
    ++_changing;
    Unload(_active);
    _active = std::move(scene);
    if (_active->constructing()) {
        _active->EndConstruction();
    }
    if (onDone) {
        onDone(true);
    }
    --_changing;
}

void Runtime::ApplySceneChange() {
    if (!_nextActive) {
        return;
    }
    // A change asked by the callbacks of this one waits for the next frame's end.
    std::unique_ptr<Scene> scene = std::move(_nextActive);
    std::function<void(bool)> onDone = std::move(_onNextDone);
    _onNextDone = nullptr;
    Activate(std::move(scene), std::move(onDone));
}

void Runtime::Unload(std::unique_ptr<Scene>& scene) {
    if (!scene) {
        return;
    }
    for (GameObject* root : std::vector<GameObject*>(scene->rootObjects())) {
        RequestDestroy(root);
    }
    CarryOutDestroys();
    scene.reset();
}

void Runtime::Frame(float realDeltaTime) {
    _inFrame = true;
    TimeState& t = _time;
    float unscaled = std::clamp(realDeltaTime, 0.f, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;
    ++t.frameCount;

    FrameProfile* const profile = _profile;
    using Scope = FrameProfile::Scope;
    for (size_t i = 0; i < _systems.size(); ++i) {
        Scope timed(profile, profile ? _systems[i]->profileName() : nullptr);
        _systems[i]->PollInput();
    }

    {
        Scope timed(profile, "game updates");
        RunPendingStarts();
    }
    _fixedAccumulator += t.deltaTime;
    // Systems are visited by index: one may be added by a component during another's turn.
    const double step = t.fixedDeltaTime;
    while (_fixedAccumulator + 1e-9 >= step) {
        _fixedAccumulator -= step;
        t.inFixedStep = true;
        t.fixedTime += step;
        {
            Scope timed(profile, "game updates");
            RunPhase<&Component::FixedUpdate>(_fixedUpdaters);
        }
        for (size_t i = 0; i < _systems.size(); ++i) {
            Scope timed(profile, profile ? _systems[i]->profileName() : nullptr);
            _systems[i]->Simulate(t.fixedDeltaTime);
        }
        t.inFixedStep = false;
    }

    {
        Scope timed(profile, "game updates");
        RunPendingStarts();
        RunPhase<&Component::Update>(_updaters);
    }
    {
        Scope timed(profile, "routines");
        _routines->Pass(t.frameCount, t.time, t.unscaledTime);
    }
    for (size_t i = 0; i < _systems.size(); ++i) {
        Scope timed(profile, profile ? _systems[i]->profileName() : nullptr);
        _systems[i]->AfterRoutines(t.deltaTime);
    }
    {
        Scope timed(profile, "game updates");
        RunPhase<&Component::LateUpdate>(_lateUpdaters);
    }
    {
        Scope timed(profile, "destroys and scene changes");
        CarryOutDestroys();
        ApplySceneChange();
    }
    _inFrame = false;
    for (size_t i = 0; i < _systems.size(); ++i) {
        Scope timed(profile, profile ? _systems[i]->profileName() : nullptr);
        _systems[i]->EndOfFrame();
    }
}

template <void (Component::*Hook)()> void Runtime::RunPhase(std::vector<Component*>& list) {
    // Components added during the pass wait for the next frame; a list only holds components whose
    // class overrides the hook, and freed ones leave it in FlushDestroys.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->isActiveAndEnabled()) {
            (c->*Hook)();
        }
    }
}

Component* Runtime::FirstInSceneOrder(Component* const* candidates, size_t count, bool includeInactive) const {
    // A place in the walk: the scene, then the sibling index of each node from the root down.
    auto placeOf = [&](GameObject* go, std::vector<int>& path) {
        path.clear();
        for (Transform* t = go->transform(); t; t = t->parent()) {
            path.push_back(t->GetSiblingIndex());
        }
        path.push_back(go->scene() == _active.get() ? 0 : 1);
        std::reverse(path.begin(), path.end());
    };
    auto indexIn = [](GameObject* go, Component* c) {
        const auto& list = go->components();
        return std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }) - list.begin();
    };
    Component* best = nullptr;
    std::vector<int> bestPath, path;
    for (size_t i = 0; i < count; ++i) {
        Component* c = candidates[i];
        GameObject* go = c->gameObject();
        if (!go || (go->scene() != _active.get() && go->scene() != _persistent.get()) ||
            (!includeInactive && !go->activeInHierarchy())) {
            continue;
        }
        if (best && go == best->gameObject()) {
            if (indexIn(go, c) < indexIn(go, best)) {
                best = c;
            }
            continue;
        }
        placeOf(go, path);
        if (!best || path < bestPath) {
            best = c;
            bestPath.swap(path);
        }
    }
    return best;
}

void Runtime::QueueStart(Component* c) {
    c->_startQueued = true;
    _pendingStart.push_back(c);
}

void Runtime::RunPendingStarts() {
    if (_pendingStart.empty()) {
        return;
    }
    std::vector<Component*> batch;
    batch.swap(_pendingStart);
    std::vector<Component*> waiting;
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c->isActiveAndEnabled()) {
            // Disabled since it was queued: its next enable queues it again, so it costs the
            // frames nothing meanwhile. One whose destroy is pending waits: moved out of a dying
            // subtree, it lives on without a new enable.
            if (c->_enabledDelivered) {
                waiting.push_back(c);
            } else {
                c->_startQueued = false;
            }
            continue;
        }
        c->_started = true;
        c->_startQueued = false;
        c->Start();
        if (c->_hooks & Component::HOOK_FIXED_UPDATE) {
            _fixedUpdaters.push_back(c);
        }
        if (c->_hooks & Component::HOOK_UPDATE) {
            _updaters.push_back(c);
        }
        if (c->_hooks & Component::HOOK_LATE_UPDATE) {
            _lateUpdaters.push_back(c);
        }
    }
    // Starts queued by the Start calls above run at the next opportunity.
    waiting.insert(waiting.end(), _pendingStart.begin(), _pendingStart.end());
    _pendingStart.swap(waiting);
}

void Runtime::SetFocus(bool hasFocus) {
    if (_focusObserver) {
        _focusObserver(hasFocus);
    }
    _hasFocus = hasFocus;
    std::vector<Ref<Component>> targets;
    for (Scene* scene : loadedScenes()) {
        scene->Visit([&](GameObject* go) {
            if (go->activeInHierarchy()) {
                for (auto& c : go->components()) {
                    targets.emplace_back(c.get());
                }
            }
            return true;
        });
    }
    for (auto& ref : targets) {
        if (Component* c = ref.get(); c && c->_awoken && c->isActiveAndEnabled()) {
            c->OnApplicationFocus(hasFocus);
        }
    }
}

void Runtime::RequestDestroy(GameObject* go) {
    if (!go || go->_destroyAsked || go->_freeing) {
        return;
    }
    go->_destroyAsked = true;
    go->RefreshDestroyState();
    _destroyObjects.push_back(go);
}

void Runtime::RequestDestroy(Component* component) {
    if (!component || component->_removeAsked || component->_freeing) {
        return;
    }
    component->_removeAsked = true;
    component->_destroyRequested = true;
    _destroyComponents.push_back(component);
}

void Runtime::FlushDestroys() {
    // Inside a frame the destroys wait for its end: a callback cannot free what a phase is visiting.
    if (!_inFrame) {
        CarryOutDestroys();
    }
}

void Runtime::CarryOutDestroys() {
    if (_flushing > 0) {
        return; // asked from a callback of the destroys under way: their loop takes them
    }
    ++_flushing;
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<GameObject*> asked;
        asked.swap(_destroyObjects);
        std::vector<Component*> components;
        components.swap(_destroyComponents);

        // OnDisable first. Its callbacks may move objects into or out of the dying subtrees (a
        // parent handing a child on), so what dies is read from the tree once they have run.
        std::vector<GameObject*> tops;
        for (int pass = 0; pass < 4; ++pass) {
            tops = TopsOf(asked);
            bool walked = false;
            for (GameObject* go : tops) {
                if (go->activeInHierarchy()) {
                    walked = true;
                    go->SetActiveInHierarchy(false);
                }
            }
            if (!walked) {
                break;
            }
        }
        tops = TopsOf(asked);
        std::vector<GameObject*> dying;
        for (GameObject* go : tops) {
            CollectSubtree(go, dying);
        }
        // From here on nothing of it moves, so the set stays what it is.
        for (GameObject* go : dying) {
            go->_freeing = true;
            go->_destroyRequested = true;
            for (auto& c : go->_components) {
                c->_freeing = true;
                c->_destroyRequested = true;
            }
        }
        std::erase_if(components, [](Component* c) { return c->gameObject()->_freeing; });
        for (Component* c : components) {
            c->_freeing = true;
        }

        for (GameObject* go : dying) {
            // Index loop: OnDestroy may add components, which are freed with the object.
            for (size_t i = 0; i < go->_components.size(); ++i) {
                Component* c = go->_components[i].get();
                c->_freeing = true;
                c->_destroyRequested = true;
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    b->StopAllRoutines();
                }
                if (c->_awoken) {
                    c->OnDestroy();
                }
            }
        }
        for (Component* c : components) {
            if (c->_enabledDelivered) {
                c->_enabledDelivered = false;
                c->OnDisable();
            }
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
            if (c->_awoken) {
                c->OnDestroy();
            }
        }

        // Components added by the callbacks above to what is freed go with it.
        for (GameObject* go : dying) {
            for (auto& c : go->_components) {
                c->_freeing = true;
            }
        }
        // Requests made by the callbacks above for what is freed now are spent.
        std::erase_if(_destroyObjects, [](GameObject* go) { return go->_freeing; });
        std::erase_if(_destroyComponents, [](Component* c) { return c->_freeing || c->gameObject()->_freeing; });

        auto isFreed = [](Component* c) { return c->_freeing; };
        // A component freed before its scene finished construction must not be woken later.
        auto forgetUnawoken = [&](Component* c) {
            if (!c->_awoken && c->gameObject()->scene()) {
                std::erase(c->gameObject()->scene()->_pendingAwake, c);
            }
        };
        for (GameObject* go : dying) {
            for (auto& c : go->_components) {
                forgetUnawoken(c.get());
            }
        }
        for (Component* c : components) {
            forgetUnawoken(c);
        }
        std::erase_if(_fixedUpdaters, isFreed);
        std::erase_if(_updaters, isFreed);
        std::erase_if(_lateUpdaters, isFreed);
        std::erase_if(_pendingStart, isFreed);

        for (Component* c : components) {
            auto& list = c->gameObject()->_components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                list.erase(it);
            }
        }
        for (GameObject* go : tops) {
            Transform* t = go->transform();
            if (Transform* parent = t->parent()) {
                auto& siblings = const_cast<std::vector<Transform*>&>(parent->children());
                siblings.erase(std::find(siblings.begin(), siblings.end(), t));
            } else {
                go->scene()->RemoveRoot(go);
            }
        }
        // Free children before parents so no node outlives its subtree's bookkeeping.
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            GameObject* go = *it;
            go->_components.clear();
            go->scene()->Release(go).reset();
        }
    }
    --_flushing;
}

void Destroy(GameObject* go) {
    if (Runtime* rt = Runtime::Current()) {
        rt->RequestDestroy(go);
    }
}

void Destroy(Component* component) {
    if (Runtime* rt = Runtime::Current()) {
        rt->RequestDestroy(component);
    }
}

void DontDestroyOnLoad(GameObject* go) {
    if (Runtime* rt = Runtime::Current(); rt && go) {
        rt->MoveToPersistent(go);
    }
}

void Runtime::MoveToPersistent(GameObject* go) {
    GameObject* root = go->transform()->root()->gameObject();
    Scene* from = root->scene();
    Scene* to = _persistent.get();
    if (from == to) {
        return;
    }
    from->RemoveRoot(root);
    to->TakeSubtree(root);
    to->AddRoot(root);
}

} // namespace meadow
