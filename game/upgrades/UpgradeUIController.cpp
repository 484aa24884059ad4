#include "game/upgrades/UpgradeUIController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Methods.h"
#include "engine/ui/Button.h"
#include "game/ui/UIController.h"

namespace meadow {

MEADOW_COMPONENT(UpgradeUIController);

void UpgradeUIController::Fields(FieldVisitor& f) {
    f("_closeButton", _closeButton);
}

void UpgradeUIController::Methods(MethodVisitor& m) {
    m("ExitButtonPressed", &UpgradeUIController::ExitButtonPressed);
}

void UpgradeUIController::ExitButtonPressed() {
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
}

} // namespace meadow
