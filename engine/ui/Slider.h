#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace meadow {

class RectTransform;

// A value between min and max, shown by a fill rectangle (anchored from the start edge to the value) and an
// optional handle; pressing or dragging sets the value from the pointer while interactable.
class Slider : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    enum class Direction : uint8_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Raised with the new value when it changes, except through SetValueWithoutNotify.
    Event<float> OnValueChanged;

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    Direction direction() const { return _direction; }
    void SetDirection(Direction d);

    float value() const { return _value; }
    // Clamped to the range and rounded when whole numbers are asked for.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 across the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    RectTransform* fillRect() const { return _fillRect.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return _handleRect.get(); }
    void SetHandleRect(RectTransform* r);

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float _minValue = 0.f;
    float _maxValue = 1.f;
    float _value = 0.f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

MEADOW_ENUM_NAMES(Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

} // namespace meadow
