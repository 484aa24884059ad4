/*
 * Runs the bot's shopping as a small state machine, advanced by one Tick a frame with at most one
 * tap in each. Tick first settles the last tap, then counts down _rest and _wait, and only when no
 * wait is left picks a cell through Wanted and taps towards it: open button, tab, buy button or
 * close button. Nothing is remembered about the chosen cell between taps; it is picked afresh each
 * time, so a change in money or prices is taken into account.
 */
#include "app/BotUpgrades.h"

#include "app/Bot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeBlockerStatus.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradePanelCell.h"
#include "game/upgrades/UpgradeUIController.h"

#include <climits>

namespace meadow::app {

namespace {

// The in-game button whose click opens the upgrade panel, found by what it calls.
Button* OpenButton(IngamePanel& ingame) {
    for (Button* button : ingame.gameObject()->GetComponentsInChildren<Button>()) {
        for (const ButtonListener& listener : button->listeners()) {
            if (listener.method == "OpenUpgradesStore") {
                return button;
            }
        }
    }
    return nullptr;
}

} // namespace

BotUpgrades::BotUpgrades(Bot& bot) : _bot(bot) {}

std::string BotUpgrades::Describe(const Purchase& purchase) {
    return std::string("upgrade ") + UpgradeTypeName(purchase.type) + " level " + std::to_string(purchase.level) +
           " bought, money " + std::to_string(purchase.money);
}

void BotUpgrades::Tap(Transform* target) {
    // Without a target or a rectangle nothing is tapped and _wait stays as it was, which lets Tick
    // judge a pending step as failed on its next call.
    if (RectTransform* rect = target ? RectTransform::Of(target->gameObject()) : nullptr) {
        // The joystick is let go before the tap, so that walking input does not run on beneath it.
        _bot.Release();
        _bot.Tap(rect->GetScreenRect().center());
        _wait = TAP_FRAMES;
    }
}

UpgradePanelCell* BotUpgrades::Wanted(UpgradeUIController& panel, long long spare) const {
    // While resting nothing is wanted, which also makes Tick close a panel that is still open.
    if (_rest > 0) {
        return nullptr;
    }
    auto* startup = FindObjectOfType<Startup>();
    UpgradeBlockerStatus* blockers = startup ? startup->upgradeBlockerStatus() : nullptr;
    UpgradeDataContainer* container = startup ? startup->upgradeDataContainer() : nullptr;
    if (!blockers || !container) {
        return nullptr;
    }
    UpgradePanelCell* cheapest = nullptr;
    int cheapestPrice = INT_MAX;
    for (UpgradePanelCell* cell : panel.GetUpgradePanelCells()) {
        const UpgradeData* data = container->GetDataByType(cell->UpgradeType);
        if (!data || blockers->GetBlockerStatusByUpgradeType(cell->UpgradeType) || data->IsMaxLevel()) {
            continue;
        }
        // The strict comparison keeps the first of equal prices: with 100 to spare and prices 120,
        // 80 and 80, the first 80 is taken.
        if (data->CurrentPrice <= spare && data->CurrentPrice < cheapestPrice) {
            cheapest = cell;
            cheapestPrice = data->CurrentPrice;
        }
    }
    return cheapest;
}

bool BotUpgrades::Tick(int reserve) {
    auto* ui = FindObjectOfType<UIController>();
    UpgradeUIController* panel = ui ? ui->GetPanel<UpgradeUIController>() : nullptr;
    IngamePanel* ingame = ui ? ui->GetPanel<IngamePanel>() : nullptr;
    if (!panel || !ingame) {
        return false;
    }
    const bool open = ui->currentUIPanel() == UIController::UIPanelType::Upgrades;
    // Settled ahead of the wait below, so a purchase is reported in the first frame that shows the
    // higher level, not after the full wait.
    if (_pending) {
        const int level = SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(_pendingType);
        if (level > _pendingLevel) {
            _pending = false;
            if (onUpgradeBought) {
                onUpgradeBought(Purchase{_pendingType, level, SaveManager::GetSaveData().Money});
            }
        } else if (_wait == 0) {
            // The tap bought nothing: leave the shop alone for a while rather than tap for ever.
            _pending = false;
            _rest = REST_FRAMES;
        }
    }
    if (_opening && _wait == 0) {
        _opening = false;
        if (!open) {
            _rest = REST_FRAMES;
        }
    }
    if (_rest > 0) {
        --_rest;
    }
    if (_wait > 0) {
        --_wait;
        // Once a close tap has worked and the wait runs out, this gives the joystick back.
        return open || _wait > 0;
    }
    // Widened before subtracting so the difference cannot wrap. With 500 money and a reserve of
    // INT_MAX, spare is -2147483147 and no price from zero up fits.
    const long long spare = static_cast<long long>(SaveManager::GetSaveData().Money) - reserve;
    UpgradePanelCell* wanted = Wanted(*panel, spare);
    if (!open) {
        if (!wanted || !ui->IsUIAvailableToPopUp()) {
            return false;
        }
        Button* button = OpenButton(*ingame);
        if (!button) {
            return false;
        }
        Tap(button->transform());
        _opening = true;
        return true;
    }
    if (!wanted) {
        Tap(panel->closeButton() ? panel->closeButton()->transform() : nullptr);
        return true;
    }
    // A cell belongs to the tab whose content is its parent. If another tab is showing, this tick
    // only switches; buying follows in a later one.
    for (const auto& tab : panel->scrolls()) {
        if (tab.Content == wanted->transform()->parent() && tab.Type != panel->currentGroupType()) {
            Tap(tab.SwitchButton ? tab.SwitchButton->transform() : nullptr);
            return true;
        }
    }
    _pending = true;
    _pendingType = wanted->UpgradeType;
    // Noted before the tap, since a level above this one is the proof that the tap bought
    // something.
    _pendingLevel = SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(wanted->UpgradeType);
    Tap(wanted->BuyButton ? wanted->BuyButton->transform() : nullptr);
    return true;
}

} // namespace meadow::app
