/*
 * Builds upgrade cells from a template. Init stores the parents, definitions and template and has
 * to come first; SpawnCell then looks up the type's definition, picks the parent by its group and
 * fills in the copy's name, icon and type. Value, price and button state are not set here.
 */
#include "game/upgrades/UpgradeCellFactory.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradePanelCell.h"

namespace meadow {

void UpgradeCellFactory::Init(Transform* playerUpgradeCellParent, Transform* workerUpgradeCellParent,
                              UpgradeDataContainer* upgradeDataContainer, Template cellTemplate) {
    _playerUpgradeCellParent = playerUpgradeCellParent;
    _workerUpgradeCellParent = workerUpgradeCellParent;
    _upgradeDataContainer = upgradeDataContainer;
    _cellTemplate = std::move(cellTemplate);
    _upgradeParentsMap[UpgradeGroupType::Player] = playerUpgradeCellParent;
    _upgradeParentsMap[UpgradeGroupType::Worker] = workerUpgradeCellParent;
}

UpgradePanelCell* UpgradeCellFactory::SpawnCell(UpgradeTypes type) {
    UpgradeData* data = _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(type) : nullptr;
    // Checked before Instantiate, so a type without a definition leaves no object behind.
    if (!data || !_cellTemplate) {
        return nullptr;
    }
    GameObject* go = Instantiate(_cellTemplate, _upgradeParentsMap[data->GroupType]);
    auto* cell = go->GetComponent<UpgradePanelCell>();
    if (!cell) {
        Log::Error("UpgradeCellFactory: template " + _cellTemplate.name() + " has no UpgradePanelCell");
        // The copy already hangs under the tab's content node, so it is destroyed rather than left
        // there as an entry nobody can fill.
        Destroy(go);
        return nullptr;
    }
    if (cell->NameText) {
        cell->NameText->SetText(data->NameText);
    }
    if (cell->Icon) {
        cell->Icon->SetSprite(data->Icon);
    }
    cell->UpgradeType = type;
    return cell;
}

} // namespace meadow
