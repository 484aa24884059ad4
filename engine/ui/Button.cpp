#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(Button);

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        _pressed = true;
    }
}

void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        OnClick.Invoke();
    }
}

} // namespace meadow
