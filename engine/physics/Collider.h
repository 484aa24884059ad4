#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace meadow {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ShapeDesc;
}

// Base of the shapes. A collider belongs to the nearest rigid body on its object or above it
// (its solid shape then moves with that body); without one it is static. Its layer is its
// object's layer. A trigger takes part in no collision: it reports enters and exits
// (Component::OnTriggerEnter / OnTriggerExit) for every pair in which one side has a rigid body;
// PhysicsWorld says when they are delivered and to whom. A static collider is placed again only
// when its node moved, its object's layer changed or a setter (or its fields) changed it.
class Collider : public Component {
public:
    ~Collider() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return _enabled; }

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // Centre of the shape in the object's local space.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);

    int layer() const;
    // The rigid body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape as placed by the object's transform.
    virtual Bounds bounds() const = 0;

    // Editor-set: "enabled", "isTrigger", "center". The world reads them again at the next step,
    // since the visitor may have written them.
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // The shape in world units for the given world scale of the object.
    virtual void Describe(detail::ShapeDesc& out, const Vector3& lossyScale) const = 0;
    // Pushes a change of size or centre to the physics world at once.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool _enabled = true;
    bool _isTrigger = false;
    Vector3 _center{0.f};

    // Kept by the physics world while registered.
    PhysicsWorld* _world = nullptr;
    uint32_t _spaceId = 0;
    size_t _slot = 0; // index in the world's list
    RigidBody* _body = nullptr;
    bool _recheck = false;       // fields were handed out: compare everything at the next step
    uint64_t _pushedChanges = 0; // the node's change count when the pose was last pushed
    bool _pushedTrigger = false;
    int _pushedLayer = 0;
    Vector3 _pushedScale{0.f};
    Vector4 _pushedShape{0.f}; // what Describe gave last, to notice edits made through the fields
    Vector3 _pushedPosition{0.f};
    Quaternion _pushedRotation{1.f, 0.f, 0.f, 0.f};
};

} // namespace meadow
