#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace meadow {

class Collider;
class GameObject;
class PhysicsSettings;
class RigidBody;
namespace detail {
class PhysicsSpace;
}

// The simulation of one runtime: a system that the runtime steps after every FixedUpdate of a
// physics step. Per step: poses of kinematic bodies and colliders are taken from their nodes,
// pending forces are applied, the world is simulated, dynamic bodies write their poses to their
// nodes, then trigger enters and exits are delivered.
class PhysicsWorld : public ISystem {
public:
    PhysicsWorld();
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;

    // The current runtime's world, created on first use; null without a runtime.
    static PhysicsWorld* Get();

    void Simulate(float fixedDeltaTime) override;
    void SyncTransforms();
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, bool hitTriggers);
    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    void ApplySettings(const PhysicsSettings& settings);

    size_t colliderCount() const { return _colliders.size(); }
    size_t bodyCount() const { return _bodies.size(); }
    // Trigger pairs currently overlapping.
    size_t triggerPairCount() const;
    uint64_t stepCount() const { return _steps; }

    // Called by the components.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    // Unregisters without callbacks: the collider is being freed.
    void Forget(Collider* collider);
    void Refresh(Collider* collider);
    void Register(RigidBody* body);
    void Unregister(RigidBody* body);
    void RefreshBody(RigidBody* body);
    detail::PhysicsSpace& space() { return *_space; }

private:
    struct QueuedEvent {
        bool enter;
        uint32_t a, b;
        Ref<Collider> colliderA, colliderB;
        Ref<RigidBody> bodyA, bodyB;
    };

    RigidBody* OwnerOf(const Collider* collider) const;
    void SyncBody(RigidBody* body);
    void SyncCollider(Collider* collider);
    void SyncAll();
    void WriteBack();
    void PullEvents();
    void Dispatch();
    void Deliver(const QueuedEvent& e);

    std::unique_ptr<detail::PhysicsSpace> _space;
    std::vector<Collider*> _colliders;
    std::vector<RigidBody*> _bodies;
    std::unordered_map<const GameObject*, RigidBody*> _bodyByObject;
    std::deque<QueuedEvent> _queue;
    std::unordered_set<uint64_t> _delivered; // pairs whose enter went out and whose exit has not
    bool _dispatching = false;
    bool _structureChanged = true;
    uint64_t _syncedFrame = UINT64_MAX;
    uint64_t _steps = 0;
};

} // namespace meadow
