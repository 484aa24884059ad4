#pragma once

#include "engine/math/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectLayout.h"

#include <functional>
#include <vector>

namespace meadow {

class Canvas;
class GameObject;
class Graphic;

// One graphic as the UI shows it this frame: where, in which colour, clipped to what. The renderer draws these
// in order (each later item over the earlier ones); hit testing walks the same list, topmost last.
struct UiDrawItem {
    Graphic* graphic = nullptr; // an Image or a Text (dynamic_cast to tell)
    Canvas* canvas = nullptr;   // nearest canvas of the graphic
    Canvas* rootCanvas = nullptr;
    ScreenQuad quad{};         // screen pixels, y down: bottom-left, top-left, top-right, bottom-right
    Rect screenRect;           // bounds of quad
    Rect localRect;            // the graphic's rectangle in its own space (UI units, y up)
    float pixelsPerUnit = 1.f; // screen pixels per UI unit along the graphic's width (font sizes scale by it)
    Color color{1.f};          // color × tint, alpha × canvas-group alpha
    CanvasGroup::State group;  // effective canvas-group state at the graphic
    bool raycastable = false;  // raycast target, its canvas has an enabled raycaster, groups block raycasts
    bool clipped = false;      // inside a RectMask: draw and hit only within clip
    Rect clip;                 // screen pixels, y down
};

// Walks canvas trees top-down, laying out every RectTransform on the way, and reports the visible graphics:
// active objects, enabled graphics, under canvases that are all enabled.
class UiTree {
public:
    using Visitor = std::function<void(const UiDrawItem&)>;

    // Lays out every node of a root canvas, inactive ones too, so Transforms read right (Canvas::LateUpdate).
    static void Layout(Canvas& root);
    // Graphics of one root canvas in draw order. A world-space canvas needs the camera's view-projection to
    // reach the screen; without one it reports nothing.
    static void Walk(Canvas& root, const Matrix4* viewProjection, const Visitor& visit);
    // Every root canvas (Canvas::RootCanvases order), so the whole UI in draw order.
    static void Collect(std::vector<UiDrawItem>& out, const Matrix4* viewProjection = nullptr);
    // The last raycastable item of a root canvas containing the screen point (the topmost), if any.
    static bool HitTest(Canvas& root, const Matrix4* viewProjection, Vector2 screen, UiDrawItem& hit);
};

} // namespace meadow
