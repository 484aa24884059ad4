#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace meadow {

class NavSystem;

// A navigation mesh over the box colliders of the loaded scenes within its volume (an axis-aligned
// box of `size` around its node's position plus `center`): colliders on the walkable layers of
// the navigation settings carry it, colliders on the obstacle layers cut their footprint out of it
// (their tops included), and every other collider, trigger or disabled collider is ignored.
// Built once the scene is put together, before the first frame steps the agents (or at the first
// query of an agent); Build() builds it again after the scene changed. Its agents are moved by one
// crowd of its own.
class NavSurface : public Behaviour {
public:
    ~NavSurface() override;

    // Builds (or rebuilds) the mesh now from what is in the scene; its agents keep their
    // destinations. On a failure it logs the reason and keeps the mesh it had.
    bool Build();
    bool isBuilt() const;
    // The volume the mesh may cover, in world space.
    Bounds volume() const;
    int polygonCount() const;
    size_t triangleCount() const;
    // The nearest point of the mesh within a few metres of the point.
    bool SamplePosition(const Vector3& point, Vector3& nearest) const;
    // The corners of the shortest way, both ends included.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

    Vector3 size() const { return _size; }
    void SetSize(const Vector3& size) { _size = size; }
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    float agentRadius() const { return _agentRadius; }
    void SetAgentRadius(float radius) { _agentRadius = radius; }
    float agentHeight() const { return _agentHeight; }
    void SetAgentHeight(float height) { _agentHeight = height; }
    float maxClimb() const { return _maxClimb; }
    void SetMaxClimb(float climb) { _maxClimb = climb; }
    float maxSlope() const { return _maxSlope; }
    void SetMaxSlope(float degrees) { _maxSlope = degrees; }
    float cellSize() const { return _cellSize; }
    void SetCellSize(float size) { _cellSize = size; }
    float cellHeight() const { return _cellHeight; }
    void SetCellHeight(float height) { _cellHeight = height; }

    // Editor-set: "size", "center", "agentRadius", "agentHeight", "maxClimb", "maxSlope",
    // "cellSize", "cellHeight", "maxAgents". Changes take effect at the next Build().
    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;

    Vector3 _size{40.f, 10.f, 40.f};
    Vector3 _center{0.f};
    float _agentRadius = 0.4f;
    float _agentHeight = 1.8f;
    float _maxClimb = 0.3f;
    float _maxSlope = 45.f;
    float _cellSize = 0.2f;
    float _cellHeight = 0.1f;
    int _maxAgents = 32;

    // Kept by the system while registered.
    NavSystem* _system = nullptr;
    uint32_t _spaceId = 0;
    bool _buildPending = false;
};

} // namespace meadow
