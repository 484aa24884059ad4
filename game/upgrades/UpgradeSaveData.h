#pragma once

#include "game/upgrades/UpgradeTypes.h"

#include <string>
#include <vector>

namespace meadow {

// The upgrade levels, one integer key per type: sceneIdentifier + "SaveUpgradesData" + type value.
class UpgradeSaveData {
public:
    // Indexed by the type's integer value; a new record holds one 0 per type.
    std::vector<int> _upgrades;

    UpgradeSaveData();

    void Upgrade(UpgradeTypes type);
    // 0 for a type the list does not reach.
    int GetUpgradeValueByType(UpgradeTypes type) const;
    bool Save(std::string sceneIdentifier) const;
    // An absent key loads as level 0; a level of another type or below 0 is reported and renewed
    // as 0.
    void Load(std::string sceneIdentifier);

    static std::string KeyFor(const std::string& sceneIdentifier, UpgradeTypes type);
};

} // namespace meadow
