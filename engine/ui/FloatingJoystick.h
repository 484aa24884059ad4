#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandlers.h"

#include <optional>

namespace meadow {

class RectTransform;

// An on-screen stick that appears where a pointer goes down inside its area (this object's rectangle, which
// needs a raycast target graphic, usually a transparent Image). The background (a child Image) jumps to the
// press point and shows while the pointer is held; the handle (an Image under the background) follows the
// pointer, clamped to the radius (half the background's width). Axes are the handle offset over the radius,
// -1..1, zero inside the dead zone.
//
// While no pointer drives it, the keyboard (WASD and arrows, diagonals normalised) or else the game pad's left
// stick feed the same axes. Unusable, it hides, reads zero and ignores touches and keys. A press that lands on
// another raycast target above it (a button) never reaches it.
class FloatingJoystick : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    Vector2 Direction() const { return _input; }

    void SetUsable(bool usable);
    bool IsUsable() const { return _usable; }
    // A pointer is driving the stick.
    bool IsDragging() const { return _pointerId.has_value(); }

    // Fraction of the radius below which the axes read zero.
    float deadZone() const { return _deadZone; }
    void SetDeadZone(float fraction) { _deadZone = Mathf::Clamp01(fraction); }
    // Radius in UI units; zero (the default) means half the background's width.
    float radius() const;
    void SetRadius(float r) { _radius = r; }

    RectTransform* background() const { return _background.get(); }
    RectTransform* handle() const { return _handle.get(); }
    // Defaults: children named "Background" and "Background/Handle".
    void SetBackground(RectTransform* r);
    void SetHandle(RectTransform* r);

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    void FollowPointer(Vector2 screen);
    void ReadKeys();
    void Release();

    Ref<RectTransform> _background;
    Ref<RectTransform> _handle;
    float _deadZone = 0.1f;
    float _radius = 0.f;
    bool _usable = true;
    std::optional<int> _pointerId;
    Vector2 _input{0.f};
};

} // namespace meadow
