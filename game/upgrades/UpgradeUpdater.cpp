#include "game/upgrades/UpgradeUpdater.h"

#include "game/core/SaveManager.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"

namespace meadow {

void UpgradeUpdater::Init(UpgradeDataContainer* upgradeDataContainer) {
    _upgradeDataContainer = upgradeDataContainer;
}

void UpgradeUpdater::OnUpgraded(const UpgradeData& data) {
    UpgradeTypes type = data.Type;
    SaveManager::GetUpgradeSaveData().Upgrade(type);
    // The price is spent already: a level left in memory would be lost, and the money with it.
    SaveManager::SaveUpgradePurchase();
    if (_upgradeDataContainer) {
        if (UpgradeData* definition = _upgradeDataContainer->GetDataByType(type)) {
            definition->CalculateCurentValues();
        }
    }
    OnUpgrade.Invoke();
}

} // namespace meadow
