#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace meadow {

class NavSystem;

// Walks its object over the navigation surface whose volume holds it, moved by that surface's
// crowd: it keeps clear of the other agents and of the obstacles, writes its node's position every
// frame and turns the node toward its velocity at angularSpeed. Enabled, it joins the crowd;
// disabled, it leaves it and forgets its destination. Without a surface it says so once and stays
// where it is. Moving its node by hand is a Warp.
class NavAgent : public Behaviour {
public:
    ~NavAgent() override;

    // Heads for the nearest point of the mesh to the destination (a point out of reach: the
    // nearest reachable one). False when the mesh has no point near it, or the agent is disabled.
    // Kept while the agent waits for a surface, and planned again when it moves to another.
    bool SetDestination(const Vector3& destination);
    // The point it is heading for (on the mesh once planned).
    Vector3 destination() const;
    bool hasDestination() const;
    // Drops the destination; the agent slows to a halt.
    void ResetPath();
    // Reached its destination within the stopping distance (at least 5 cm) with no path pending.
    bool HasArrived() const;
    bool pathPending() const;
    // Along the path; infinity while no path is known, 0 without a destination.
    float remainingDistance() const;
    // Its position followed by the corners of its way to the destination.
    void GetPath(std::vector<Vector3>& out) const;
    // A stopped agent keeps its destination and slows to a halt; it goes on when released.
    bool isStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);
    // Places the agent (and its node) at the nearest point of the mesh without moving through;
    // a destination is planned again from there. False when it is not on a mesh afterwards.
    bool Warp(const Vector3& position);
    Vector3 velocity() const;
    bool isOnNavMesh() const;

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration) { _acceleration = acceleration; }
    // Degrees per second.
    float angularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    float stoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    float radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float height() const { return _height; }
    void SetHeight(float height) { _height = height; }
    bool updateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }

    // Editor-set: "speed", "acceleration", "angularSpeed", "stoppingDistance", "radius", "height",
    // "updateRotation". Changes reach the crowd at the next step.
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    float _speed = 3.5f;
    float _acceleration = 8.f;
    float _angularSpeed = 360.f;
    float _stoppingDistance = 0.f;
    float _radius = 0.4f;
    float _height = 1.8f;
    bool _updateRotation = true;
    bool _isStopped = false;

    // Kept by the system while registered.
    NavSystem* _system = nullptr;
    uint32_t _spaceId = 0;
    bool _warned = false;
    Vector3 _written{0.f}; // the node position last written or read, to notice moves by hand
    Vector4 _pushed{0.f};  // speed, acceleration, radius, height as last given to the crowd
    float _pushedStopping = 0.f;
};

} // namespace meadow
