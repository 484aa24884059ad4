#include "game/upgrades/UpgradeSaveData.h"

#include "engine/storage/Prefs.h"
#include "game/core/SettingsKeysContainer.h"

#include <climits>

namespace meadow {

UpgradeSaveData::UpgradeSaveData() : _upgrades(UPGRADE_TYPE_COUNT, 0) {}

void UpgradeSaveData::Upgrade(UpgradeTypes type) {
    auto i = static_cast<size_t>(type);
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
    _upgrades.clear();
    for (int i = 0; i < UPGRADE_TYPE_COUNT; ++i) {
        _upgrades.push_back(Prefs::GetInt(KeyFor(sceneIdentifier, static_cast<UpgradeTypes>(i)), 0));
    }
}

std::string UpgradeSaveData::KeyFor(const std::string& sceneIdentifier, UpgradeTypes type) {
    return sceneIdentifier + SettingsKeysContainer::SAVE_UPGRADES_DATA + std::to_string(static_cast<int>(type));
}

} // namespace meadow
