/*
 * Turns a slot index into an offset by bit arithmetic, storing the offsets up to the capacity and
 * computing those beyond it on demand.
 */
#include "game/production/BlenderStacker.h"

namespace meadow {

// Index 6 gives (h, v, 0): 6 >> 1 is odd, 6 / 4 is 1 and 6 is even.
Vector3 BlenderStacker::Slot(int index, float h, float v) {
    return {h * static_cast<float>((index >> 1) & 1), v * static_cast<float>(index / 4),
            h * static_cast<float>(index & 1)};
}

void BlenderStacker::CalculatePositions(int capacity, float horizontalOffset, float verticalOffset) {
    _horizontalOffset = horizontalOffset;
    _verticalOffset = verticalOffset;
    _positions.clear();
    for (int i = 0; i < capacity; ++i) {
        _positions.push_back(Slot(i, horizontalOffset, verticalOffset));
    }
}

Vector3 BlenderStacker::GetPositionByIndex(int index) const {
    if (index >= 0 && index < Count()) {
        return _positions[static_cast<size_t>(index)];
    }
    return Slot(index < 0 ? 0 : index, _horizontalOffset, _verticalOffset);
}

} // namespace meadow
