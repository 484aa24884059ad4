#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidBodyConstraints.h"

#include <array>
#include <cstdint>
#include <vector>

namespace meadow {

class Collider;
class PhysicsWorld;

// Moves its object by the simulation. The colliders on its object and on its descendants (up to
// a descendant with a body of its own) make its shape.
// Dynamic: the simulation writes its pose to the node after every step; moving the node by hand
// teleports the body. Kinematic: it follows its node (read before every step) and pushes dynamic
// bodies, but no force or collision moves it.
class RigidBody : public Component {
public:
    ~RigidBody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // Accumulated and applied by the next simulation step, which runs after every FixedUpdate;
    // forces added before the body takes part in the simulation (in Awake, or while inactive)
    // are kept for the first step it takes part in, as the velocity is.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    RigidBodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidBodyConstraints constraints);

    // The body's pose in the simulation (its node's pose when not simulated).
    Vector3 position() const;
    // Teleports the body and its node.
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Kinematic: reaches the pose during the next step, with the velocity that takes (and pushes
    // what is in the way). Dynamic: a teleport at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Editor-set: "mass", "isKinematic", "useGravity", "constraints" (flags as an integer); the
    // world reads them again at the next step, since the visitor may have written them.
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float _mass = 1.f;
    bool _isKinematic = false;
    bool _useGravity = true;
    RigidBodyConstraints _constraints = RigidBodyConstraints::None;
    Vector3 _velocity{0.f}; // used while not simulated
    Vector3 _angularVelocity{0.f};
    std::array<Vector3, 4> _pendingForces{Vector3(0.f), Vector3(0.f), Vector3(0.f), Vector3(0.f)}; // by ForceMode
    bool _hasPendingForces = false;

    PhysicsWorld* _world = nullptr;
    uint32_t _spaceId = 0;
    size_t _slot = 0;                 // index in the world's list
    std::vector<Collider*> _attached; // the registered colliders that move with it
    int _pushedLayer = 0;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition{0.f};
    Quaternion _moveRotation{1.f, 0.f, 0.f, 0.f};
    // The pose last written to (or read from) the node, to notice moves by hand.
    Vector3 _nodePosition{0.f};
    Quaternion _nodeRotation{1.f, 0.f, 0.f, 0.f};
    uint64_t _pushedChanges = 0; // the node's change count at that moment
    bool _recheck = false;       // fields were handed out: push them at the next step
};

} // namespace meadow
