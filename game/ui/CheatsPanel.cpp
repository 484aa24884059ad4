/*
 * Offers the scene's buttons three actions: credit coins, set the time scale and go back to the
 * game. No state is kept between calls; the panel controller is looked up each time it is needed.
 */
#include "game/ui/CheatsPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/SaveManager.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

#include <cmath>
#include <string>

namespace meadow {

MEADOW_COMPONENT(CheatsPanel);

// The strings are the names the scene file binds to, so their spelling must stay in step with it.
void CheatsPanel::Methods(MethodVisitor& m) {
    m("AddCoins", &CheatsPanel::AddCoins);
    m("SwithcTimescale", &CheatsPanel::SwithcTimescale);
    m("Close", &CheatsPanel::Close);
}

void CheatsPanel::AddCoins(int amount) {
    if (amount <= 0) {
        Log::Warning("CheatsPanel.AddCoins: " + std::to_string(amount) + " coins refused");
        return;
    }
    SaveManager::AddMoney(amount, false);
    UIController* ui = FindObjectOfType<UIController>();
    // The coins are credited even if there is no in-game panel to refresh.
    if (IngamePanel* ingame = ui ? ui->GetPanel<IngamePanel>() : nullptr) {
        ingame->UpdateMoneyText(SaveManager::GetSaveData().Money);
    }
}

void CheatsPanel::SwithcTimescale(float value) {
    // NaN slips through both comparisons, hence the separate finiteness test. The ends, 0 and 100,
    // are accepted.
    if (!std::isfinite(value) || value < 0.f || value > MAX_TIME_SCALE) {
        Log::Warning("CheatsPanel.SwithcTimescale: time scale " + std::to_string(value) + " refused");
        return;
    }
    Time::SetTimeScale(value);
}

void CheatsPanel::Close() {
    if (UIController* ui = FindObjectOfType<UIController>()) {
        ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
}

} // namespace meadow
