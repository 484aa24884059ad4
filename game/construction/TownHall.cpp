#include "game/construction/TownHall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/construction/TriggerEntering.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeUIController.h"

namespace meadow {

MEADOW_COMPONENT(TownHall);

void TownHall::Fields(FieldVisitor& f) {
    f("_trigger", _trigger);
    f("_triggerActivationDelay", _triggerActivationDelay, Range(0.0, 60.0));
    f("_upgradeTab", _upgradeTab);
}

void TownHall::PersonalInit() {
    if (!_trigger) {
        return;
    }
    // A second init (built, then handed the controller again) must not open the panel twice.
    _trigger->OnPlayerEntered.Remove(this, &TownHall::OnPlayerEntered);
    _trigger->OnPlayerEntered.Add(this, &TownHall::OnPlayerEntered);
    _trigger->OnPlayerExited.Remove(this, &TownHall::OnPlayerExited);
    _trigger->OnPlayerExited.Add(this, &TownHall::OnPlayerExited);
    if (Collider* collider = _trigger->GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
    Invoke([this] { DelayedTriggerActivation(); }, _triggerActivationDelay);
}

void TownHall::DelayedTriggerActivation() {
    if (!_trigger) {
        return;
    }
    if (Collider* collider = _trigger->GetComponent<Collider>()) {
        collider->SetEnabled(true);
    }
}

void TownHall::OnPlayerEntered(PlayerController* /*player*/) {
    // Another panel (the dog's, the tractor's ride) keeps the screen; a panel the player could not
    // close is never opened, since it takes the joystick away.
    if (!_ui || !_ui->IsUIAvailableToPopUp()) {
        return;
    }
    auto* panel = _ui->GetPanel<UpgradeUIController>();
    if (!panel || !panel->HasWayOut()) {
        return;
    }
    _ui->EnablePanel(UIController::UIPanelType::Upgrades);
    panel->SwitchPanel(_upgradeTab);
}

void TownHall::OnPlayerExited(PlayerController* /*player*/) {
    if (_ui && _ui->currentUIPanel() == UIController::UIPanelType::Upgrades) {
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
}

} // namespace meadow
