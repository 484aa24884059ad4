#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeindex>

namespace meadow {

class Collider;
class ComponentIndex;
class FieldVisitor;
class GameObject;
class MethodVisitor;
class Transform;
class Runtime;

// Something attached to a scene object. The lifecycle hooks are called by the runtime:
// Awake (on creation) -> OnEnable -> Start (before the first Update) -> ... -> OnDisable -> OnDestroy.
// A component overrides only the hooks it needs. Whether a class overrides a frame hook
// (FixedUpdate, Update, LateUpdate) is decided from its type when it is registered or added, so
// the runtime never visits the hooks a class left alone, and a hook that calls a base class's
// default stays subscribed.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    // Editor-set fields, declared once for the loader, template cloning and the inspector.
    virtual void Fields(FieldVisitor&) {}
    // Methods that files may call (button listeners), declared once; see engine/core/Methods.h.
    virtual void Methods(MethodVisitor&) {}

    // Active in the hierarchy and, for a behaviour, enabled.
    bool isActiveAndEnabled() const;
    virtual bool IsEnabledSelf() const { return true; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    static constexpr uint8_t HOOK_UPDATE = 1;
    static constexpr uint8_t HOOK_LATE_UPDATE = 2;
    static constexpr uint8_t HOOK_FIXED_UPDATE = 4;
    static constexpr uint8_t ALL_HOOKS = HOOK_UPDATE | HOOK_LATE_UPDATE | HOOK_FIXED_UPDATE;

    // The frame hooks T overrides, read from its declarations: a hook whose name resolves to
    // Component's own default is not overridden. A hook the check cannot see (declared private
    // or protected, or ambiguous) counts as overridden, which costs a visit but never misses one.
    template <class T> static constexpr uint8_t FrameHooksOf() {
        uint8_t hooks = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; }) {
            hooks |= HOOK_UPDATE;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; }) {
            hooks |= HOOK_LATE_UPDATE;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; }) {
            hooks |= HOOK_FIXED_UPDATE;
        }
        return hooks;
    }
    // Records T's frame hooks for the components of dynamic type T (done by MEADOW_COMPONENT and
    // GameObject::AddComponent<T>). A type never declared gets every hook.
    template <class T> static void DeclareFrameHooks() { DeclareFrameHooks(typeid(T), FrameHooksOf<T>()); }
    static void DeclareFrameHooks(std::type_index type, uint8_t hooks);
    static uint8_t DeclaredFrameHooks(std::type_index type);
    uint8_t frameHooks() const { return _hooks; }

protected:
    Component() = default;
    // Delivers OnEnable/OnDisable when the effective enabled state changed.
    void RefreshEnabledState();

private:
    friend class ComponentIndex;
    friend class GameObject;
    friend class Runtime;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    uint8_t _hooks = ALL_HOOKS;
    bool _awoken = false;
    bool _removeAsked = false; // Destroy was asked for this component itself
    bool _freeing = false;     // OnDestroy is being delivered: nothing can bring it back
    ComponentIndex* _index = nullptr;
    uint32_t _indexEntry = 0;
    size_t _indexSlot = 0;
    bool _started = false;
    bool _enabledDelivered = false; // OnEnable was delivered without a matching OnDisable
    bool _startQueued = false;
};

} // namespace meadow
