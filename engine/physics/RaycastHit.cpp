/*
 * Reaches the hit's transform and rigid body through its collider; without a collider both are
 * null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace meadow {

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

RigidBody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

} // namespace meadow
