/*
 * Holds the state shared by the shapes and forwards changes to the world the collider is
 * registered with; while unregistered, a change is only stored and read at registration. Enabling
 * registers, disabling unregisters, and the destructor makes the world drop its pointer if the
 * collider is still registered.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace meadow {

Collider::~Collider() {
    if (_world) {
        _world->Forget(this);
    }
}

void Collider::SetEnabled(bool enabled) {
    if (_enabled != enabled) {
        _enabled = enabled;
        RefreshEnabledState();
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger != trigger) {
        _isTrigger = trigger;
        if (_world) {
            _world->Refresh(this);
        }
    }
}

void Collider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world) {
        _world->Refresh(this);
    }
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

RigidBody* Collider::attachedRigidbody() const {
    return _body;
}

void Collider::Fields(FieldVisitor& f) {
    // The visitor gets references and can write without a setter, so the next sync has to compare
    // everything.
    _recheck = true;
    f("enabled", _enabled);
    f("isTrigger", _isTrigger);
    f("center", _center, Range(-10000.0, 10000.0));
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) {
        world->Register(this);
    }
}

void Collider::OnDisable() {
    if (_world) {
        _world->Unregister(this);
    }
}

void Collider::OnDestroy() {
    // OnDisable may have cleared _world already, so the world is looked up again;
    // PhysicsWorld::Get() could add one here.
    if (Runtime* rt = Runtime::Current()) {
        if (PhysicsWorld* world = rt->GetSystem<PhysicsWorld>()) {
            world->Destroying(this);
        }
    }
}

} // namespace meadow
