#pragma once

#include "engine/core/Runtime.h"
#include "engine/math/Math.h"

#include <memory>
#include <vector>

namespace meadow {

class NavAgent;
class NavSurface;
namespace detail {
class NavSpace;
class NavBuildBatch;
} // namespace detail

// An agent's way as plain data, for drawing: where it stands and the corners ahead of it.
struct NavAgentPath {
    Vector3 position{0.f};
    float radius = 0.f;
    std::vector<Vector3> corners;
};

// The navigation of one runtime, stepped once a frame after routines (phase 5, beside tweens).
// Per frame: surfaces waiting for a build start it from the scene as it stands then (the meshes
// are made in the background and come in when an agent or a query first needs them, so a frame
// with nobody walking does not wait for them), agents without a surface are placed on the
// surface whose volume holds them, agents moved by hand are warped, every crowd moves by the
// frame's scaled time, then each agent writes its node's position and turns its node toward its
// velocity.
class NavSystem : public ISystem {
public:
    NavSystem();
    ~NavSystem() override;

    // The current runtime's navigation, created on first use; null without a runtime.
    static NavSystem* Get();

    void AfterRoutines(float deltaTime) override;
    const char* profileName() const override { return "navigation"; }
    // Builds the surfaces that wait for their first build and finds a surface for the agents
    // without one; an agent that finds none says so once. Cheap when nothing waits.
    void Resolve();

    size_t surfaceCount() const { return _surfaces.size(); }
    size_t agentCount() const { return _agents.size(); }
    // Three corners per triangle of every built surface (it waits for the builds under way).
    void CollectTriangles(std::vector<Vector3>& out);
    // One entry per enabled agent.
    void CollectPaths(std::vector<NavAgentPath>& out) const;

    // Called by the components.
    void Register(NavSurface* surface);
    void Unregister(NavSurface* surface);
    bool Build(NavSurface* surface);
    void Register(NavAgent* agent);
    void Unregister(NavAgent* agent);
    void Warp(NavAgent* agent, const Vector3& position);
    detail::NavSpace& space() { return *_space; }

private:
    // Builds the surfaces (all of this system) in one batch of the space; false when one failed,
    // which is logged.
    bool BuildAll(const std::vector<NavSurface*>& surfaces);
    // Reads the surfaces' colliders from the scene now and makes their meshes in the background.
    void StartBuilds(const std::vector<NavSurface*>& surfaces);
    // Waits for the builds under way and puts them in; false when one failed (it is logged).
    bool FinishBuilds();
    void StartPendingBuilds();
    void SeatAgents();
    void SyncFromNode(NavAgent* agent);
    void WriteToNode(NavAgent* agent, float deltaTime);

    std::unique_ptr<detail::NavSpace> _space;
    std::vector<NavSurface*> _surfaces;
    std::vector<NavAgent*> _agents;
    std::unique_ptr<detail::NavBuildBatch> _building;
    std::vector<NavSurface*> _buildingSurfaces;
    bool _buildPending = false;
    bool _seatPending = false;
};

} // namespace meadow
