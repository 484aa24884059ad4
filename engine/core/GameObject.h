#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace meadow {

class Scene;

// A scene object: a node, an active flag, a layer and an ordered list of components.
// Created through Scene::CreateGameObject or by instantiating a template.
class GameObject : public Object {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Delivers OnEnable/OnDisable down the subtree; a callback that changes the state again
    // (deactivating its own object from OnEnable) wins, and the walk follows the latest state.
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    template <class T, class... A> T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static const bool declared = (Component::DeclareFrameHooks<T>(), true);
        (void)declared;
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<A>(args)...))));
    }
    // The component's frame hooks are those declared for its dynamic type (every hook for a type
    // neither registered nor added through the template above).
    Component* AddComponent(std::unique_ptr<Component> component);
    // Removes at the end of the frame (OnDisable, OnDestroy, then freed).
    void RemoveComponent(Component* component);

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T> T* GetComponent() const {
        for (auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : _transform.children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        GetComponents(out);
        for (Transform* child : _transform.children()) {
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent()) {
            if (T* found = t->gameObject()->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Called by Transform when the parent changed: refreshes the root list, the owning scene (an
    // object and its subtree belong to the scene of their parent), the destroy state (a pending
    // destroy reaches what its subtree holds) and the active state.
    void OnParentChanged(GameObject* oldParent);
    int rootIndex() const;
    bool destroyRequested() const { return _destroyRequested; }
    // Its OnDestroy is under way: it can no longer move, nor take children.
    bool beingFreed() const { return _freeing; }

private:
    friend class Scene;
    friend class Runtime;

    void SetActiveInHierarchy(bool active);
    void AwakeAndEnable(Component* c);
    // Re-derives the destroy state of this subtree after a move or a request.
    void RefreshDestroyState();
    void MarkDying(bool dying);

    Transform _transform;
    Scene* _scene;
    std::vector<std::unique_ptr<Component>> _components;
    std::string _tag;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyAsked = false; // Destroy was asked for this object itself
    bool _freeing = false;
    size_t _ownedIndex = 0;
};

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

} // namespace meadow
