/*
 * Indexes a list of upgrade definitions by type. Init fills the map and has each definition
 * compute its value and price.
 */
#include "game/upgrades/UpgradeDataContainer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/upgrades/UpgradeData.h"

namespace meadow {

MEADOW_DATA_ASSET(UpgradeDataContainer);

void UpgradeDataContainer::Fields(FieldVisitor& f) {
    f("_upgradeDatas", _upgradeDatas);
}

void UpgradeDataContainer::Init() {
    // The filled optional marks Init as done, so a later call neither rebuilds the map nor
    // recomputes the values.
    if (UpgradeTypeMap) {
        return;
    }
    UpgradeTypeMap.emplace();
    // If two definitions share a type, the later one is found by GetDataByType.
    for (UpgradeData* data : _upgradeDatas) {
        if (!data) {
            Log::Error("UpgradeDataContainer " + name() + ": empty entry in _upgradeDatas");
            continue;
        }
        (*UpgradeTypeMap)[data->Type] = data;
        data->CalculateCurentValues();
    }
}

UpgradeData* UpgradeDataContainer::GetDataByType(UpgradeTypes type) const {
    if (!UpgradeTypeMap) {
        return nullptr;
    }
    auto it = UpgradeTypeMap->find(type);
    return it == UpgradeTypeMap->end() ? nullptr : it->second;
}

} // namespace meadow
