/*
 * Computes anchored rectangles, canvas scale, hit tests and screen projection purely from its
 * arguments. AnchorReference says where a pivot sits in the parent, and LocalRect gives the
 * rectangle around that pivot.
 */
#include "engine/ui/RectLayout.h"

#include <cmath>

namespace meadow {

Vector2 RectLayout::AnchorReference(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    const Vector2 lo = parentRect.PointAt(anchorMin);
    const Vector2 hi = parentRect.PointAt(anchorMax);
    // When both anchors coincide, the pivot drops out and the reference is the anchor point
    // itself.
    return lo + (hi - lo) * pivot;
}

Rect RectLayout::LocalRect(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 sizeDelta) {
    const Vector2 span = (anchorMax - anchorMin) * parentRect.size();
    const Vector2 size = span + sizeDelta;
    // Puts the pivot at the origin: a width of 100 with pivot 0.25 runs from -25 to 75.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

float RectLayout::ScaleFactor(CanvasScaleMode mode, Vector2 screenSize, Vector2 referenceResolution,
                              float matchWidthOrHeight, float constantScale) {
    // A reference size of zero or less also takes this way out, which keeps the divisions below
    // valid.
    if (mode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) {
        return constantScale;
    }
    const float wx = screenSize.x / referenceResolution.x;
    const float wy = screenSize.y / referenceResolution.y;
    switch (mode) {
    case CanvasScaleMode::Expand:
        // For ratios 2 and 1, Expand takes 1, so the whole reference area fits; Shrink takes 2.
        return std::min(wx, wy);
    case CanvasScaleMode::Shrink:
        return std::max(wx, wy);
    default: {
        // Blending in log space keeps the result the same for a screen twice as wide as for one twice as tall.
        const float match = Mathf::Clamp01(matchWidthOrHeight);
        // Ratios 4 and 1 at match 0.5 have logs 2 and 0, which average to 1 and give a scale of 2;
        // a linear blend would give 2.5.
        const float logScale = Mathf::LerpUnclamped(std::log2(wx), std::log2(wy), match);
        return std::exp2(logScale);
    }
    }
}

bool RectLayout::QuadContains(const ScreenQuad& quad, Vector2 point) {
    bool anyPositive = false;
    bool anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a = quad[i];
        const Vector2 b = quad[(i + 1) % 4];
        // The sign tells which side of the edge the point is on. Both signs together mean outside,
        // whatever the winding; a point on the edge gives zero and sets neither flag.
        const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
        anyPositive |= cross > 0.f;
        anyNegative |= cross < 0.f;
    }
    if (anyPositive && anyNegative) {
        return false;
    }
    // A collapsed quad (zero area) contains nothing, not the whole line through it.
    const Rect b = Bounds(quad);
    return b.width > 0.f && b.height > 0.f && b.Contains(point);
}

Rect RectLayout::Bounds(const ScreenQuad& quad) {
    Vector2 lo = quad[0];
    Vector2 hi = quad[0];
    for (const auto& p : quad) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

Vector2 RectLayout::WorldToScreen(const Matrix4& viewProjection, const Vector3& world, Vector2 screenSize,
                                  bool* inFront) {
    const Vector4 clip = viewProjection * Vector4(world, 1.f);
    if (inFront) {
        *inFront = clip.w > 1e-6f;
    }
    // Keeps the divisions finite when w is close to zero.
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vector2 ndc(clip.x / w, clip.y / w);
    // Flips y, since it points up in normalised coordinates: (0, 1) on an 800 by 600 screen
    // becomes (400, 0).
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y};
}

} // namespace meadow
