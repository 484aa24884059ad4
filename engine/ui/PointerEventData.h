#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace meadow {

class GameObject;

// What the EventSystem knows about one pointer while it is down; handed to every pointer handler.
// Positions are screen pixels, y down.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.f};
    Vector2 delta{0.f}; // since the previous frame
    Vector2 pressPosition{0.f};
    GameObject* pressRaycast = nullptr;   // object of the graphic hit when it went down
    GameObject* currentRaycast = nullptr; // object of the graphic under it now (at press and release)
    Ref<GameObject> pointerPress;         // receives up and click
    Ref<GameObject> pointerDrag;          // receives the drag events
    bool dragging = false;
    bool eligibleForClick = false;
    // A potential-drag handler clears this to start dragging at the first move (sliders).
    bool useDragThreshold = true;
};

} // namespace meadow
