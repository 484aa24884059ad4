#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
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
// physics step. Per step: poses of bodies and of the colliders that moved are taken from their
// nodes, pending forces are applied, the world is simulated, dynamic bodies write their poses to
// their nodes, then the trigger phase delivers enters and exits.
//
// Trigger callbacks never run inside the caller's code: disabling a collider or deactivating its
// object ends its pairs at once, but their exits wait for the next trigger phase, which is the
// next physics step's if one follows in the same frame (a change made in FixedUpdate), else the
// end of the frame. A trigger phase delivers the waiting exits first, in the order their pairs
// began, then the step's exits and enters in the order of the colliders' creation. A collider
// that is destroyed cannot wait: the exits that involve it are delivered when its destroy is
// carried out (its OnDestroy, at the end of the frame), while it can still be named.
// Callbacks reach only components that are alive (no destroy asked for): an enter is skipped
// when either collider or its object is being destroyed (so two collectors cannot both take the
// same item in one step), and the partner of a destroyed collider hears the exit while the
// destroyed side is not called. What a callback changes (disables, deactivates, destroys,
// re-parents, routines it starts) is safe at any point: the exits it causes are delivered in the
// same trigger phase once the current event has reached both sides (or, when the callback ran
// for a destroyed collider, at the end of the frame).
class PhysicsWorld : public ISystem {
public:
    PhysicsWorld();
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;

    // The current runtime's world, created on first use; null without a runtime.
    static PhysicsWorld* Get();

    void Simulate(float fixedDeltaTime) override;
    // The trigger phase of a frame in which no physics step followed the changes.
    void EndOfFrame() override;
    const char* profileName() const override { return "physics"; }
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
    // Exits waiting for the next trigger phase.
    size_t pendingExitCount() const;
    uint64_t stepCount() const { return _steps; }

    // Called by the components.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    // The collider is about to be freed: the exits that involve it are delivered now.
    void Destroying(Collider* collider);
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
        bool done; // delivered out of turn (its collider was destroyed)
        uint32_t a, b;
        Ref<Collider> colliderA, colliderB;
        Ref<RigidBody> bodyA, bodyB;
    };

    RigidBody* OwnerOf(const Collider* collider) const;
    void Attach(Collider* collider, RigidBody* body);
    template <class T> static void SwapRemove(std::vector<T*>& list, T* item);
    void SyncBody(RigidBody* body);
    void SyncCollider(Collider* collider);
    void SyncAll();
    void WriteBack();
    void PullEvents(Collider* removed = nullptr);
    void Index(size_t queued);
    // Exits first, in the order their pairs began; enters after them, as the space gave them.
    uint64_t Order(const QueuedEvent& e) const;
    void Dispatch();
    static bool Alive(const Collider* c);
    void Process(const QueuedEvent& e);
    void Deliver(const QueuedEvent& e);

    std::unique_ptr<detail::PhysicsSpace> _space;
    // Registered components; each knows its index (swap-remove).
    std::vector<Collider*> _colliders;
    std::vector<RigidBody*> _bodies;
    std::unordered_map<const GameObject*, RigidBody*> _bodyByObject;
    std::vector<QueuedEvent> _queue;
    size_t _queueHead = 0; // events before it have been delivered (during a dispatch)
    std::unordered_map<const Collider*, std::vector<size_t>> _queuedBy; // positions in the queue
    // Pairs whose enter went out and whose exit has not, with the order in which they began.
    std::unordered_map<uint64_t, uint64_t> _delivered;
    uint64_t _pairsBegun = 0;
    bool _dispatching = false;
    bool _structureChanged = true;
    uint64_t _syncedFrame = UINT64_MAX;
    uint64_t _steps = 0;
};

} // namespace meadow
