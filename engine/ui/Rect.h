#pragma once

#include "engine/math/Math.h"

namespace meadow {

// Axis-aligned rectangle: position of its minimum corner and its size. Used both in a node's own
// space (y up) and in screen pixels (y down); the functions here do not care which.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Point at normalised coordinates (0,0 = min corner, 1,1 = max corner).
    Vector2 PointAt(Vector2 normalized) const { return {x + width * normalized.x, y + height * normalized.y}; }

    // Edges count as inside, so adjacent widgets never leave a gap a press could fall through.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const { return o.x <= xMax() && o.xMax() >= x && o.y <= yMax() && o.yMax() >= y; }
    // Overlap of the two; zero-sized when they do not meet.
    Rect Intersect(const Rect& o) const {
        Vector2 lo = glm::max(min(), o.min());
        Vector2 hi = glm::max(lo, glm::min(max(), o.max()));
        return MinMax(lo, hi);
    }

    bool operator==(const Rect& o) const = default;
};

} // namespace meadow
