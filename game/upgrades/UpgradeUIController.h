#pragma once

#include "engine/anim/Tween.h"
#include "engine/math/Math.h"
#include "game/ui/UIPanel.h"
#include "game/upgrades/UpgradeGroupType.h"

#include <vector>

namespace meadow {

class Button;
class GameObject;
class Text;
class Transform;
class UpgradeData;
class UpgradeDataContainer;
class UpgradePanelCell;
class UpgradeUpdater;
class UpgradesPanelCreator;

// The upgrade panel (type Upgrades): one tab per group, each a scrolling list of cells. A press on
// an affordable cell spends the price and raises the level, both in one commit.
class UpgradeUIController : public UIPanel {
public:
    // One tab: its page, the page's scrolling content and the button that selects it.
    struct ScrollViewMap {
        UpgradeGroupType Type = UpgradeGroupType::Player;
        GameObject* Panel = nullptr;
        Transform* Content = nullptr;
        Button* SwitchButton = nullptr;
        Tween ButtonHeightTween;
        Tween ButtonColorTween;

        void Fields(FieldVisitor& f);
    };

    static constexpr float UNSELECTED_BUTTON_HEIGHT = 0.85f;
    static constexpr float SWITCH_DURATION = 0.3f;
    // A selected tab's content starts this share of the screen height low and its scroll view
    // springs it back into place.
    static constexpr float CONTENT_DROP = 0.1f;
    // The price text of an upgrade at its top level, which is not for sale.
    static constexpr const char* MAX_LEVEL_TEXT = "MAX";

    void Init(UpgradesPanelCreator* upgradesPanelCreator, UpgradeDataContainer* upgradeDataContainer,
              UpgradeUpdater* upgradesUpdater);
    // Opens on the player tab with fresh figures.
    void Enable() override;
    void SwitchPanel(UpgradeGroupType groupType);
    void UpdatePanelsValue();
    // Back to the in-game panel: the close button's listener.
    void ExitButtonPressed();
    // The switch buttons' listeners.
    void ShowPlayerTab() { SwitchPanel(UpgradeGroupType::Player); }
    void ShowWorkerTab() { SwitchPanel(UpgradeGroupType::Worker); }
    // Spends the price and raises the level, when the money covers it and the level is not the top.
    void TryUpgrade(UpgradeData* data);

    // Whether a player who sees the panel can leave it: a panel without its close button must not
    // be opened, since the joystick is off while it is shown.
    bool HasWayOut() const { return _closeButton != nullptr; }
    const std::vector<UpgradePanelCell*>& GetUpgradePanelCells() const { return _upgradePanelCells; }
    UpgradeGroupType currentGroupType() const { return _currentGroupType; }
    const std::vector<ScrollViewMap>& scrolls() const { return _scrolls; }
    Text* moneyText() const { return _moneyText; }

    // For scenes built in code; a file sets them through Fields.
    void SetCloseButton(Button* closeButton) { _closeButton = closeButton; }
    void SetParts(std::vector<ScrollViewMap> scrolls, Text* moneyText) {
        _scrolls = std::move(scrolls);
        _moneyText = moneyText;
    }
    Button* closeButton() const { return _closeButton; }

    void Fields(FieldVisitor& f) override;
    void Methods(MethodVisitor& m) override;

private:
    void SetSwithcButtonVisual(size_t id, bool isActivate);

    std::vector<ScrollViewMap> _scrolls;
    Button* _closeButton = nullptr;
    Text* _moneyText = nullptr;
    Color _buttonDeactivateColor{0.75f, 0.75f, 0.75f, 1.f};
    std::vector<UpgradePanelCell*> _upgradePanelCells;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    UpgradeUpdater* _upgradeUpdater = nullptr;
    float _defautlButtonHeight = 0.f;
    UpgradeGroupType _currentGroupType = UpgradeGroupType::Player;
};

} // namespace meadow
