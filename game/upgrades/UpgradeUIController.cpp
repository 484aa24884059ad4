/*
 * Runs the upgrade shop: it switches between the tabs, fills the cells with level, value and
 * price, and carries out purchases. Init takes the cells from the panel creator and hooks each buy
 * button to TryUpgrade. A purchase goes from there through the updater, which stores the new
 * level, and back into UpdatePanelsValue, which redraws the cells from SaveManager and the upgrade
 * definitions. The creator must have built its cells before Init, because the list is copied once.
 */
#include "game/upgrades/UpgradeUIController.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Methods.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Analytics.h"
#include "game/core/SaveManager.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeBlockerStatus.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradePanelCell.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "game/upgrades/UpgradesPanelCreator.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(UpgradeUIController);

// The two tweens are left out: they are running state, created anew by SetSwithcButtonVisual.
void UpgradeUIController::ScrollViewMap::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Panel", Panel);
    f("Content", Content);
    f("SwitchButton", SwitchButton);
}

void UpgradeUIController::Fields(FieldVisitor& f) {
    f("_scrolls", _scrolls);
    f("_closeButton", _closeButton);
    f("_moneyText", _moneyText);
    f("_buttonDeactivateColor", _buttonDeactivateColor);
}

// The scene's listener lists reach these methods by the quoted names, so a renamed string also has
// to change in the scenes that use it.
void UpgradeUIController::Methods(MethodVisitor& m) {
    m("ExitButtonPressed", &UpgradeUIController::ExitButtonPressed);
    m("ShowPlayerTab", &UpgradeUIController::ShowPlayerTab);
    m("ShowWorkerTab", &UpgradeUIController::ShowWorkerTab);
}

void UpgradeUIController::Init(UpgradesPanelCreator* upgradesPanelCreator, UpgradeDataContainer* upgradeDataContainer,
                               UpgradeUpdater* upgradesUpdater) {
    // Set before SwitchPanel below, which ends in UpdatePanelsValue and there reads the container
    // and the cells.
    _upgradeUpdater = upgradesUpdater;
    _upgradeDataContainer = upgradeDataContainer;
    _upgradePanelCells =
        upgradesPanelCreator ? upgradesPanelCreator->GetUpgradePanelCells() : std::vector<UpgradePanelCell*>{};
    // The switch and close buttons call this panel through their listener lists in the scene.
    if (!_scrolls.empty() && _scrolls.front().SwitchButton) {
        // Measured before the first SwitchPanel, whose tweens change this very height. The first
        // tab's button sets the full height for the buttons of all tabs; without one it stays 0.
        if (RectTransform* rect = RectTransform::Of(_scrolls.front().SwitchButton->gameObject())) {
            _defautlButtonHeight = rect->sizeDelta().y;
        }
    }
    _currentGroupType = UpgradeGroupType::Player;
    SwitchPanel(UpgradeGroupType::Player);
    for (UpgradePanelCell* cell : _upgradePanelCells) {
        UpgradeData* data = _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(cell->UpgradeType) : nullptr;
        if (data) {
            // The callback keeps raw pointers to this panel and the definition, so both must live
            // as long as the cell can be pressed. A cell without a definition gets no callback.
            cell->SignBuyButtonPressedCallback([this, data] { TryUpgrade(data); });
        }
    }
}

void UpgradeUIController::Enable() {
    UIPanel::Enable();
    UpdatePanelsValue();
    _currentGroupType = UpgradeGroupType::Player;
    SwitchPanel(UpgradeGroupType::Player);
}

// Shows the page whose Type matches and hides the others. If no entry matches, every page is
// hidden and _currentGroupType keeps its former value.
void UpgradeUIController::SwitchPanel(UpgradeGroupType groupType) {
    for (size_t i = 0; i < _scrolls.size(); ++i) {
        ScrollViewMap& entry = _scrolls[i];
        const bool selected = entry.Type == groupType;
        if (entry.Panel) {
            entry.Panel->SetActive(selected);
        }
        SetSwithcButtonVisual(i, selected);
        if (selected) {
            if (entry.Content) {
                const float drop = static_cast<float>(Input::ScreenHeight()) * CONTENT_DROP;
                // The shift is relative to where the content stands now, against its own up axis:
                // on a screen 1000 high it moves by 100. Selecting the tab that is already open
                // drops it again.
                entry.Content->SetPosition(entry.Content->position() - entry.Content->up() * drop);
            }
            _currentGroupType = groupType;
        }
    }
    UpdatePanelsValue();
}

void UpgradeUIController::SetSwithcButtonVisual(size_t id, bool isActivate) {
    ScrollViewMap& entry = _scrolls[id];
    // Stopped before anything else, so that after quick tab changes an older tween doesn't pull
    // the same button toward its former look.
    entry.ButtonHeightTween.Kill();
    entry.ButtonColorTween.Kill();
    Button* button = entry.SwitchButton;
    if (!button) {
        return;
    }
    if (RectTransform* rect = RectTransform::Of(button->gameObject())) {
        // With a full height of 100, an unselected button shrinks to 85. The target comes from the
        // stored height and not the current one, so repeated switches don't shrink it further.
        const float height = _defautlButtonHeight * (isActivate ? 1.f : UNSELECTED_BUTTON_HEIGHT);
        entry.ButtonHeightTween =
            Tweens::DoVector2([rect] { return rect->sizeDelta(); }, [rect](const Vector2& v) { rect->SetSizeDelta(v); },
                              Vector2{rect->sizeDelta().x, height}, SWITCH_DURATION, rect);
    }
    if (Image* image = button->GetComponent<Image>()) {
        entry.ButtonColorTween =
            Tweens::DoColor([image] { return image->color(); }, [image](const Color& c) { image->SetColor(c); },
                            isActivate ? Colors::white : _buttonDeactivateColor, SWITCH_DURATION, image);
        // The selected tab's button takes no presses.
        image->SetRaycastTarget(!isActivate);
    }
}

// Redraws the money and every cell that has a definition. It changes no saved state, so it can be
// called whenever the money or a level may have changed.
void UpgradeUIController::UpdatePanelsValue() {
    const int money = SaveManager::GetSaveData().Money;
    if (_moneyText) {
        _moneyText->SetText(std::to_string(money));
    }
    const UpgradeSaveData& levels = SaveManager::GetUpgradeSaveData();
    for (UpgradePanelCell* cell : _upgradePanelCells) {
        UpgradeData* data = _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(cell->UpgradeType) : nullptr;
        if (!data) {
            continue;
        }
        const int level = levels.GetUpgradeValueByType(cell->UpgradeType);
        if (cell->CurrentValueText) {
            cell->CurrentValueText->SetText(
                std::to_string(UpgradeData::ValueAtLevel(data->DefaultValue, data->ValueUpgradeStep, level)));
        }
        if (cell->UpgradeValueText) {
            cell->UpgradeValueText->SetText("+" + std::to_string(data->ValueUpgradeStep));
        }
        const bool top = data->IsMaxLevel();
        if (cell->PriceText) {
            cell->PriceText->SetText(top ? MAX_LEVEL_TEXT : std::to_string(data->CurrentPrice));
        }
        // With no blocker status to ask, every cell counts as blocked and stays behind its
        // curtain.
        const bool blocked =
            !_upgradeBlockerStatus || _upgradeBlockerStatus->GetBlockerStatusByUpgradeType(cell->UpgradeType);
        cell->SetActiveCurtain(blocked);
        // A blocked cell keeps the availability it had: false for one blocked from the start.
        if (!blocked) {
            // Money equal to the price is enough: 50 buys an upgrade that costs 50. TryUpgrade
            // applies the same limit.
            cell->SetActiveButtonAvailability(!top && money >= data->CurrentPrice);
        }
    }
}

void UpgradeUIController::ExitButtonPressed() {
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
}

// Also run for presses on a cell that looks unavailable, so the conditions are tested again here
// instead of relying on the button's state.
void UpgradeUIController::TryUpgrade(UpgradeData* data) {
    if (!data || !_upgradeUpdater) {
        return;
    }
    const int price = data->CurrentPrice;
    if (SaveManager::GetSaveData().Money < price || data->IsMaxLevel()) {
        return;
    }
    // Spent in memory only: the updater writes the money with the new level in one commit.
    SaveManager::AddMoney(-price, false);
    // Must follow the spending, since this call commits money and level together. It also
    // recomputes the definition, so the refresh below shows the figures for the next level.
    _upgradeUpdater->OnUpgraded(*data);
    // The in-game panel has its own money text, which UpdatePanelsValue doesn't touch.
    if (IngamePanel* ingame = _ui ? _ui->GetPanel<IngamePanel>() : nullptr) {
        ingame->UpdateMoneyText(SaveManager::GetSaveData().Money);
    }
    UpdatePanelsValue();
    if (Analytics* analytics = Analytics::Instance()) {
        // Read after the purchase, so the event carries the level just reached: buying from level
        // 2 reports 3.
        analytics->BuyingUpgradeEvent(data->Type, SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(data->Type));
    }
}

} // namespace meadow
