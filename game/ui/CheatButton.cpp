/*
 * Hooks into the Button on its own object at Start and, when enough clicks have been counted,
 * looks up the panel controller and switches to the cheats panel.
 */
#include "game/ui/CheatButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/ui/UIController.h"

namespace meadow {

MEADOW_COMPONENT(CheatButton);

void CheatButton::Start() {
    if (Button* button = GetComponent<Button>()) {
        button->OnClick.Add(this, &CheatButton::Pressed);
    }
}

void CheatButton::Pressed() {
    _pressedCounter += 1;
    if (_pressedCounter < PRESSES_TO_OPEN) {
        return;
    }
    // Cleared before the lookup, so counting starts anew even when no controller is found.
    _pressedCounter = 0;
    if (UIController* ui = FindObjectOfType<UIController>()) {
        ui->EnablePanel(UIController::UIPanelType::Cheats);
    }
}

} // namespace meadow
