#pragma once

#include "engine/assets/Template.h"
#include "game/upgrades/UpgradeGroupType.h"
#include "game/upgrades/UpgradeTypes.h"

#include <map>

namespace meadow {

class Transform;
class UpgradeDataContainer;
class UpgradePanelCell;

// Makes one cell of the upgrade panel under the content node of its definition's tab.
class UpgradeCellFactory {
public:
    void Init(Transform* playerUpgradeCellParent, Transform* workerUpgradeCellParent,
              UpgradeDataContainer* upgradeDataContainer, Template cellTemplate);
    // Null when the type has no definition or the template carries no cell.
    UpgradePanelCell* SpawnCell(UpgradeTypes type);

private:
    std::map<UpgradeGroupType, Transform*> _upgradeParentsMap;
    Transform* _playerUpgradeCellParent = nullptr;
    Transform* _workerUpgradeCellParent = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    Template _cellTemplate;
};

} // namespace meadow
