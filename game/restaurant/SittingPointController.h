#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <vector>

namespace meadow {

class Transform;

// Hands out a restaurant's seats, the lowest free one first. A seat node's rotation is the seated
// facing. No seat is told by the index -1.
class SittingPointController : public Behaviour {
public:
    static constexpr int NO_SEAT = -1;

    // Every seat free.
    void Init();
    // Reserves and returns the lowest free seat; NO_SEAT when all are taken.
    int GetAvailablePointIndex();
    void TakePosition(int index);
    void ExemptPosition(int index);
    Vector3 GetPosition(int index) const;
    Transform* GetPointTransform(int index) const;

    int SeatCount() const { return static_cast<int>(_points.size()); }
    bool IsTaken(int index) const;
    // For scenes built in code; files set them through Fields.
    void Configure(std::vector<Transform*> points) { _points = std::move(points); }
    void Fields(FieldVisitor& f) override;

private:
    bool IsSeat(int index) const { return index >= 0 && index < static_cast<int>(_pointsData.size()); }

    std::vector<Transform*> _points;
    std::vector<bool> _pointsData;
};

} // namespace meadow
