#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <limits>

namespace meadow {

// Queries of the current runtime's physics world.
class Physics {
public:
    static constexpr float INFINITY_DISTANCE = std::numeric_limits<float>::infinity();

    // Closest collider hit along the ray within maxDistance, on the layers of layerMask. Triggers are
    // skipped unless asked for. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY_DISTANCE,
                        uint32_t layerMask = LayerMask::ALL,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    // Takes the poses of every collider and kinematic body from their nodes now, instead of at
    // the next step or query.
    static void SyncTransforms();
};

} // namespace meadow
