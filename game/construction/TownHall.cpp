#include "game/construction/TownHall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/construction/TriggerEntering.h"
#include "game/ui/UIController.h"

namespace meadow {

MEADOW_COMPONENT(TownHall);

void TownHall::Fields(FieldVisitor& f) {
    f("_trigger", _trigger);
    f("_triggerActivationDelay", _triggerActivationDelay, Range(0.0, 60.0));
}

void TownHall::PersonalInit() {
    if (!_trigger) {
        return;
    }
    // A second init (built, then handed the controller again) must not open the panel twice.
    _trigger->OnPlayerEntered.Remove(this, &TownHall::OnPlayerEntered);
    _trigger->OnPlayerEntered.Add(this, &TownHall::OnPlayerEntered);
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
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Upgrades);
    }
}

} // namespace meadow
