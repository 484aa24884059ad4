#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

class Button;

// The upgrade panel (type Upgrades). Shown and hidden by the panel controller.
class UpgradeUIController : public UIPanel {
public:
    // Back to the in-game panel: the close button's listener.
    void ExitButtonPressed();
    // Whether a player who sees the panel can leave it: a panel without its close button must not
    // be opened, since the joystick is off while it is shown.
    bool HasWayOut() const { return _closeButton != nullptr; }

    void SetCloseButton(Button* closeButton) { _closeButton = closeButton; }
    Button* closeButton() const { return _closeButton; }

    void Fields(FieldVisitor& f) override;
    void Methods(MethodVisitor& m) override;

private:
    Button* _closeButton = nullptr;
};

} // namespace meadow
