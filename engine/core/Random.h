#pragma once

#include "engine/math/Math.h"

#include <cstdint>

namespace meadow {

// Seedable random numbers shared by the whole run, so a run is repeatable for a given seed.
class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max): the upper end is excluded (min when max <= min).
    static int Range(int min, int max);
    // Uniform in [min, max], both ends included.
    static int RangeInclusive(int min, int max);
    static float value(); // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static uint64_t NextBits();
};

} // namespace meadow
