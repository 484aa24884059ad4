#pragma once

#include "engine/math/Math.h"

namespace meadow {

class Collider;
class RigidBody;
class Transform;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;

    Transform* transform() const;
    RigidBody* rigidbody() const;
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

} // namespace meadow
