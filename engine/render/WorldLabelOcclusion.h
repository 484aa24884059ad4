#pragma once

#include "engine/math/Math.h"

#include <array>
#include <functional>

namespace meadow {

// How much of a world-space UI graphic (a price, a count over a pad) the drawn scene leaves in
// sight. The labels are drawn after the scene without a depth test, so each is faded by the share
// of its sample points that nothing stands in front of: a label behind the farmer or a wall fades
// away instead of being painted over them.
class WorldLabelOcclusion {
public:
    // Samples per side of a graphic's rectangle.
    static constexpr int GRID = 3;
    // A label lying on a surface, or just above it, is not hidden by that surface (metres along
    // the view ray).
    static constexpr float DEPTH_SLACK = 0.2f;

    // The depth buffer's value (0 near .. 1 far) at window coordinates in 0..1, y up.
    using DepthSampler = std::function<float(float u, float v)>;

    // Share (0..1) of the rectangle's samples that are in sight. corners are world points in the
    // order bottom-left, top-left, top-right, bottom-right. Samples off screen or behind the
    // camera count as visible: nothing drawn there can hide them.
    static float Visibility(const Matrix4& viewProjection, const std::array<Vector3, 4>& corners,
                            const DepthSampler& depth);
};

} // namespace meadow
