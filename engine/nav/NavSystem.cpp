/*
 * Connects the scene's surfaces and agents with a NavSpace, which holds the meshes and crowds and
 * knows them only by id. A surface whose id is still 0 has no mesh put in yet. Builds come in two
 * halves: StartBuilds copies what they need out of the scene, and FinishBuilds waits for the
 * threads and hands out the ids. With agents present, a frame finishes waiting builds, seats
 * agents without a surface, pushes changes made on the components and nodes into the space, steps
 * it and writes the result back. The two pending flags of the system let Resolve return quickly
 * when nothing has changed.
 */
#include "engine/nav/NavSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/detail/NavSpace.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>

namespace meadow {

namespace {

// Moves below this are noise of the crowd's separation, not a heading.
constexpr float MIN_TURN_SPEED = 0.1f;
// A node further than this from where the agent put it was moved by hand.
constexpr float MOVED_BY_HAND = 1e-3f;

// Walks from the node up to the root and puts each name in front, so a Door under House under
// World gives "World/House/Door".
std::string PathOf(const Component* c) {
    std::string path;
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    }
    return path;
}

detail::NavAgentParams ParamsOf(const NavAgent* a) {
    detail::NavAgentParams p;
    p.radius = a->radius();
    p.height = a->height();
    p.speed = a->speed();
    p.acceleration = a->acceleration();
    p.stoppingDistance = a->stoppingDistance();
    return p;
}

// Touching counts as overlapping: with centres 5 apart on an axis and half extents of 3 and 2, 5
// <= 5 holds.
bool Overlaps(const Bounds& a, const Bounds& b) {
    Vector3 d = glm::abs(a.center - b.center);
    Vector3 e = a.extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

} // namespace

NavSystem::NavSystem() : _space(std::make_unique<detail::NavSpace>()) {}

NavSystem::~NavSystem() {
    _building.reset(); // waits for the builds' threads, which read nothing of ours
    // Components that outlive the system must not call into it.
    for (NavSurface* s : _surfaces) {
        s->_system = nullptr;
        s->_spaceId = 0;
    }
    for (NavAgent* a : _agents) {
        a->_system = nullptr;
        a->_spaceId = 0;
    }
}

NavSystem* NavSystem::Get() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetOrAddSystem<NavSystem>() : nullptr;
}

void NavSystem::Register(NavSurface* s) {
    if (s->_system) {
        return;
    }
    s->_system = this;
    // The surface's own flag picks it out of the list; the system's flag below spares the walk
    // over the list when nothing waits.
    s->_buildPending = true;
    _surfaces.push_back(s);
    _buildPending = true;
}

void NavSystem::Unregister(NavSurface* s) {
    if (s->_system != this) {
        return;
    }
    // FinishBuilds writes ids through the plain pointers in _buildingSurfaces, so a surface must
    // not leave while it is still listed there.
    if (std::find(_buildingSurfaces.begin(), _buildingSurfaces.end(), s) != _buildingSurfaces.end()) {
        FinishBuilds(); // its mesh comes in and goes at once, like one built before
    }
    if (s->_spaceId != 0) {
        _space->RemoveSurface(s->_spaceId);
        _seatPending = true; // its agents look for another
    }
    s->_system = nullptr;
    s->_spaceId = 0;
    s->_buildPending = false;
    std::erase(_surfaces, s);
}

// A surface that is not registered here gives false without a log entry.
bool NavSystem::Build(NavSurface* s) {
    return s->_system == this && BuildAll({s});
}

bool NavSystem::BuildAll(const std::vector<NavSurface*>& surfaces) {
    // Only one batch can be under way. A surface in it also needs its id first, or the next build
    // would add it a second time instead of replacing its mesh.
    FinishBuilds();
    StartBuilds(surfaces);
    return FinishBuilds();
}

void NavSystem::StartBuilds(const std::vector<NavSurface*>& surfaces) {
    const NavSettings& layers = NavSettings::Current();
    const std::vector<BoxCollider*> colliders = FindObjectsOfType<BoxCollider>();
    std::vector<detail::NavSurfaceBuild> builds(surfaces.size());
    for (size_t i = 0; i < surfaces.size(); ++i) {
        NavSurface* s = surfaces[i];
        // Cleared before the outcome is known, so a surface whose build fails is not tried again
        // each frame, only on Build() or after registering anew.
        s->_buildPending = false;
        const Bounds volume = s->volume();
        detail::NavSurfaceBuild& b = builds[i];
        for (BoxCollider* c : colliders) {
            // The test takes the collider's world bounds, so a box that only reaches into the
            // volume is passed on whole and cut to the volume by the build.
            if (!c->enabled() || c->isTrigger() || !Overlaps(volume, c->bounds())) {
                continue;
            }
            const int layer = c->layer();
            // A layer that is both walkable and obstacle counts as obstacle.
            const bool obstacle = layers.IsObstacle(layer);
            if (!obstacle && !layers.IsWalkable(layer)) {
                continue;
            }
            const Transform* t = c->transform();
            // The absolute value keeps the half extents positive under a mirroring scale: size 2
            // at scale -3 gives 3.
            b.boxes.push_back(detail::NavBox{t->TransformPoint(c->center()), t->rotation(),
                                             glm::abs(c->size() * t->lossyScale()) * 0.5f, obstacle});
        }
        // An id from an earlier build makes the space replace that surface's mesh; without one it
        // adds a new surface.
        b.surface = s->_spaceId;
        b.settings.boundsMin = volume.min();
        b.settings.boundsMax = volume.max();
        b.settings.agentRadius = s->_agentRadius;
        b.settings.agentHeight = s->_agentHeight;
        b.settings.maxClimb = s->_maxClimb;
        b.settings.maxSlope = s->_maxSlope;
        b.settings.cellSize = s->_cellSize;
        b.settings.cellHeight = s->_cellHeight;
        b.settings.maxAgents = s->_maxAgents;
    }
    _building = _space->BeginBuilds(std::move(builds));
    // Same order as the builds: FinishBuilds matches the two lists by index.
    _buildingSurfaces = surfaces;
}

bool NavSystem::FinishBuilds() {
    if (!_building) {
        return true;
    }
    // The batch is moved out, so _building is null from here on and a further call returns at
    // once.
    const std::vector<detail::NavSurfaceBuild> builds = _space->FinishBuilds(std::move(_building));
    const std::vector<NavSurface*> surfaces = std::move(_buildingSurfaces);
    _buildingSurfaces.clear();
    bool ok = true;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const detail::NavSurfaceBuild& b = builds[i];
        // The surface's id is left alone on failure, so after a failed rebuild it still points to
        // the mesh it had.
        if (b.result == detail::NavSpace::NONE) {
            ok = false;
            Log::Error("NavSurface " + PathOf(surfaces[i]) + ": " + b.error + " (" + std::to_string(b.boxes.size()) +
                       " colliders on the walkable and obstacle layers)");
        } else {
            surfaces[i]->_spaceId = b.result;
        }
    }
    _seatPending = true;
    return ok;
}

void NavSystem::StartPendingBuilds() {
    if (!_buildPending) {
        return;
    }
    _buildPending = false;
    FinishBuilds(); // one batch at a time, so that the surfaces come in the order they were asked for
    std::vector<NavSurface*> pending;
    for (NavSurface* s : _surfaces) {
        if (s->_buildPending) {
            pending.push_back(s);
        }
    }
    if (!pending.empty()) {
        StartBuilds(pending);
    }
}

void NavSystem::Register(NavAgent* a) {
    if (a->_system) {
        return;
    }
    a->_system = this;
    a->_warned = false;
    a->_written = a->transform()->position();
    // This only records the agent in the space; it joins a crowd when SeatAgents finds it a
    // surface.
    a->_spaceId = _space->AddAgent(a->_written, ParamsOf(a));
    _space->SetAgentStopped(a->_spaceId, a->_isStopped);
    // Remembers what the space was given, so that SyncFromNode sends parameters only when one of
    // them changes.
    a->_pushed = Vector4(a->_speed, a->_acceleration, a->_radius, a->_height);
    a->_pushedStopping = a->_stoppingDistance;
    _agents.push_back(a);
    _seatPending = true;
}

void NavSystem::Unregister(NavAgent* a) {
    if (a->_system != this) {
        return;
    }
    _space->RemoveAgent(a->_spaceId);
    a->_system = nullptr;
    a->_spaceId = 0;
    std::erase(_agents, a);
}

// The order matters: seating looks for the surface ids that FinishBuilds hands out. A build
// started here is also waited for here, so the call can take as long as the build.
void NavSystem::Resolve() {
    StartPendingBuilds();
    FinishBuilds();
    if (_seatPending) {
        _seatPending = false;
        SeatAgents();
    }
}

void NavSystem::SeatAgents() {
    for (size_t i = 0; i < _agents.size(); ++i) {
        NavAgent* a = _agents[i];
        if (_space->AgentSurface(a->_spaceId) != detail::NavSpace::NONE) {
            continue;
        }
        const Vector3 p = a->transform()->position();
        // While an agent has no surface its node leads and the space's copy may be old, so it is
        // refreshed before the agent is seated from it.
        _space->WarpAgent(a->_spaceId, p);
        NavSurface* home = nullptr;
        // Where volumes overlap, the surface registered first takes the agent.
        for (NavSurface* s : _surfaces) {
            if (s->_spaceId != 0 && _space->SurfaceContains(s->_spaceId, p)) {
                home = s;
                _space->SetAgentSurface(a->_spaceId, s->_spaceId);
                break;
            }
        }
        // Seating is tried again whenever it is pending, but the warning is given once per
        // registration.
        if (a->_warned) {
            continue;
        }
        if (!home) {
            a->_warned = true;
            Log::Warning("NavAgent " + PathOf(a) +
                         (_surfaces.empty() ? ": the scene has no NavSurface" : ": no built NavSurface holds it") +
                         "; it stays where it is");
        } else if (!_space->AgentOnMesh(a->_spaceId)) {
            a->_warned = true;
            Log::Warning("NavAgent " + PathOf(a) + ": too far from the mesh of NavSurface " + PathOf(home) +
                         "; it stays where it is until warped onto it");
        }
    }
}

void NavSystem::SyncFromNode(NavAgent* a) {
    Vector4 wanted(a->_speed, a->_acceleration, a->_radius, a->_height);
    if (wanted != a->_pushed || a->_stoppingDistance != a->_pushedStopping) {
        a->_pushed = wanted;
        a->_pushedStopping = a->_stoppingDistance;
        _space->SetAgentParams(a->_spaceId, ParamsOf(a));
    }
    const Vector3 p = a->transform()->position();
    // Compared with what was last written here, not with the crowd's position: a shift of 0.0005
    // is ignored, one of 0.01 warps the agent.
    if (glm::length(p - a->_written) > MOVED_BY_HAND) {
        Warp(a, p);
    }
}

void NavSystem::Warp(NavAgent* a, const Vector3& position) {
    if (a->_system != this) {
        return;
    }
    // An agent that has a surface stays with it, even when the new point lies outside that
    // surface's volume.
    _space->WarpAgent(a->_spaceId, position);
    if (_space->AgentSurface(a->_spaceId) == detail::NavSpace::NONE) {
        _seatPending = true; // it may have come into a surface's volume
        Resolve();
    }
    const Vector3 placed =
        _space->AgentSurface(a->_spaceId) != detail::NavSpace::NONE ? _space->AgentPosition(a->_spaceId) : position;
    a->transform()->SetPosition(placed);
    // Read back from the node, so that rounding in storing the position is not taken for a move by
    // hand in the next frame.
    a->_written = a->transform()->position();
}

void NavSystem::WriteToNode(NavAgent* a, float dt) {
    if (_space->AgentSurface(a->_spaceId) == detail::NavSpace::NONE) {
        return;
    }
    Transform* t = a->transform();
    const Vector3 p = _space->AgentPosition(a->_spaceId);
    t->SetPosition(p);
    a->_written = t->position();
    if (!a->_updateRotation) {
        return;
    }
    Vector3 v = _space->AgentVelocity(a->_spaceId);
    // Only the heading counts, so agents do not tilt on slopes, and the speed test below also
    // keeps a zero vector from LookRotation.
    v.y = 0.f;
    if (glm::length(v) < MIN_TURN_SPEED) {
        return;
    }
    // The turn is limited per frame: an angular speed of 120 allows 2.4 at a dt of 0.02.
    t->SetRotation(RotateTowards(t->rotation(), LookRotation(v, Vec3::up), a->_angularSpeed * dt));
}

void NavSystem::AfterRoutines(float deltaTime) {
    if (_agents.empty()) {
        // Nobody walks yet: the meshes are made in the background, from the scene as it stands
        // now, and put in when something first asks for them.
        StartPendingBuilds();
        return;
    }
    Resolve();
    // With time standing still, builds and seating have been done, but nothing moves. The negated
    // test also stops a NaN.
    if (!(deltaTime > 0.f)) {
        return;
    }
    // All agents are synced before the step and written after it, so the crowds see one consistent
    // state of the scene.
    for (size_t i = 0; i < _agents.size(); ++i) {
        SyncFromNode(_agents[i]);
    }
    _space->Step(deltaTime);
    for (size_t i = 0; i < _agents.size(); ++i) {
        WriteToNode(_agents[i], deltaTime);
    }
}

void NavSystem::CollectTriangles(std::vector<Vector3>& out) {
    out.clear();
    FinishBuilds();
    for (const NavSurface* s : _surfaces) {
        if (s->_spaceId != 0) {
            const std::vector<Vector3>& tris = _space->SurfaceTriangles(s->_spaceId);
            out.insert(out.end(), tris.begin(), tris.end());
        }
    }
}

void NavSystem::CollectPaths(std::vector<NavAgentPath>& out) const {
    out.clear();
    for (const NavAgent* a : _agents) {
        NavAgentPath path;
        _space->AgentPath(a->_spaceId, path.corners);
        // AgentPath puts the agent's own position first, so corners P, A, B become position P with
        // A and B ahead of it.
        path.position = path.corners.empty() ? a->transform()->position() : path.corners.front();
        if (!path.corners.empty()) {
            path.corners.erase(path.corners.begin());
        }
        path.radius = a->_radius;
        out.push_back(std::move(path));
    }
}

} // namespace meadow
