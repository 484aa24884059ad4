#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace meadow {

class AnimalsController;
class IngamePanel;
class UIPanel;
class UpgradeBlockerStatus;

// The panel controller: owns the list of full-screen panels, initialises them, shows one at a time
// and hands out a panel by its class.
class UIController : public Behaviour {
public:
    enum class UIPanelType : int { None = 0, Ingame = 1, Dog = 2, Upgrades = 3, Cheats = 4, Review = 5 };

    struct PanelData {
        UIPanelType Type = UIPanelType::None;
        UIPanel* Panel = nullptr;
        // Whether the joystick stays usable while this panel is shown.
        bool IsUseJoystick = false;

        void Fields(FieldVisitor& f);
    };

    // Initialises every panel in list order, registers it under its run-time class, then shows the
    // in-game panel.
    void Init(AnimalsController* animalsController, UpgradeBlockerStatus* upgradeBlockerStatus);
    // Shows the panel of that type and hides all others.
    void EnablePanel(UIPanelType type);
    // True exactly while the in-game panel is the current one.
    bool IsUIAvailableToPopUp() const { return _currentUIPanel == UIPanelType::Ingame; }
    void ShowSkinPanel(bool value);

    // The panel registered under class T. Asking for a class that is not registered gives null.
    template <class T> T* GetPanel() const {
        auto it = _panelsMap.find(std::type_index(typeid(T)));
        return it == _panelsMap.end() ? nullptr : static_cast<T*>(it->second.Panel);
    }

    UIPanelType currentUIPanel() const { return _currentUIPanel; }
    const std::vector<PanelData>& uiPanels() const { return _uiPanels; }
    // For scenes built in code; a file sets them through Fields.
    void SetPanels(std::vector<PanelData> panels) { _uiPanels = std::move(panels); }
    void SetSkinSwitchPanel(GameObject* panel) { _skinSwitchPanel = panel; }

    void Fields(FieldVisitor& f) override;

private:
    IngamePanel* InGame() const;

    std::vector<PanelData> _uiPanels;
    GameObject* _skinSwitchPanel = nullptr;
    std::unordered_map<std::type_index, PanelData> _panelsMap;
    UIPanelType _currentUIPanel = UIPanelType::None;
};

MEADOW_ENUM_NAMES(UIController::UIPanelType, "None", "Ingame", "Dog", "Upgrades", "Cheats", "Review")

} // namespace meadow
