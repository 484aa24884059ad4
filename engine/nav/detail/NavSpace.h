#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Private to engine/nav: the navmeshes and crowds behind the components, addressed by ids so that
// they can be driven (and tested) without scene objects. Recast and Detour types stay in the .cpp.
namespace meadow::detail {

// An oriented box in world space.
struct NavBox {
    Vector3 center{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 halfExtents{0.5f};
    // An obstacle takes the walkable surface out of its footprint, its top included.
    bool obstacle = false;
};

struct NavBuildSettings {
    Vector3 boundsMin{-20.f, -5.f, -20.f}; // the volume the mesh may cover
    Vector3 boundsMax{20.f, 5.f, 20.f};
    float agentRadius = 0.4f; // clearance kept from walls and obstacles
    float agentHeight = 1.8f;
    float maxClimb = 0.3f;
    float maxSlope = 45.f; // degrees
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int maxAgents = 32; // first capacity of the crowd; it grows when full
};

struct NavAgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float speed = 3.5f;
    float acceleration = 8.f;
    float stoppingDistance = 0.f;
};

// One build of BuildSurfaces: a new surface (surface NONE) or a rebuild of one.
struct NavSurfaceBuild {
    uint32_t surface = 0;
    NavBuildSettings settings;
    std::vector<NavBox> boxes;
    // Out: the surface built (NONE on a failure, with the message in error).
    uint32_t result = 0;
    std::string error;
};

// Builds under way on threads of their own (NavSpace::BeginBuilds); NavSpace::FinishBuilds waits for
// them and puts the results in. Dropping it unfinished waits for the threads and discards the meshes.
class NavBuildBatch {
public:
    ~NavBuildBatch();
    NavBuildBatch(const NavBuildBatch&) = delete;
    NavBuildBatch& operator=(const NavBuildBatch&) = delete;

private:
    friend class NavSpace;
    struct State;
    explicit NavBuildBatch(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// One navmesh and one crowd per surface. An agent belongs to no surface (it stands still where it
// is) or to one, whose crowd moves it; a destination is kept across changes of surface and is
// planned again on the new one.
class NavSpace {
public:
    using Id = uint32_t;
    static constexpr Id NONE = 0;
    // Below this, an agent counts as arrived whatever its stopping distance: the crowd slows down
    // near the end and only creeps over the last centimetres.
    static constexpr float ARRIVAL_TOLERANCE = 0.05f;

    NavSpace();
    ~NavSpace();
    NavSpace(const NavSpace&) = delete;
    NavSpace& operator=(const NavSpace&) = delete;

    // Builds a navmesh from the boxes; NONE with a message when nothing walkable comes out.
    Id AddSurface(const NavBuildSettings& settings, const std::vector<NavBox>& boxes, std::string& error);
    // Replaces the surface's mesh; its agents move to the new one with their destinations. On a
    // failure the old mesh stays.
    bool RebuildSurface(Id surface, const NavBuildSettings& settings, const std::vector<NavBox>& boxes,
                        std::string& error);
    // As AddSurface or RebuildSurface for each build; the meshes are made side by side on threads
    // of their own (a mesh is made from its build's inputs alone), the surfaces then added or
    // replaced in the order given, so the outcome is the one of the builds made one by one.
    void BuildSurfaces(std::vector<NavSurfaceBuild>& builds);
    // BuildSurfaces in two halves: the meshes are made in the background from the builds' own
    // inputs, and nothing of the space changes until FinishBuilds, which waits for them, adds or
    // replaces the surfaces in the order given and hands the builds back with their results.
    std::unique_ptr<NavBuildBatch> BeginBuilds(std::vector<NavSurfaceBuild> builds);
    std::vector<NavSurfaceBuild> FinishBuilds(std::unique_ptr<NavBuildBatch> batch);
    // Its agents are left without a surface, where they stood.
    void RemoveSurface(Id surface);
    bool HasSurface(Id surface) const;
    // The surface's volume contains the point.
    bool SurfaceContains(Id surface, const Vector3& point) const;
    int SurfacePolygonCount(Id surface) const;
    // Three corners per triangle of the detail mesh.
    const std::vector<Vector3>& SurfaceTriangles(Id surface) const;
    // The nearest point of the mesh within a few metres of the point.
    bool NearestPoint(Id surface, const Vector3& point, Vector3& out) const;
    // The corners of the shortest path, both ends included; false when the ends are not on the mesh.
    // A target that cannot be reached gives the path to the nearest reachable point.
    bool FindPath(Id surface, const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const;

    Id AddAgent(const Vector3& position, const NavAgentParams& params);
    void RemoveAgent(Id agent);
    bool HasAgent(Id agent) const;
    // Moves the agent into the surface's crowd at the nearest point of its mesh (NONE: out of any).
    void SetAgentSurface(Id agent, Id surface);
    Id AgentSurface(Id agent) const;
    void SetAgentParams(Id agent, const NavAgentParams& params);
    // False, with the destination dropped, when the agent's surface has no point near it.
    bool SetAgentDestination(Id agent, const Vector3& destination);
    void ClearAgentDestination(Id agent);
    bool AgentHasDestination(Id agent) const;
    Vector3 AgentDestination(Id agent) const;
    // A stopped agent keeps its destination and slows to a halt.
    void SetAgentStopped(Id agent, bool stopped);
    // Places the agent at the nearest point of its mesh to the position, without moving through;
    // a destination is planned again from there.
    void WarpAgent(Id agent, const Vector3& position);
    Vector3 AgentPosition(Id agent) const;
    // In a crowd and standing on its mesh.
    bool AgentOnMesh(Id agent) const;
    Vector3 AgentVelocity(Id agent) const;
    bool AgentPathPending(Id agent) const;
    // Reached its destination within max(stopping distance, ARRIVAL_TOLERANCE) with no path pending.
    bool AgentArrived(Id agent) const;
    // Along the path to the destination; infinity while it is unknown (no destination is 0).
    float AgentRemainingDistance(Id agent) const;
    // The agent's position followed by the corners of its path to the destination.
    void AgentPath(Id agent, std::vector<Vector3>& out) const;

    // Moves every crowd by dt seconds.
    void Step(float dt);

    size_t surfaceCount() const;
    size_t agentCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace meadow::detail
