/*
 * Stores an image's sprite and fill settings, and works out which part of its rectangle a linear
 * fill leaves visible.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(Image);

void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("_sprite", _sprite);
    f("_type", _type);
    f("_fillMethod", _fillMethod);
    f("_fillOrigin", _fillOrigin);
    f("_fillAmount", _fillAmount);
    f("_fillClockwise", _fillClockwise);
    f("_preserveAspect", _preserveAspect);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = Mathf::Clamp01(amount);
}

Rect Image::VisibleFraction() const {
    if (_type != Type::Filled) {
        return {0.f, 0.f, 1.f, 1.f};
    }
    // Clamped here too, because Fields exposes the member without going through SetFillAmount.
    const float f = Mathf::Clamp01(_fillAmount);
    switch (_fillMethod) {
    case FillMethod::Horizontal:
        // At 0.25, origin 1 shows x from 0.75 to 1; any other origin shows 0 to 0.25.
        return _fillOrigin == 1 ? Rect{1.f - f, 0.f, f, 1.f} : Rect{0.f, 0.f, f, 1.f};
    case FillMethod::Vertical:
        return _fillOrigin == 1 ? Rect{0.f, 1.f - f, 1.f, f} : Rect{0.f, 0.f, 1.f, f};
    case FillMethod::Radial360:
        break;
    }
    return {0.f, 0.f, 1.f, 1.f};
}

} // namespace meadow
