/*
 * Gives a body two homes for its state. While _world is null, velocities and forces collect in the
 * members and the pose comes from the node; once registered, the same calls go to the physics
 * space under _spaceId. Mass, flags and constraints stay in the members either way, and
 * RefreshBody tells the world that they changed. Enabling registers the body; disabling or
 * destroying unregisters it.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace meadow {

MEADOW_COMPONENT(RigidBody);

RigidBody::~RigidBody() {
    // The world lists bodies by raw pointer, so one still registered must leave before its memory
    // goes.
    if (_world) {
        _world->Unregister(this);
    }
}

void RigidBody::SetMass(float mass) {
    _mass = mass;
    if (_world) {
        _world->RefreshBody(this);
    }
}

Vector3 RigidBody::velocity() const {
    return _world ? _world->space().BodyVelocity(_spaceId) : _velocity;
}

void RigidBody::SetVelocity(const Vector3& velocity) {
    if (_world) {
        _world->space().SetBodyVelocity(_spaceId, velocity);
    } else {
        _velocity = velocity;
    }
}

Vector3 RigidBody::angularVelocity() const {
    return _world ? _world->space().BodyAngularVelocity(_spaceId) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const Vector3& velocity) {
    if (_world) {
        _world->space().SetBodyAngularVelocity(_spaceId, velocity);
    } else {
        _angularVelocity = velocity;
    }
}

void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    if (_world) {
        _world->space().AddBodyForce(_spaceId, force, mode);
    } else {
        // Each mode has its own sum, indexed by the mode's value, which must stay below 4.
        _pendingForces[static_cast<size_t>(mode)] += force;
        _hasPendingForces = true;
    }
}

void RigidBody::SetIsKinematic(bool kinematic) {
    _isKinematic = kinematic;
    if (_world) {
        _world->RefreshBody(this);
    }
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (_world) {
        _world->RefreshBody(this);
    }
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
    _constraints = constraints;
    if (_world) {
        _world->RefreshBody(this);
    }
}

Vector3 RigidBody::position() const {
    return _world ? _world->space().BodyPose(_spaceId).position : transform()->position();
}

Quaternion RigidBody::rotation() const {
    return _world ? _world->space().BodyPose(_spaceId).rotation : transform()->rotation();
}

void RigidBody::SetPosition(const Vector3& position) {
    Transform* t = transform();
    t->SetPosition(position);
    if (_world) {
        // Read back from the node and noted with its change count, so that this teleport is not
        // taken for a move by hand.
        _nodePosition = t->position();
        _nodeRotation = t->rotation();
        _pushedChanges = t->changeCount();
        _world->space().SetBodyPose(_spaceId, detail::SpacePose{_nodePosition, _nodeRotation});
    }
}

void RigidBody::SetRotation(const Quaternion& rotation) {
    Transform* t = transform();
    t->SetRotation(rotation);
    if (_world) {
        _nodePosition = t->position();
        _nodeRotation = t->rotation();
        _pushedChanges = t->changeCount();
        _world->space().SetBodyPose(_spaceId, detail::SpacePose{_nodePosition, _nodeRotation});
    }
}

void RigidBody::MovePosition(const Vector3& position) {
    // The flag is needed because any position is a valid target; a second call before the step
    // replaces the first.
    _hasMovePosition = true;
    _movePosition = position;
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
    _hasMoveRotation = true;
    _moveRotation = rotation;
}

void RigidBody::Fields(FieldVisitor& f) {
    // Set even when the visitor only reads: writes through these references bypass the setters and
    // their RefreshBody.
    _recheck = true;
    f("mass", _mass, Range(0.0, 1000000.0));
    f("isKinematic", _isKinematic);
    f("useGravity", _useGravity);
    f("constraints", _constraints);
}

void RigidBody::OnEnable() {
    // Without a runtime there is no world, and the body goes on using its members.
    if (PhysicsWorld* world = PhysicsWorld::Get()) {
        world->Register(this);
    }
}

void RigidBody::OnDisable() {
    if (_world) {
        _world->Unregister(this);
    }
}

} // namespace meadow
