#pragma once

#include "engine/physics/detail/PhysicsSpace.h"

// Shape descriptions for tests that drive the physics space by ids.
namespace meadow::detail {

inline constexpr float DT = 0.02f;

inline ShapeDesc Box(Vector3 half) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.halfExtents = half;
    return d;
}

inline ShapeDesc Capsule(float radius, float height) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

} // namespace meadow::detail
