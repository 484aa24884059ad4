/*
 * Derives a capsule's world bounds and its physics shape from the same radius rule, so the two
 * agree under uneven scale. Setters pass a change on at once when the collider is registered.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsSpace.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(CapsuleCollider);

namespace {

float WorldRadius(float radius, const Vector3& s) {
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
}

} // namespace

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("radius", _radius, Range(0.0, 1000.0));
    f("height", _height, Range(0.0, 10000.0));
}

Bounds CapsuleCollider::bounds() const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    float r = WorldRadius(_radius, s);
    // The height counts both caps, so each half of the inner segment is half the height minus the
    // radius: height 2 and radius 0.5 leave 0.5. Where the radius reaches half the height this
    // clamps to 0 and the bounds are those of a sphere.
    float halfSegment = std::max(std::fabs(_height * s.y) * 0.5f - r, 0.f);
    Vector3 axis = t->rotation() * Vector3(0.f, halfSegment, 0.f);
    return Bounds{t->TransformPoint(center()), glm::abs(axis) + Vector3(r)};
}

void CapsuleCollider::Describe(detail::ShapeDesc& out, const Vector3& lossyScale) const {
    out.kind = detail::ShapeDesc::Kind::Capsule;
    out.radius = WorldRadius(_radius, lossyScale);
    out.height = std::fabs(_height * lossyScale.y);
}

} // namespace meadow
