#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <vector>

namespace meadow {

// Skips what lies wholly behind the frame's largest opaque boxes (an island's ground hides the
// layers of beach, cliff and rock stacked under it). A software rasteriser pays for every covered
// pixel even when the depth test rejects it, so these are dropped before they are drawn.
//
// A point is hidden when the segment from the eye to it passes through an occluder; the points a
// convex occluder hides form a convex set, so a box whose eight corners are hidden by the same
// occluder is hidden whole.
class BoxOccluders {
public:
    // Occluders kept per frame: the largest to the eye (surface over squared distance) that no other
    // hides.
    static constexpr size_t CAPACITY = 16;
    // Boxes are shrunk by this much before testing (one thinner than four margins by a quarter of
    // its thickness), so that a surface touching an occluder's face is never taken for hidden.
    static constexpr float MARGIN = 0.01f;
    // A box thinner than this along any axis hides nothing.
    static constexpr float THINNEST = 0.008f;

    // The eye of the frame and its near plane distance: an occluder within reach of the near plane
    // may be clipped open, so it hides nothing.
    void Begin(const Vector3& eye, float nearPlane);
    // A solid, opaque box in world space that writes depth. A box hidden behind a kept one is dropped,
    // and one that hides a kept one takes its place.
    void Offer(const Bounds& box);
    size_t size() const { return _boxes.size(); }

    // True when an occluder other than the box itself hides every corner of bounds.
    bool Hides(const Bounds& bounds) const;
    // For a layer wider than an occluder lying over it (a beach under the grass, the sea around
    // an island): the part of bounds within an occluder's footprint (x and z), at its full height,
    // when that part is hidden, the largest such part of all occluders (the sea is hidden under the
    // shallows around an island, not only under the island); false when no occluder hides one.
    // Seen from above, a core with the layer around it on every side needs only its top hidden (the
    // island's ground under a field's soil): the pieces around it hide the rest.
    // A layer drawn in pieces around its core may lose a core of a piece as well: `layer` is then
    // the whole layer the piece `bounds` belongs to.
    bool HiddenCore(const Bounds& bounds, Bounds& core, const Bounds* layer = nullptr) const;
    // Whether the eye is above the layer and the core keeps a piece of the layer on every side:
    // such a core is hidden once its top is, the layer's sides and the rest of its top hide the rest.
    bool SeenFromAbove(const Bounds& layer, const Bounds& core) const;

private:
    bool Hides(const Bounds& occluder, const Vector3& point) const;
    bool HidesCorners(const Bounds& occluder, const Bounds& bounds) const;

    Vector3 _eye{0.f};
    float _reach = 0.f;
    std::vector<Bounds> _boxes;
};

} // namespace meadow
