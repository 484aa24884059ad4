/*
 * Estimates how much of a world-space rectangle is in sight by testing a grid of points on it
 * against the scene's depth. Each point is projected to the screen, the depth there is turned back
 * into a world position, and the two distances along the ray are compared. It keeps no state.
 */
#include "engine/render/WorldLabelOcclusion.h"

#include <glm/glm.hpp>

namespace meadow {

float WorldLabelOcclusion::Visibility(const Matrix4& viewProjection, const std::array<Vector3, 4>& corners,
                                      const DepthSampler& depth) {
    const Matrix4 inverse = glm::inverse(viewProjection);
    auto unproject = [&inverse](float x, float y, float z) {
        const Vector4 h = inverse * Vector4(x, y, z, 1.f);
        return Vector3(h) / h.w;
    };
    int seen = 0;
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            // Inset from the border, so a neighbour's edge does not count as standing in front.
            const float s = (static_cast<float>(i) + 0.5f) / GRID;
            // With a grid of 3 the samples sit at 1/6, 1/2 and 5/6 of each side.
            const float t = (static_cast<float>(j) + 0.5f) / GRID;
            const Vector3 bottom = corners[0] + (corners[3] - corners[0]) * s;
            const Vector3 top = corners[1] + (corners[2] - corners[1]) * s;
            const Vector3 point = bottom + (top - bottom) * t;
            const Vector4 clip = viewProjection * Vector4(point, 1.f);
            // Tested before the division by w, which would blow up or mirror the point.
            if (clip.w <= 1e-6f) {
                ++seen;
                continue;
            }
            const Vector3 ndc = Vector3(clip) / clip.w;
            if (ndc.x < -1.f || ndc.x > 1.f || ndc.y < -1.f || ndc.y > 1.f || ndc.z > 1.f) {
                ++seen;
                continue;
            }
            const float scene = depth(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f);
            // Both points lie on the same view ray: compare their distances from the near plane.
            const Vector3 nearPoint = unproject(ndc.x, ndc.y, -1.f);
            const Vector3 hit = unproject(ndc.x, ndc.y, scene * 2.f - 1.f);
            if (glm::length(point - nearPoint) - glm::length(hit - nearPoint) <= DEPTH_SLACK) {
                ++seen;
            }
        }
    }
    // Six of nine samples in sight give about 0.67.
    return static_cast<float>(seen) / static_cast<float>(GRID * GRID);
}

} // namespace meadow
