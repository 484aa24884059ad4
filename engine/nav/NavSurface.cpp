/*
 * A walkable volume whose mesh is built and queried in the NavSystem's space. Enabling registers
 * the component, after which _spaceId names its mesh there and 0 means none is built. The queries
 * run Resolve before reading _spaceId or the space, and without a system they report false or 0.
 */
#include "engine/nav/NavSurface.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/NavSpace.h"

namespace meadow {

MEADOW_COMPONENT(NavSurface);

NavSurface::~NavSurface() {
    if (_system) {
        _system->Unregister(this);
    }
}

void NavSurface::Fields(FieldVisitor& f) {
    f("size", _size);
    f("center", _center);
    f("agentRadius", _agentRadius);
    f("agentHeight", _agentHeight);
    f("maxClimb", _maxClimb);
    f("maxSlope", _maxSlope);
    f("cellSize", _cellSize);
    f("cellHeight", _cellHeight);
    f("maxAgents", _maxAgents);
}

void NavSurface::OnEnable() {
    if (NavSystem* system = NavSystem::Get()) {
        system->Register(this);
    }
}

void NavSurface::OnDisable() {
    if (_system) {
        _system->Unregister(this);
    }
}

bool NavSurface::Build() {
    return _system && _system->Build(this);
}

bool NavSurface::isBuilt() const {
    if (_system) {
        _system->Resolve();
    }
    return _system && _spaceId != 0;
}

Bounds NavSurface::volume() const {
    // Only the node's position is used, so its rotation does not turn the box or the center
    // offset. A size of (20, -4, 20) gives half extents (10, 2, 10).
    return Bounds{transform()->position() + _center, glm::abs(_size) * 0.5f};
}

int NavSurface::polygonCount() const {
    if (_system) {
        _system->Resolve();
    }
    return _system ? _system->space().SurfacePolygonCount(_spaceId) : 0;
}

size_t NavSurface::triangleCount() const {
    if (_system) {
        _system->Resolve();
    }
    // The list holds three entries per triangle.
    return _system ? _system->space().SurfaceTriangles(_spaceId).size() / 3 : 0;
}

bool NavSurface::SamplePosition(const Vector3& point, Vector3& nearest) const {
    if (_system) {
        _system->Resolve();
    }
    return _system && _system->space().NearestPoint(_spaceId, point, nearest);
}

bool NavSurface::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    // Cleared up front, so a failure without a system leaves no corners from an earlier query.
    corners.clear();
    if (_system) {
        _system->Resolve();
    }
    return _system && _system->space().FindPath(_spaceId, from, to, corners);
}

} // namespace meadow
