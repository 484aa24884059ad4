/*
 * Turns a local box size and the object's world scale into world-space bounds and into the half
 * extents handed to the physics space. Both take absolute values, so a mirrored scale still gives
 * a positive box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace meadow {

MEADOW_COMPONENT(BoxCollider);

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("size", _size, Range(0.0, 10000.0));
}

Bounds BoxCollider::bounds() const {
    const Transform* t = transform();
    Vector3 half = glm::abs(_size * t->lossyScale()) * 0.5f;
    glm::mat3 r = glm::mat3_cast(t->rotation());
    Vector3 extents{0.f};
    // Each rotated half axis adds its absolute reach: halves (2, 1, 1) turned 90 degrees about Z
    // give extents (1, 2, 1).
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(r[axis]) * half[axis];
    }
    return Bounds{t->TransformPoint(center()), extents};
}

void BoxCollider::Describe(detail::ShapeDesc& out, const Vector3& lossyScale) const {
    out.kind = detail::ShapeDesc::Kind::Box;
    out.halfExtents = glm::abs(_size * lossyScale) * 0.5f;
}

} // namespace meadow
