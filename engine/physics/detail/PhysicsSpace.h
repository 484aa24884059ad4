#pragma once

#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidBodyConstraints.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Private to engine/physics: the Bullet worlds behind the components, addressed by ids so that
// it can be driven (and tested) without scene objects. Bullet types stay in the .cpp.
namespace meadow::detail {

struct SpacePose {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
};

struct ShapeDesc {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f}; // box, world units
    float radius = 0.5f;       // capsule
    float height = 2.f;        // capsule, along local Y, caps included
};

struct SpaceRayHit {
    uint32_t collider = 0;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
};

// Two colliders started or stopped overlapping; a < b.
struct PairEvent {
    bool enter = false;
    uint32_t a = 0;
    uint32_t b = 0;
};

// Solid colliders of bodies and static solid colliders are simulated in a dynamics world (a
// kinematic body without a solid collider, which can neither push nor be pushed, stays out of it).
// Every collider also has an object of its own in a query world, placed when it moves (the
// colliders of dynamic and moved bodies after each simulation step), which finds trigger overlaps
// (through the broadphase and the narrowphase's manifolds) and answers ray casts with
// per-collider layers. Adding and removing take constant time: each collider knows its partners.
class PhysicsSpace {
public:
    using Id = uint32_t;
    static constexpr Id NONE = 0;
    static constexpr int LAYER_COUNT = 32;

    PhysicsSpace();
    ~PhysicsSpace();
    PhysicsSpace(const PhysicsSpace&) = delete;
    PhysicsSpace& operator=(const PhysicsSpace&) = delete;

    void SetGravity(const Vector3& gravity);
    Vector3 gravity() const;
    // Bit j of masks[i] set: layers i and j interact. Expected symmetric.
    void SetLayerMatrix(const std::array<uint32_t, LAYER_COUNT>& masks);
    bool LayersInteract(int a, int b) const;

    Id AddBody(const SpacePose& pose, float mass, bool kinematic);
    // Colliders still attached become static where they are.
    void RemoveBody(Id body);
    // Places the body at once, without velocity (a teleport).
    void SetBodyPose(Id body, const SpacePose& pose);
    // Kinematic: reaches the pose during the next step, with the velocity that takes. Dynamic: teleport.
    void MoveBody(Id body, const SpacePose& pose);
    SpacePose BodyPose(Id body) const;
    void SetBodyMass(Id body, float mass);
    void SetBodyKinematic(Id body, bool kinematic);
    void SetBodyGravity(Id body, bool useGravity);
    void SetBodyConstraints(Id body, RigidBodyConstraints constraints);
    void SetBodyLayer(Id body, int layer);
    Vector3 BodyVelocity(Id body) const;
    void SetBodyVelocity(Id body, const Vector3& velocity);
    Vector3 BodyAngularVelocity(Id body) const;
    void SetBodyAngularVelocity(Id body, const Vector3& velocity);
    // Accumulated; applied at the start of the next step.
    void AddBodyForce(Id body, const Vector3& force, ForceMode mode);

    // pose is relative to the body, or in world space for a static collider (body NONE).
    Id AddCollider(Id body, const ShapeDesc& shape, const SpacePose& pose, bool trigger, int layer, void* user);
    // Ends the collider's pairs: their exits are queued at once.
    void RemoveCollider(Id collider);
    void SetColliderShape(Id collider, const ShapeDesc& shape);
    void SetColliderPose(Id collider, const SpacePose& pose);
    void SetColliderTrigger(Id collider, bool trigger);
    void SetColliderLayer(Id collider, int layer);
    void AttachCollider(Id collider, Id body, const SpacePose& pose);
    void* ColliderUser(Id collider) const;
    Id ColliderBody(Id collider) const;
    bool HasCollider(Id collider) const;

    // One simulation step of dt seconds: pending forces, simulation, frozen axes, overlap update.
    void Step(float dt);
    // Enters and exits since the last call: exits first, each group ordered by collider ids.
    std::vector<PairEvent> TakeEvents();
    bool HasPendingEvents() const;
    bool IsPairActive(Id a, Id b) const;
    size_t pairCount() const;

    // Closest hit along the ray within maxDistance on the layers of layerMask.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 bool hitTriggers, SpaceRayHit& hit);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace meadow::detail
