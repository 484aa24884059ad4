#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "game/upgrades/UpgradeCellFactory.h"

#include <vector>

namespace meadow {

class UpgradeDataContainer;
class UpgradePanelCell;

// Creates the upgrade panel's cells once, one per definition in the container's order, each in its
// tab's content node, stacked downward from the top.
class UpgradesPanelCreator : public Behaviour {
public:
    void Init(UpgradeDataContainer* upgradeDataContainer);
    const std::vector<UpgradePanelCell*>& GetUpgradePanelCells() const { return _upgradePanelCells; }

    // For scenes built in code; a file sets them through Fields.
    void SetParts(Template cellTemplate, Transform* playerUpgradesParent, Transform* workerUpgradesParent,
                  float cellSpacing);

    void Fields(FieldVisitor& f) override;

private:
    void CreateUpgradesPanel();
    // Puts the cell below those already in its content node and makes the node tall enough.
    void PlaceCell(UpgradePanelCell* cell);

    Template _upgradeCellTemplate;
    Transform* _playerUpgradesParent = nullptr;
    Transform* _workerUpgradesParetn = nullptr;
    // The distance from one cell's top to the next one's, in canvas units; 0 leaves the cells where
    // the template puts them.
    float _cellSpacing = 0.f;
    std::vector<UpgradePanelCell*> _upgradePanelCells;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    UpgradeCellFactory _upgradeCellFactory;
};

} // namespace meadow
