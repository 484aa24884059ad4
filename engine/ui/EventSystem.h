#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace meadow {

// Turns the pointers of Input into UI events, once per frame in Update. A pointer that goes down hits the
// topmost raycast target (GraphicRaycaster::RaycastTopmost); the down goes to the first handler from that
// object up; the up goes to the same object wherever the pointer is released; a click follows when the
// release is over the same click handler and no drag of another handler took the pointer over. Dragging
// starts once the pointer has moved dragThreshold pixels from where it went down.
// One per scene; the first enabled one is current.
class EventSystem : public Behaviour {
public:
    static EventSystem* current();

    float dragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Whether the pointer (by id) is down and over a raycast target. False for pointers not down.
    bool IsPointerOverUI(int pointerId) const;
    // Whether any pointer that is down is over a raycast target.
    bool IsAnyPointerOverUI() const;
    // The object of the topmost raycast target at a screen point, or null.
    static GameObject* RaycastObject(Vector2 screen);

    // Reads Input and sends the frame's events (Update calls it).
    void Process();

    void Fields(FieldVisitor& f) override;
    void Update() override { Process(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Press(PointerEventData& data);
    void Release(PointerEventData& data, bool cancelled);
    void Move(PointerEventData& data);
    PointerEventData* Find(int pointerId);

    std::vector<std::unique_ptr<PointerEventData>> _pointers;
    float _dragThreshold = 10.f;
};

} // namespace meadow
