#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace meadow {

// Slot offsets of a blender or bakery intake, local to its stack point: layers of 2 x 2 slots,
// filled (0, 0), (0, h), (h, 0), (h, h) in x and z, every fourth slot starting a layer v higher.
class BlenderStacker {
public:
    void CalculatePositions(int capacity, float horizontalOffset, float verticalOffset);
    // The offset of slot index; slots past the capacity continue the same pattern.
    Vector3 GetPositionByIndex(int index) const;
    int Count() const { return static_cast<int>(_positions.size()); }

private:
    static Vector3 Slot(int index, float h, float v);

    std::vector<Vector3> _positions;
    float _horizontalOffset = 0.f;
    float _verticalOffset = 0.f;
};

} // namespace meadow
