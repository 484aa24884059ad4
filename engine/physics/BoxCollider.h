#pragma once

#include "engine/physics/Collider.h"

namespace meadow {

class BoxCollider : public Collider {
public:
    // Size in the object's local units.
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& size);

    Bounds bounds() const override;
    // Adds "size".
    void Fields(FieldVisitor& f) override;

protected:
    void Describe(detail::ShapeDesc& out, const Vector3& lossyScale) const override;

private:
    Vector3 _size{1.f};
};

} // namespace meadow
