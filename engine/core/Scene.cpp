/*
 * Keeps a scene's objects in two lists: _owned holds them in no fixed order, each object storing
 * its own index, while _roots sets the order of walks. Ownership moves between scenes through
 * Release and Adopt, which leave _roots alone. Components waiting in _pendingAwake are woken when
 * the outermost EndConstruction runs.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace meadow {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

// The runtime has already delivered OnDisable and OnDestroy; what is left is freed silently.
Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    Scene* owner = parent ? parent->gameObject()->scene() : this;
    auto go = std::make_unique<GameObject>(std::move(name), owner);
    GameObject* raw = go.get();
    owner->Adopt(std::move(go));
    owner->AddRoot(raw);
    if (parent) {
        raw->transform()->SetParent(parent, false);
    }
    return raw;
}

void Scene::BeginConstruction() {
    ++_constructionDepth;
}

void Scene::EndConstruction() {
    // An unmatched call does nothing; with nested calls, depth 2 drops to 1 and returns, and the
    // call that reaches 0 goes on.
    if (_constructionDepth == 0 || --_constructionDepth > 0) {
        return;
    }
    // Awake may construct more (a component instantiating a template): keep going until none is left.
    while (!_pendingAwake.empty()) {
        std::vector<Component*> batch;
        // Swapped out first, so that a nested construction during an Awake fills an empty list,
        // not the one being iterated.
        batch.swap(_pendingAwake);
        for (Component* c : batch) {
            if (!c->_awoken && !c->_destroyRequested) {
                c->_awoken = true;
                c->Awake();
            }
        }
        for (Component* c : batch) {
            if (!c->_destroyRequested) {
                c->RefreshEnabledState();
            }
        }
    }
}

bool Scene::Visit(const std::function<bool(GameObject*)>& fn) const {
    std::vector<Transform*> stack;
    // Pushed in reverse because the stack pops the last one first: roots A, B go in as B, A, and
    // A's subtree is finished before B.
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) {
        stack.push_back((*it)->transform());
    }
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (!fn(t->gameObject())) {
            return false;
        }
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return true;
}

void Scene::AddRoot(GameObject* go) {
    if (std::find(_roots.begin(), _roots.end(), go) == _roots.end()) {
        _roots.push_back(go);
    }
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(_roots.begin(), _roots.end(), go);
    if (it != _roots.end()) {
        _roots.erase(it);
    }
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->_scene = this;
    go->_ownedIndex = _owned.size();
    _owned.push_back(std::move(go));
}

void Scene::TakeSubtree(GameObject* go) {
    if (Scene* from = go->_scene; from != this) {
        Adopt(from->Release(go));
    }
    for (Transform* child : go->transform()->children()) {
        TakeSubtree(child->gameObject());
    }
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    // The index holds only within the scene that owns go.
    size_t index = go->_ownedIndex;
    std::unique_ptr<GameObject> out = std::move(_owned[index]);
    if (index + 1 != _owned.size()) {
        // The last object fills the gap, so nothing shifts: releasing index 1 of 4 moves index 3
        // there and updates its stored index.
        _owned[index] = std::move(_owned.back());
        _owned[index]->_ownedIndex = index;
    }
    _owned.pop_back();
    return out;
}

} // namespace meadow
