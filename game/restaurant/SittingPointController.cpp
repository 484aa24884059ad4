/*
 * Keeps one taken flag per seat point, with the same index in both lists. Init must run after the
 * points are set, since it sizes the flags; until then no seat is offered.
 */
#include "game/restaurant/SittingPointController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(SittingPointController);

void SittingPointController::Fields(FieldVisitor& f) {
    f("_points", _points);
}

void SittingPointController::Init() {
    _pointsData.assign(_points.size(), false);
}

int SittingPointController::GetAvailablePointIndex() {
    for (size_t i = 0; i < _pointsData.size(); ++i) {
        // An empty point is skipped: with three points and the second null, calls return 0, then
        // 2, then NO_SEAT.
        if (!_pointsData[i] && _points[i]) {
            _pointsData[i] = true;
            return static_cast<int>(i);
        }
    }
    return NO_SEAT;
}

void SittingPointController::TakePosition(int index) {
    if (IsSeat(index)) {
        _pointsData[static_cast<size_t>(index)] = true;
    }
}

void SittingPointController::ExemptPosition(int index) {
    // NO_SEAT and indices out of range are ignored, and freeing a free seat changes nothing.
    if (IsSeat(index)) {
        _pointsData[static_cast<size_t>(index)] = false;
    }
}

bool SittingPointController::IsTaken(int index) const {
    return IsSeat(index) && _pointsData[static_cast<size_t>(index)];
}

Vector3 SittingPointController::GetPosition(int index) const {
    Transform* point = GetPointTransform(index);
    return point ? point->position() : Vec3::zero;
}

Transform* SittingPointController::GetPointTransform(int index) const {
    // Checked against the points and not the flags, so it also works before Init.
    return index >= 0 && index < static_cast<int>(_points.size()) ? _points[static_cast<size_t>(index)] : nullptr;
}

} // namespace meadow
