#pragma once

#include "engine/math/Math.h"

namespace meadow {

// Axis-aligned box: a collider's world bounds, a mesh's own-space bounds.
struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f}; // half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min();
        Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
};

} // namespace meadow
