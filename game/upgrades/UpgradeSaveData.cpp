/*
 * Holds upgrade levels in memory and moves them to and from Prefs, one integer key per type. Save
 * writes the whole list as one transaction, while Load rebuilds it in enum order and repairs
 * stored values that can't be used. Both build their keys with KeyFor, so a scene's levels return
 * only under the identifier they were saved with.
 */
#include "game/upgrades/UpgradeSaveData.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/StoredValue.h"

#include <climits>

namespace meadow {

UpgradeSaveData::UpgradeSaveData() : _upgrades(UPGRADE_TYPE_COUNT, 0) {}

void UpgradeSaveData::Upgrade(UpgradeTypes type) {
    auto i = static_cast<size_t>(type);
    // A negative type casts to a huge size_t and fails the bound check too. The INT_MAX test keeps
    // the increment from overflowing.
    if (i < _upgrades.size() && _upgrades[i] < INT_MAX) {
        ++_upgrades[i];
    }
}

int UpgradeSaveData::GetUpgradeValueByType(UpgradeTypes type) const {
    auto i = static_cast<size_t>(type);
    return i < _upgrades.size() ? _upgrades[i] : 0;
}

bool UpgradeSaveData::Save(std::string sceneIdentifier) const {
    Prefs::Transaction group;
    for (int i = 0; i < UPGRADE_TYPE_COUNT; ++i) {
        Prefs::SetInt(KeyFor(sceneIdentifier, static_cast<UpgradeTypes>(i)),
                      GetUpgradeValueByType(static_cast<UpgradeTypes>(i)));
    }
    return group.Commit();
}

void UpgradeSaveData::Load(std::string sceneIdentifier) {
    // The loop appends, so without this a second Load would leave the old levels at the front,
    // where the type indexes point.
    _upgrades.clear();
    for (int i = 0; i < UPGRADE_TYPE_COUNT; ++i) {
        const std::string key = KeyFor(sceneIdentifier, static_cast<UpgradeTypes>(i));
        std::optional<int> level = StoredValue::ReadInt(key, "UpgradeSaveData");
        if (level && *level < 0) {
            Log::Warning("UpgradeSaveData: " + key + " is " + std::to_string(*level) + ", below level 0");
            level.reset();
        }
        // An absent key also gives no level, but passes silently and writes nothing.
        if (!level && StoredValue::Exists(key)) {
            // Renewed at once: a broken level must not be read again after the next start.
            Log::Warning("UpgradeSaveData: " + key + " starts anew at level 0");
            Prefs::SetInt(key, 0);
        }
        _upgrades.push_back(level.value_or(0));
    }
}

std::string UpgradeSaveData::KeyFor(const std::string& sceneIdentifier, UpgradeTypes type) {
    return sceneIdentifier + SettingsKeysContainer::SAVE_UPGRADES_DATA + std::to_string(static_cast<int>(type));
}

} // namespace meadow
