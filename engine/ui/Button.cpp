#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace meadow {

MEADOW_COMPONENT(Button);

void Button::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("onClick", _listeners);
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        _pressed = true;
    }
}

void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) {
        return;
    }
    // Over a snapshot, as events are: a listener that changes the list changes the next click.
    const std::vector<ButtonListener> listeners = _listeners;
    for (const ButtonListener& listener : listeners) {
        listener.Invoke();
    }
    OnClick.Invoke();
}

} // namespace meadow
