#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectLayout.h"

#include <array>

namespace meadow {

class Canvas;

// Layout of a UI node within its parent's rectangle. Sits beside the object's Transform: the anchored
// position is kept in step with the Transform's local x and y, so moving the node through its Transform
// (tweens, world positions of flying icons) and through the anchored position are the same thing. Scale and
// rotation come from the Transform alone.
//
// UI space: one unit is one reference pixel of the canvas, y up. A screen-space canvas puts its root at the
// screen centre with a scale of its scale factor, so world positions of its nodes are screen pixels with y
// up from the bottom edge. Screen coordinates (Input, the renderer, Rect results marked "screen") are pixels
// with y down from the top-left corner.
//
// A node without a RectTransform under a canvas fills its parent's rectangle.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    // Pivot relative to the anchor reference point; picks up moves made through the Transform.
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Keeps the anchors; changes sizeDelta so the rectangle gets this size on that axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the node's own space (origin at the pivot), in UI units.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Corners on screen (pixels, y down), same order. Meaningful for screen-space canvases; a world-space
    // canvas needs a camera (Canvas::WorldToScreen).
    ScreenQuad GetScreenQuad() const;
    // Bounds of the screen quad.
    Rect GetScreenRect() const;
    // The pivot on screen.
    Vector2 GetScreenPosition() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // Screen point to this node's own space (origin at its pivot, y up). False if this node is edge-on.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    // Screen point to world space on the plane of this node.
    bool ScreenPointToWorld(Vector2 screen, Vector3& world) const;

    void Fields(FieldVisitor& f) override;

    // Nearest canvas on this object or above; null outside any canvas.
    Canvas* canvas() const;

    // The RectTransform of the object, or null.
    static RectTransform* Of(const GameObject* go);
    // Screen pixels, y down, from a world point of a screen-space canvas, and back.
    static Vector2 WorldToScreenOverlay(const Vector3& world);
    static Vector3 ScreenToWorldOverlay(Vector2 screen, float z = 0.f);

    // Setters lay the node out at once, so its Transform reads right straight away; changes from above (screen
    // size, a parent's size) reach it when it is next asked, and at the latest in its root canvas's LateUpdate.

    // Brings this node's rectangle and its Transform's local position up to date with its parents.
    void Resolve() const;
    // Layout step for a node whose parent's rectangle is known (tree walks go top-down with it).
    const Rect& ResolveWith(const Rect& parentRect) const;
    // The rectangle a child of `t` lays itself out in: t's own rectangle, or for a plain node its parent's.
    static Rect ParentRectFor(const Transform* t);

private:
    void ApplyLayout(const Rect& parentRect) const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    mutable Vector2 _anchoredPosition{0.f, 0.f};
    Vector2 _sizeDelta{100.f, 100.f};

    mutable Rect _rect;
    // The Transform local x, y last written from the anchored position: a different value means someone moved
    // the node through its Transform, and the anchored position follows.
    mutable Vector2 _writtenLocal{0.f, 0.f};
    mutable bool _positionDirty = true;
};

} // namespace meadow
