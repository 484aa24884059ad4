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
    bool parentActive = !_transform.parent() || _transform.parent()->gameObject()->activeInHierarchy();
    bool effective = active && parentActive;
    if (effective != _activeInHierarchy) {
        SetActiveInHierarchy(effective);
    }
}

void GameObject::SetActiveInHierarchy(bool active) {
    _activeInHierarchy = active;
    // Index loops: a callback may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        c->RefreshEnabledState();
        if (!active) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllRoutines();
            }
        }
    }
    for (size_t i = 0; i < _transform.children().size(); ++i) {
        GameObject* child = _transform.children()[i]->gameObject();
        bool effective = active && child->_activeSelf;
        if (effective != child->_activeInHierarchy) {
            child->SetActiveInHierarchy(effective);
        }
    }
}

void GameObject::OnParentChanged(GameObject* oldParent) {
    Transform* parent = _transform.parent();
    if (!oldParent && parent) {
        _scene->RemoveRoot(this);
    } else if (oldParent && !parent) {
        _scene->AddRoot(this);
    }
    bool effective = _activeSelf && (!parent || parent->gameObject()->activeInHierarchy());
    if (effective != _activeInHierarchy) {
        SetActiveInHierarchy(effective);
    }
}

int GameObject::rootIndex() const {
    const auto& roots = _scene->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

} // namespace meadow
