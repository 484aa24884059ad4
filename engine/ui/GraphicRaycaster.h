#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <optional>

namespace meadow {

class Canvas;
class Graphic;

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr; // the graphic's object
    Canvas* canvas = nullptr;         // its nearest canvas
};

// Lets the EventSystem hit the graphics of the canvas on the same object. Disabled, or absent, the canvas is
// still drawn but presses pass through it to what is below.
class GraphicRaycaster : public Behaviour {
public:
    Canvas* canvas() const;

    // The topmost raycast target under the screen point (pixels, y down) over every canvas with an enabled
    // raycaster: screen-space canvases by sorting order, then later siblings over earlier ones; world-space
    // canvases below them, and only while a world camera is set. Empty when nothing is hit.
    static std::optional<UiRaycastHit> RaycastTopmost(Vector2 screen);

    // The camera world-space canvases are hit through (set by the renderer each frame; none when headless).
    static void SetWorldCamera(const Matrix4& viewProjection);
    static void ClearWorldCamera();
    static const Matrix4* worldCamera();
};

} // namespace meadow
