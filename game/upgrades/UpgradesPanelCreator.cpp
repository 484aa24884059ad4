/*
 * Fills the upgrade panel with cells spawned by the cell factory and lays them out by hand. Init
 * passes the parents and the template to the factory, then walks the container's definitions,
 * spawning and placing a cell for each. The resulting list is what the upgrade panel's controller
 * reads, so Init has to run before that controller's.
 */
#include "game/upgrades/UpgradesPanelCreator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradePanelCell.h"
#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(UpgradesPanelCreator);

void UpgradesPanelCreator::Fields(FieldVisitor& f) {
    f("_upgradeCellTemplate", _upgradeCellTemplate);
    f("_playerUpgradesParent", _playerUpgradesParent);
    f("_workerUpgradesParetn", _workerUpgradesParetn);
    f("_cellSpacing", _cellSpacing, Range(0.0, 10000.0));
}

// Call this before Init, which hands these parts to the factory.
void UpgradesPanelCreator::SetParts(Template cellTemplate, Transform* playerUpgradesParent,
                                    Transform* workerUpgradesParent, float cellSpacing) {
    _upgradeCellTemplate = std::move(cellTemplate);
    _playerUpgradesParent = playerUpgradesParent;
    _workerUpgradesParetn = workerUpgradesParent;
    _cellSpacing = cellSpacing;
}

void UpgradesPanelCreator::Init(UpgradeDataContainer* upgradeDataContainer) {
    _upgradeDataContainer = upgradeDataContainer;
    _upgradeCellFactory.Init(_playerUpgradesParent, _workerUpgradesParetn, upgradeDataContainer, _upgradeCellTemplate);
    CreateUpgradesPanel();
}

void UpgradesPanelCreator::CreateUpgradesPanel() {
    // Once per scene: a second Init keeps the cells it made.
    if (!_upgradePanelCells.empty() || !_upgradeDataContainer) {
        return;
    }
    _upgradePanelCells.reserve(_upgradeDataContainer->GetUpgradeDatas().size());
    for (UpgradeData* data : _upgradeDataContainer->GetUpgradeDatas()) {
        if (!data) {
            continue;
        }
        // A type for which the factory returns no cell is skipped, so the list can be shorter than
        // the container's.
        if (UpgradePanelCell* cell = _upgradeCellFactory.SpawnCell(data->Type)) {
            PlaceCell(cell);
            _upgradePanelCells.push_back(cell);
        }
    }
}

void UpgradesPanelCreator::PlaceCell(UpgradePanelCell* cell) {
    // The cell already hangs under its tab's content node here, which is why its own index is the
    // child count minus one. Any other child of that node takes up a row as well.
    Transform* parent = cell->transform()->parent();
    RectTransform* rect = RectTransform::Of(cell->gameObject());
    RectTransform* content = parent ? RectTransform::Of(parent->gameObject()) : nullptr;
    if (_cellSpacing <= 0.f || !rect || !content) {
        return;
    }
    const int index = static_cast<int>(parent->childCount()) - 1;
    Vector2 position = rect->anchoredPosition();
    // With a spacing of 120 the third cell has index 2: it sits at y -240 and the content becomes
    // at least 360 high.
    position.y = -_cellSpacing * static_cast<float>(index);
    rect->SetAnchoredPosition(position);
    Vector2 size = content->sizeDelta();
    // The maximum keeps a content node that was made taller from shrinking.
    size.y = std::max(size.y, _cellSpacing * static_cast<float>(index + 1));
    content->SetSizeDelta(size);
}

} // namespace meadow
