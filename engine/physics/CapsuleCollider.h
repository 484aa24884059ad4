#pragma once

#include "engine/physics/Collider.h"

namespace meadow {

// Upright capsule along the object's local Y axis. The radius scales with the larger of the
// object's X and Z scale, the height (caps included) with its Y scale.
class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);

    Bounds bounds() const override;
    // Adds "radius" and "height".
    void Fields(FieldVisitor& f) override;

protected:
    void Describe(detail::ShapeDesc& out, const Vector3& lossyScale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.f;
};

} // namespace meadow
