#include "engine/core/Runtime.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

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
} // namespace

Runtime::Runtime()
    : _persistent(std::make_unique<Scene>("DontDestroyOnLoad")), _active(std::make_unique<Scene>("Untitled")),
      _routines(std::make_unique<RoutineScheduler>()) {
    _previous = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    Unload(_active);
    Unload(_persistent);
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
    g_current = _previous;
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
    SetActiveScene(std::make_unique<Scene>(name, buildIndex));
    return _active.get();
}

void Runtime::SetActiveScene(std::unique_ptr<Scene> scene) {
    Unload(_active);
    _active = std::move(scene);
}

void Runtime::Unload(std::unique_ptr<Scene>& scene) {
    if (!scene) {
        return;
    }
    for (GameObject* root : std::vector<GameObject*>(scene->rootObjects())) {
        RequestDestroy(root);
    }
    FlushDestroys();
    scene.reset();
}

void Runtime::Frame(float realDeltaTime) {
    TimeState& t = _time;
    float unscaled = std::clamp(realDeltaTime, 0.f, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;
    ++t.frameCount;

    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->PollInput();
    }

    RunPendingStarts();
    _fixedAccumulator += t.deltaTime;
    // Systems are visited by index: one may be added by a component during another's turn.
    const double step = t.fixedDeltaTime;
    while (_fixedAccumulator + 1e-9 >= step) {
        _fixedAccumulator -= step;
        t.inFixedStep = true;
        t.fixedTime += step;
        RunPhase(_fixedUpdaters, Component::HOOK_FIXED_UPDATE, &Component::FixedUpdate);
        for (size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->Simulate(t.fixedDeltaTime);
        }
        t.inFixedStep = false;
    }

    RunPendingStarts();
    RunPhase(_updaters, Component::HOOK_UPDATE, &Component::Update);
    _routines->Pass(t.frameCount, t.time, t.unscaledTime);
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->AfterRoutines(t.deltaTime);
    }
    RunPhase(_lateUpdaters, Component::HOOK_LATE_UPDATE, &Component::LateUpdate);
    FlushDestroys();
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->EndOfFrame();
    }
}

void Runtime::RunPhase(std::vector<Component*>& list, uint8_t hook, void (Component::*fn)()) {
    // Components added during the pass wait for the next frame.
    const size_t n = list.size();
    size_t holes = 0;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) {
            ++holes;
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        (c->*fn)();
        if (!(c->_hooks & hook)) {
            list[i] = nullptr;
            ++holes;
        }
    }
    if (holes > 0 && holes * 4 >= list.size()) {
        std::erase(list, nullptr);
    }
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
        if (!c || c->_destroyRequested) {
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(c);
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
    if (!go || go->_destroyRequested) {
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree) {
        o->_destroyRequested = true;
        for (auto& c : o->_components) {
            c->_destroyRequested = true;
        }
    }
    _destroyObjects.push_back(go);
}

void Runtime::RequestDestroy(Component* component) {
    if (!component || component->_destroyRequested) {
        return;
    }
    component->_destroyRequested = true;
    _destroyComponents.push_back(component);
}

void Runtime::FlushDestroys() {
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<GameObject*> objects;
        objects.swap(_destroyObjects);
        std::vector<Component*> components;
        components.swap(_destroyComponents);

        // Objects whose ancestor is also going are freed with that ancestor.
        std::unordered_set<GameObject*> requested(objects.begin(), objects.end());
        std::vector<GameObject*> tops;
        for (GameObject* go : objects) {
            bool underAnother = false;
            for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
                if (requested.count(p->gameObject())) {
                    underAnother = true;
                    break;
                }
            }
            if (!underAnother) {
                tops.push_back(go);
            }
        }

        std::vector<GameObject*> dying;
        for (GameObject* go : tops) {
            CollectSubtree(go, dying);
        }
        std::unordered_set<GameObject*> dyingSet(dying.begin(), dying.end());
        // Components of dying objects need no separate removal.
        std::erase_if(components, [&](Component* c) { return dyingSet.count(c->gameObject()) > 0; });

        for (GameObject* go : tops) {
            if (go->activeInHierarchy()) {
                go->SetActiveInHierarchy(false);
            }
        }
        for (GameObject* go : dying) {
            for (auto& c : go->_components) {
                c->_destroyRequested = true;
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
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

        auto isDying = [](Component* c) { return c && c->_destroyRequested; };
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
        std::erase_if(_fixedUpdaters, isDying);
        std::erase_if(_updaters, isDying);
        std::erase_if(_lateUpdaters, isDying);
        std::erase_if(_pendingStart, isDying);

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
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    from->RemoveRoot(root);
    for (GameObject* o : subtree) {
        to->Adopt(from->Release(o));
    }
    to->AddRoot(root);
}

} // namespace meadow
