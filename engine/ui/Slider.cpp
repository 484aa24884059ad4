/*
 * Maps a value in a range to the anchors of a fill and a handle, and a pointer position back to a
 * value. Value changes go through Set, which clamps, refreshes the visuals and then notifies.
 * Pointer input takes the same path by way of SetNormalizedValue, so rounding and events apply to
 * it too.
 */
#include "engine/ui/Slider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace meadow {

MEADOW_COMPONENT(Slider);

void Slider::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("_minValue", _minValue);
    f("_maxValue", _maxValue);
    f("_value", _value);
    f("_wholeNumbers", _wholeNumbers);
    f("_direction", _direction);
    f("_fillRect", _fillRect);
    f("_handleRect", _handleRect);
}

void Slider::SetMinValue(float v) {
    _minValue = v;
    // Applies the new limit to the current value, which can change it and raise the event.
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
}

void Slider::SetDirection(Direction d) {
    _direction = d;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::ClampValue(float v) const {
    // Ordering the limits lets the minimum be set above the maximum.
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    const bool changed = clamped != _value;
    _value = clamped;
    // Runs even when the value is unchanged, since a new range moves the fill and handle for the
    // same value. It comes before the event, so listeners find the visuals up to date.
    UpdateVisuals();
    if (changed && notify) {
        OnValueChanged.Invoke(_value);
    }
}

float Slider::normalizedValue() const {
    // An empty range has no width to divide by.
    if (Mathf::Approximately(_minValue, _maxValue)) {
        return 0.f;
    }
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::Lerp(_minValue, _maxValue, t));
}

void Slider::SetFillRect(RectTransform* r) {
    _fillRect = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    _handleRect = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = (_direction == Direction::LeftToRight || _direction == Direction::RightToLeft) ? 0 : 1;
    if (RectTransform* fill = _fillRect.get()) {
        Vector2 lo(0.f);
        Vector2 hi(1.f);
        if (reversed) {
            // The fill grows from the end where the value starts: at t = 0.25 it spans anchors 0
            // to 0.25, or 0.75 to 1 when reversed.
            lo[axis] = 1.f - t;
        } else {
            hi[axis] = t;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handleRect.get()) {
        Vector2 lo(0.f);
        Vector2 hi(1.f);
        // Equal anchors pin the handle to one point along the axis, while 0 to 1 on the other axis
        // stretches it across its parent.
        lo[axis] = hi[axis] = reversed ? 1.f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The value runs across the area the fill (or handle) moves in.
    RectTransform* area = nullptr;
    for (RectTransform* r : {_fillRect.get(), _handleRect.get()}) {
        // The parent is used because the anchors set in UpdateVisuals are fractions of its
        // rectangle. A part without a usable parent is passed over.
        if (r && r->transform()->parent()) {
            area = RectTransform::Of(r->transform()->parent()->gameObject());
            if (area) {
                break;
            }
        }
    }
    if (!area) {
        area = RectTransform::Of(gameObject());
    }
    Vector2 local;
    if (!area || !area->ScreenPointToLocal(data.position, local)) {
        return;
    }
    const Rect r = area->rect();
    const bool horizontal = _direction == Direction::LeftToRight || _direction == Direction::RightToLeft;
    const float size = horizontal ? r.width : r.height;
    if (size <= 0.f) {
        return;
    }
    // Local coordinates start at the pivot, so the edge is subtracted: with a width of 200 and
    // xMin of -100, a local x of -50 gives 0.25, or 0.75 after the flip for RightToLeft.
    float t = horizontal ? (local.x - r.xMin()) / size : (local.y - r.yMin()) / size;
    if (_direction == Direction::RightToLeft || _direction == Direction::TopToBottom) {
        t = 1.f - t;
    }
    // A pointer dragged beyond the area holds the value at that end.
    SetNormalizedValue(Mathf::Clamp01(t));
}

void Slider::OnEnable() {
    // Fields fills the members without going through Set, so the anchors are matched to the value
    // here.
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    _pressed = true;
    // The value jumps to the pressed point without waiting for a drag.
    SetFromPointer(data);
}

void Slider::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    // Lets small movements adjust the value from the start of the drag.
    data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
    // Checked on each event, so a slider disabled in mid-drag stops following the pointer.
    if (IsInteractable()) {
        SetFromPointer(data);
    }
}

} // namespace meadow
