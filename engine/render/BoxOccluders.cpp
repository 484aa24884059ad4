#include "engine/render/BoxOccluders.h"

#include <algorithm>
#include <cmath>

namespace meadow {

namespace {

float SurfaceArea(const Bounds& b) {
    const Vector3 s = b.size();
    return s.x * s.y + s.y * s.z + s.z * s.x;
}

float DistanceToBox(const Bounds& box, const Vector3& p) {
    const Vector3 d = glm::max(glm::abs(p - box.center) - box.extents, Vector3(0.f));
    return glm::length(d);
}

// A box thinner than four margins shrinks by a quarter of its thickness instead: a floor two
// centimetres thick still hides the layers under it, and what touches its faces stays clear.
Bounds Shrunk(const Bounds& box) {
    return {box.center, box.extents - glm::min(Vector3(BoxOccluders::MARGIN), box.extents * 0.25f)};
}

// Whether the occluder is the box itself, as Offer shrank it.
bool ShrunkFrom(const Bounds& occluder, const Bounds& box) {
    const Bounds shrunk = Shrunk(box);
    return glm::all(glm::lessThanEqual(glm::abs(occluder.center - shrunk.center), Vector3(1e-4f))) &&
           glm::all(glm::lessThanEqual(glm::abs(occluder.extents - shrunk.extents), Vector3(1e-4f)));
}

} // namespace

void BoxOccluders::Begin(const Vector3& eye, float nearPlane) {
    _eye = eye;
    // The near plane's corners lie farther than the plane itself; three times covers any field of
    // view the game uses.
    _reach = std::max(nearPlane, 0.f) * 3.f + MARGIN;
    _boxes.clear();
}

void BoxOccluders::Offer(const Bounds& box) {
    const Bounds shrunk = Shrunk(box);
    if (glm::any(glm::lessThan(box.extents, Vector3(THINNEST * 0.5f))) || DistanceToBox(shrunk, _eye) <= _reach) {
        return;
    }
    // What an occluder hidden behind another would hide, that other hides too (the layers under an
    // island's ground): such a box takes no place.
    for (const Bounds& kept : _boxes) {
        if (HidesCorners(kept, shrunk)) {
            return;
        }
    }
    _boxes.erase(
        std::remove_if(_boxes.begin(), _boxes.end(), [&](const Bounds& kept) { return HidesCorners(shrunk, kept); }),
        _boxes.end());
    if (_boxes.size() == CAPACITY) {
        // The box's size as the eye sees it, roughly: a field near by outranks a far island's rocks.
        auto seen = [&](const Bounds& b) {
            const float d = DistanceToBox(b, _eye);
            return SurfaceArea(b) / std::max(d * d, 1.f);
        };
        auto smallest = std::min_element(_boxes.begin(), _boxes.end(),
                                         [&](const Bounds& a, const Bounds& b) { return seen(a) < seen(b); });
        if (seen(*smallest) >= seen(shrunk)) {
            return;
        }
        *smallest = shrunk;
        return;
    }
    _boxes.push_back(shrunk);
}

// Slab test of the segment eye..point against the box.
bool BoxOccluders::Hides(const Bounds& occluder, const Vector3& point) const {
    const Vector3 lo = occluder.min();
    const Vector3 hi = occluder.max();
    const Vector3 d = point - _eye;
    float enter = 0.f;
    float leave = 1.f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-8f) {
            if (_eye[axis] < lo[axis] || _eye[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - _eye[axis]) / d[axis];
        float t1 = (hi[axis] - _eye[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // A point on the shrunk box's face (a core's corner on its footprint's edge, a layer's top
        // level with it) is hidden whatever the rounding: it lies MARGIN inside the real box.
        if (enter > leave + 2e-6f) {
            return false;
        }
    }
    return true;
}

bool BoxOccluders::HidesCorners(const Bounds& occluder, const Bounds& bounds) const {
    const Vector3 lo = bounds.min();
    const Vector3 hi = bounds.max();
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        if (!Hides(occluder, p)) {
            return false;
        }
    }
    return true;
}

bool BoxOccluders::Hides(const Bounds& bounds) const {
    for (const Bounds& occluder : _boxes) {
        if (!ShrunkFrom(occluder, bounds) && HidesCorners(occluder, bounds)) {
            return true;
        }
    }
    return false;
}

// A sight line to the rest of such a core crosses the layer's top within a core (through its
// occluder) or where the top is drawn, or enters through the layer's sides, drawn whole; so it
// holds for the cores of the pieces of the top as well.
bool BoxOccluders::SeenFromAbove(const Bounds& layer, const Bounds& core) const {
    const Vector3 lo = layer.min();
    const Vector3 hi = layer.max();
    return _eye.y > hi.y && core.min().x > lo.x && core.max().x < hi.x && core.min().z > lo.z && core.max().z < hi.z;
}

bool BoxOccluders::HiddenCore(const Bounds& bounds, Bounds& core, const Bounds* layer) const {
    const Vector3 lo = bounds.min();
    const Vector3 hi = bounds.max();
    bool found = false;
    float largest = 0.f;
    for (const Bounds& occluder : _boxes) {
        if (ShrunkFrom(occluder, bounds)) {
            continue;
        }
        const Vector3 olo = occluder.min();
        const Vector3 ohi = occluder.max();
        const Vector3 clo(std::max(lo.x, olo.x), lo.y, std::max(lo.z, olo.z));
        const Vector3 chi(std::min(hi.x, ohi.x), hi.y, std::min(hi.z, ohi.z));
        if (clo.x >= chi.x || clo.z >= chi.z) {
            continue;
        }
        const float area = (chi.x - clo.x) * (chi.z - clo.z);
        if (area <= largest) {
            continue;
        }
        const Bounds candidate = Bounds::FromMinMax(clo, chi);
        if (SeenFromAbove(layer ? *layer : bounds, candidate)
                ? HidesCorners(occluder, Bounds::FromMinMax({clo.x, hi.y, clo.z}, chi))
                : HidesCorners(occluder, candidate)) {
            core = candidate;
            largest = area;
            found = true;
        }
    }
    return found;
}

} // namespace meadow
