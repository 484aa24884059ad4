#pragma once

#include "engine/core/Object.h"

#include <cstdint>

namespace meadow {

class Collider;
class FieldVisitor;
class GameObject;
class MethodVisitor;
class Transform;
class Runtime;

// Something attached to a scene object. The lifecycle hooks are called by the runtime:
// Awake (on creation) -> OnEnable -> Start (before the first Update) -> ... -> OnDisable -> OnDestroy.
// A component overrides only the hooks it needs; the runtime stops visiting the frame hooks that
// were not overridden after their first call.
class Component : public Object {
public:
    ~Component() override = default;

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
    virtual void FixedUpdate() { _hooks &= ~HOOK_FIXED_UPDATE; }
    virtual void Update() { _hooks &= ~HOOK_UPDATE; }
    virtual void LateUpdate() { _hooks &= ~HOOK_LATE_UPDATE; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    static constexpr uint8_t HOOK_UPDATE = 1;
    static constexpr uint8_t HOOK_LATE_UPDATE = 2;
    static constexpr uint8_t HOOK_FIXED_UPDATE = 4;

protected:
    Component() = default;
    // Delivers OnEnable/OnDisable when the effective enabled state changed.
    void RefreshEnabledState();

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    uint8_t _hooks = HOOK_UPDATE | HOOK_LATE_UPDATE | HOOK_FIXED_UPDATE;
    bool _awoken = false;
    bool _started = false;
    bool _enabledDelivered = false; // OnEnable was delivered without a matching OnDisable
    bool _startQueued = false;
};

} // namespace meadow
