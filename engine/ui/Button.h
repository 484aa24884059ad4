#pragma once

#include "engine/core/Event.h"
#include "engine/ui/ButtonListener.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace meadow {

// A press-and-release target. A click, only while the button is interactable, calls first the
// listeners set in the file ("onClick", in file order), then the OnClick handlers in the order
// they were added: the file's list is wired before any code runs, so this is the order of wiring.
class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    Event<> OnClick;

    const std::vector<ButtonListener>& listeners() const { return _listeners; }
    // For scenes built in code; a file sets them through Fields.
    void SetListeners(std::vector<ButtonListener> listeners) { _listeners = std::move(listeners); }

    void Fields(FieldVisitor& f) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    std::vector<ButtonListener> _listeners;
};

} // namespace meadow
