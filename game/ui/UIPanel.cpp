/*
 * Switches a panel's canvas and raycaster together, so what is seen and what takes presses change
 * in step. Init must run first, because it looks both up.
 */
#include "game/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace meadow {

void UIPanel::Init(UIController* ui, AnimalsController* animalsController, SaveData* save,
                   UpgradeBlockerStatus* upgradeBlockerStatus) {
    _ui = ui;
    _animalsController = animalsController;
    _save = save;
    _upgradeBlockerStatus = upgradeBlockerStatus;
    _canvas = GetComponent<Canvas>();
    _raycaster = GetComponent<GraphicRaycaster>();
    // Called last, so an override can already use the stored collaborators.
    PersonalInit();
}

void UIPanel::Enable() {
    if (_canvas) {
        _canvas->SetEnabled(true);
    }
    if (_raycaster) {
        _raycaster->SetEnabled(true);
    }
}

void UIPanel::Disable() {
    if (_canvas) {
        _canvas->SetEnabled(false);
    }
    if (_raycaster) {
        _raycaster->SetEnabled(false);
    }
}

// Without a canvas a panel counts as hidden, even after Enable().
bool UIPanel::Enabled() const {
    return _canvas && _canvas->enabled();
}

} // namespace meadow
