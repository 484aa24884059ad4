/*
 * A thin front for an agent that lives in the NavSystem's space. Enabling registers the component,
 * and later calls go through _system with _spaceId as the handle; while _system is null each query
 * returns a fallback. Several calls run the system's Resolve before they touch the space, and that
 * order has to stay.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/NavSpace.h"

#include <limits>

namespace meadow {

MEADOW_COMPONENT(NavAgent);

// Covers an agent destroyed while still registered, so that the system is not left with a pointer
// to it.
NavAgent::~NavAgent() {
    if (_system) {
        _system->Unregister(this);
    }
}

void NavAgent::Fields(FieldVisitor& f) {
    f("speed", _speed);
    f("acceleration", _acceleration);
    f("angularSpeed", _angularSpeed);
    f("stoppingDistance", _stoppingDistance);
    f("radius", _radius);
    f("height", _height);
    f("updateRotation", _updateRotation);
}

void NavAgent::OnEnable() {
    if (NavSystem* system = NavSystem::Get()) {
        system->Register(this);
    }
}

void NavAgent::OnDisable() {
    if (_system) {
        _system->Unregister(this);
    }
}

bool NavAgent::SetDestination(const Vector3& destination) {
    if (!_system) {
        return false;
    }
    _system->Resolve();
    return _system->space().SetAgentDestination(_spaceId, destination);
}

// Without a system this is the node's own position, so check hasDestination() before treating it
// as a goal.
Vector3 NavAgent::destination() const {
    return _system ? _system->space().AgentDestination(_spaceId) : transform()->position();
}

bool NavAgent::hasDestination() const {
    return _system && _system->space().AgentHasDestination(_spaceId);
}

void NavAgent::ResetPath() {
    if (_system) {
        _system->space().ClearAgentDestination(_spaceId);
    }
}

bool NavAgent::HasArrived() const {
    return _system && _system->space().AgentArrived(_spaceId);
}

bool NavAgent::pathPending() const {
    if (!_system) {
        return false;
    }
    _system->Resolve();
    return _system->space().AgentPathPending(_spaceId);
}

float NavAgent::remainingDistance() const {
    if (!_system) {
        // Infinity rather than 0, so an unregistered agent does not pass a "close enough"
        // comparison.
        return std::numeric_limits<float>::infinity();
    }
    _system->Resolve();
    return _system->space().AgentRemainingDistance(_spaceId);
}

void NavAgent::GetPath(std::vector<Vector3>& out) const {
    out.clear();
    if (_system) {
        _system->Resolve();
        _system->space().AgentPath(_spaceId, out);
    }
}

// The flag is stored even while unregistered, because isStopped() answers from it and not from the
// space.
void NavAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (_system) {
        _system->space().SetAgentStopped(_spaceId, stopped);
    }
}

// Unregistered, the node still moves, to the exact position given and not to a mesh point, and the
// result is false.
bool NavAgent::Warp(const Vector3& position) {
    if (!_system) {
        transform()->SetPosition(position);
        return false;
    }
    _system->Resolve();
    _system->Warp(this, position);
    // Asked after the move, so the result describes the new place.
    return _system->space().AgentOnMesh(_spaceId);
}

Vector3 NavAgent::velocity() const {
    return _system ? _system->space().AgentVelocity(_spaceId) : Vector3(0.f);
}

bool NavAgent::isOnNavMesh() const {
    if (!_system) {
        return false;
    }
    _system->Resolve();
    return _system->space().AgentOnMesh(_spaceId);
}

} // namespace meadow
