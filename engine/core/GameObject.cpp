/*
 * Attaches components to an object and keeps two derived states, active and dying. Each combines
 * the object's own flag with the parent's derived state, and a change is pushed down only into
 * children whose derived value differs. Reparenting settles the root list and the owning scene
 * first, then derives both states again.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace meadow {

GameObject::GameObject(std::string name, Scene* scene) : _transform(this), _scene(scene) {
    _name = std::move(name);
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_hooks = Component::DeclaredFrameHooks(typeid(*c));
    // MarkDying has already walked the list of a dying object, so a late component has to take the
    // state over here.
    c->_destroyRequested = _destroyRequested;
    if (Runtime* rt = Runtime::Current()) {
        rt->components().Add(c);
    }
    // Stored before Awake runs, so the callback can already find the component through
    // GetComponent.
    _components.push_back(std::move(component));
    if (_scene && _scene->constructing()) {
        _scene->_pendingAwake.push_back(c);
    } else {
        AwakeAndEnable(c);
    }
    return c;
}

void GameObject::AwakeAndEnable(Component* c) {
    c->_awoken = true;
    c->Awake();
    c->RefreshEnabledState();
}

void GameObject::RemoveComponent(Component* component) {
    if (Runtime* rt = Runtime::Current()) {
        rt->RequestDestroy(component);
    }
}

void GameObject::SetActive(bool active) {
    _activeSelf = active;
    if (_freeing) {
        return; // its components are past OnDisable and OnDestroy
    }
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) only
    // stores the flag; the walk from the parent reads it when the parent becomes active.
    bool parentActive = !_transform.parent() || _transform.parent()->gameObject()->activeInHierarchy();
    bool effective = active && parentActive;
    if (effective != _activeInHierarchy) {
        SetActiveInHierarchy(effective);
    }
}

void GameObject::SetActiveInHierarchy(bool active) {
    _activeInHierarchy = active;
    // Index loops: a callback may add components or children. Each step re-reads the state, which
    // a callback may have changed again (a nested walk then did the rest for its state).
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        c->RefreshEnabledState();
        if (!_activeInHierarchy) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
        }
    }
    for (size_t i = 0; i < _transform.children().size(); ++i) {
        GameObject* child = _transform.children()[i]->gameObject();
        bool effective = _activeInHierarchy && child->_activeSelf;
        if (effective != child->_activeInHierarchy) {
            child->SetActiveInHierarchy(effective);
        }
    }
}

void GameObject::RefreshDestroyState() {
    Transform* parent = _transform.parent();
    // Derived from scratch, so an object moved out from under a dying parent is no longer dying,
    // unless its own destruction was asked for.
    bool dying = _destroyAsked || (parent && parent->gameObject()->_destroyRequested);
    if (dying != _destroyRequested) {
        MarkDying(dying);
    }
}

void GameObject::MarkDying(bool dying) {
    _destroyRequested = dying;
    for (auto& c : _components) {
        // A component whose own removal was asked for stays marked even when its object stops
        // dying.
        c->_destroyRequested = dying || c->_removeAsked;
    }
    for (Transform* child : _transform.children()) {
        GameObject* go = child->gameObject();
        bool childDying = dying || go->_destroyAsked;
        if (childDying != go->_destroyRequested) {
            go->MarkDying(childDying);
        }
    }
}

void GameObject::OnParentChanged(GameObject* oldParent) {
    Transform* parent = _transform.parent();
    // A move from one parent to another leaves the root list alone. This step uses the scene the
    // object belonged to before the move, so it comes before TakeSubtree.
    if (!oldParent && parent) {
        _scene->RemoveRoot(this);
    } else if (oldParent && !parent) {
        _scene->AddRoot(this);
    }
    if (parent && parent->gameObject()->_scene != _scene) {
        parent->gameObject()->_scene->TakeSubtree(this);
    }
    // Comes before the active walk, whose OnEnable and OnDisable callbacks then see the destroy
    // state of the new place.
    RefreshDestroyState();
    bool effective = _activeSelf && (!parent || parent->gameObject()->activeInHierarchy());
    if (effective != _activeInHierarchy) {
        SetActiveInHierarchy(effective);
    }
}

int GameObject::rootIndex() const {
    const auto& roots = _scene->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), this);
    // An object that has a parent is not in the root list and gets -1.
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

} // namespace meadow
