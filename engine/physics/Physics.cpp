/*
 * Static front that looks up the current runtime's physics world on each call and passes the
 * request on. Without a runtime a raycast reports no hit, while SetGravity and SyncTransforms do
 * nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace meadow {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Get();
    return world &&
           world->Raycast(origin, direction, maxDistance, layerMask, hit, triggers == QueryTriggerInteraction::Collide);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Get();
    // Without a world the configured gravity is the answer.
    return world ? world->gravity() : PhysicsSettings::Current().gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Get()) {
        // Affects this world only; the gravity in PhysicsSettings stays as it was.
        world->SetGravity(gravity);
    }
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) {
        world->SyncTransforms();
    }
}

} // namespace meadow
