/*
 * Turns one captured pointer, or else the keyboard or game pad, into an input vector no longer
 * than one, and moves the background and handle to match. A press captures the pointer and places
 * the background; from then on Update polls Input for that pointer instead of waiting for drag
 * events. Release is the shared way back to rest for pointer up, enabling, disabling,
 * SetUsable(false) and a pointer that is no longer held.
 */
#include "engine/ui/FloatingJoystick.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

namespace meadow {

MEADOW_COMPONENT(FloatingJoystick);

void FloatingJoystick::Fields(FieldVisitor& f) {
    f("_background", _background);
    f("_handle", _handle);
    f("_deadZone", _deadZone);
    f("_radius", _radius);
}

void FloatingJoystick::SetBackground(RectTransform* r) {
    _background = Ref<RectTransform>(r);
}
void FloatingJoystick::SetHandle(RectTransform* r) {
    _handle = Ref<RectTransform>(r);
}

// A background 200 units wide gives 100 when no positive radius is set. With no background the
// result is 0, which FollowPointer treats as no input.
float FloatingJoystick::radius() const {
    if (_radius > 0.f) {
        return _radius;
    }
    RectTransform* bg = _background.get();
    return bg ? bg->rect().width * 0.5f : 0.f;
}

void FloatingJoystick::Awake() {
    if (!_background) {
        if (Transform* t = transform()->Find("Background")) {
            _background = Ref<RectTransform>(RectTransform::Of(t->gameObject()));
        }
    }
    // Must follow the background lookup, since the handle is searched for beneath it. References
    // that are already set are kept.
    if (!_handle && _background) {
        if (Transform* t = _background->transform()->Find("Handle")) {
            _handle = Ref<RectTransform>(RectTransform::Of(t->gameObject()));
        }
    }
}

void FloatingJoystick::OnEnable() {
    Release();
}

void FloatingJoystick::OnDisable() {
    Release();
}

void FloatingJoystick::SetUsable(bool usable) {
    _usable = usable;
    if (!usable) {
        Release();
    }
}

void FloatingJoystick::Release() {
    _pointerId.reset();
    _input = Vector2(0.f);
    if (RectTransform* h = _handle.get()) {
        h->SetAnchoredPosition(Vector2(0.f));
    }
    if (RectTransform* bg = _background.get()) {
        bg->gameObject()->SetActive(false);
    }
}

void FloatingJoystick::OnPointerDown(PointerEventData& data) {
    // While one pointer is captured, a second press is ignored, so the first keeps the stick until
    // it is released.
    if (!_usable || _pointerId || !isActiveAndEnabled()) {
        return;
    }
    RectTransform* bg = _background.get();
    RectTransform* area = RectTransform::Of(gameObject());
    if (!bg || !area) {
        return;
    }
    Vector3 world;
    if (!area->ScreenPointToWorld(data.position, world)) {
        return;
    }
    _pointerId = data.pointerId;
    bg->gameObject()->SetActive(true);
    // Takes only x and y from the press point, so the background keeps its own depth.
    world.z = bg->transform()->position().z;
    bg->transform()->SetPosition(world);
    if (RectTransform* h = _handle.get()) {
        h->SetAnchoredPosition(Vector2(0.f));
    }
    // Runs after the background has moved, because the offset is measured from its new place.
    FollowPointer(data.position);
}

void FloatingJoystick::OnPointerUp(PointerEventData& data) {
    if (_pointerId && *_pointerId == data.pointerId) {
        Release();
    }
}

void FloatingJoystick::FollowPointer(Vector2 screen) {
    RectTransform* bg = _background.get();
    const float r = radius();
    Vector2 local;
    if (!bg || r <= 0.f || !bg->ScreenPointToLocal(screen, local)) {
        _input = Vector2(0.f);
        return;
    }
    // Offset from the background's centre, whatever its pivot.
    Vector2 offset = (local - bg->rect().center()) / r;
    // With a radius of 100 and the pointer 150 to the right, the offset is (1.5, 0); it is cut to
    // (1, 0) and the handle stops at 100.
    const float magnitude = glm::length(offset);
    if (magnitude > 1.f) {
        offset /= magnitude;
    }
    if (RectTransform* h = _handle.get()) {
        h->SetAnchoredPosition(offset * r);
    }
    // The dead zone zeroes only the axes; the handle has already moved. Values past it are not
    // rescaled.
    _input = magnitude < _deadZone ? Vector2(0.f) : offset;
}

void FloatingJoystick::ReadKeys() {
    Vector2 keys(0.f);
    if (Input::GetKey(Key::D) || Input::GetKey(Key::RightArrow)) {
        keys.x += 1.f;
    }
    if (Input::GetKey(Key::A) || Input::GetKey(Key::LeftArrow)) {
        keys.x -= 1.f;
    }
    if (Input::GetKey(Key::W) || Input::GetKey(Key::UpArrow)) {
        keys.y += 1.f;
    }
    if (Input::GetKey(Key::S) || Input::GetKey(Key::DownArrow)) {
        keys.y -= 1.f;
    }
    // Opposite keys cancel and fall through to the game pad; the test also keeps normalize away
    // from a zero vector. D and W together give about (0.71, 0.71).
    if (keys != Vector2(0.f)) {
        _input = glm::normalize(keys);
        return;
    }
    Vector2 stick = Input::GamepadLeftStick();
    const float magnitude = glm::length(stick);
    if (magnitude < _deadZone) {
        stick = Vector2(0.f);
    } else if (magnitude > 1.f) {
        stick /= magnitude;
    }
    _input = stick;
}

void FloatingJoystick::Update() {
    if (!_usable) {
        _input = Vector2(0.f);
        return;
    }
    if (_pointerId) {
        const PointerState* p = Input::FindPointer(*_pointerId);
        if (p && p->held) {
            FollowPointer(p->position);
            return;
        }
        // Covers a pointer that vanished or was let go before its up event arrived here; keys are
        // read in the same frame.
        Release();
    }
    ReadKeys();
}

} // namespace meadow
