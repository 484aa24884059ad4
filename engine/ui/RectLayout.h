#pragma once

#include "engine/math/Math.h"
#include "engine/ui/CanvasScaleMode.h"
#include "engine/ui/Rect.h"

#include <array>

namespace meadow {

// Four corners of a widget on screen, in the order bottom-left, top-left, top-right, bottom-right of the
// widget's own rectangle (so a rotated widget keeps its order). Screen pixels, y down.
using ScreenQuad = std::array<Vector2, 4>;

// Pure layout and hit-test arithmetic behind RectTransform, Canvas and the raycaster.
class RectLayout {
public:
    // Where a node's pivot sits in its parent's space when its anchored position is zero: the point between
    // its anchors, interpolated by its pivot.
    static Vector2 AnchorReference(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot);
    // A node's rectangle in its own space, whose origin is its pivot. Its size is the span between its anchors
    // in the parent's rectangle plus sizeDelta.
    static Rect LocalRect(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                          Vector2 sizeDelta);
    // Screen pixels per canvas unit.
    static float ScaleFactor(CanvasScaleMode mode, Vector2 screenSize, Vector2 referenceResolution,
                             float matchWidthOrHeight, float constantScale = 1.f);

    // Inside a convex quad in either winding; edges count as inside.
    static bool QuadContains(const ScreenQuad& quad, Vector2 point);
    static Rect Bounds(const ScreenQuad& quad);
    // Maps a world point through a view-projection to screen pixels (y down). `inFront` is false for points
    // behind the camera, whose mapped position is meaningless.
    static Vector2 WorldToScreen(const Matrix4& viewProjection, const Vector3& world, Vector2 screenSize,
                                 bool* inFront = nullptr);
};

} // namespace meadow
