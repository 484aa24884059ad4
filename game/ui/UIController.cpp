/*
 * Initialises the panels in a list and switches which one is visible. Init hands each panel its
 * collaborators and registers it in a map by class, and only then calls EnablePanel, since that
 * looks up the in-game panel in the same map to set the joystick for the entry just shown.
 */
#include "game/ui/UIController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/SaveManager.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIPanel.h"

namespace meadow {

MEADOW_COMPONENT(UIController);

void UIController::PanelData::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Panel", Panel);
    f("IsUseJoystick", IsUseJoystick);
}

void UIController::Fields(FieldVisitor& f) {
    f("_uiPanels", _uiPanels);
    f("_skinSwitchPanel", _skinSwitchPanel);
}

void UIController::Init(AnimalsController* animalsController, UpgradeBlockerStatus* upgradeBlockerStatus) {
    for (const PanelData& entry : _uiPanels) {
        if (!entry.Panel) {
            continue;
        }
        entry.Panel->Init(this, animalsController, &SaveManager::GetSaveData(), upgradeBlockerStatus);
        // typeid on the dereferenced pointer gives the object's most derived class, so GetPanel
        // finds a panel by its exact class and not by a base.
        _panelsMap[std::type_index(typeid(*entry.Panel))] = entry;
    }
    EnablePanel(UIPanelType::Ingame);
}

IngamePanel* UIController::InGame() const {
    return GetPanel<IngamePanel>();
}

void UIController::EnablePanel(UIPanelType type) {
    for (const PanelData& entry : _uiPanels) {
        if (!entry.Panel) {
            continue;
        }
        if (entry.Type == type) {
            // A panel already shown keeps the joystick as it is.
            if (!entry.Panel->Enabled()) {
                entry.Panel->Enable();
                if (IngamePanel* ingame = InGame()) {
                    ingame->SetActiveJoystick(entry.IsUseJoystick);
                }
            }
        } else if (entry.Panel->Enabled()) {
            entry.Panel->Disable();
        }
    }
    // Recorded even when no entry has this type; the loop has then hidden every listed panel.
    _currentUIPanel = type;
}

void UIController::ShowSkinPanel(bool value) {
    if (_skinSwitchPanel) {
        _skinSwitchPanel->SetActive(value);
    }
}

} // namespace meadow
