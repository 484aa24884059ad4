#pragma once

#include "engine/core/DataAsset.h"
#include "game/upgrades/UpgradeTypes.h"

#include <map>
#include <optional>
#include <vector>

namespace meadow {

class UpgradeData;

// The upgrade definitions, in the order of the upgrade panel's cells; one per type.
class UpgradeDataContainer : public DataAsset {
public:
    void Fields(FieldVisitor& f) override;

    // Builds the type map and computes every definition's values, once for the asset's life: the
    // levels must be loaded before the first call.
    void Init();
    bool IsInitialised() const { return UpgradeTypeMap.has_value(); }

    // Null before Init or for a type without a definition.
    UpgradeData* GetDataByType(UpgradeTypes type) const;
    const std::vector<UpgradeData*>& GetUpgradeDatas() const { return _upgradeDatas; }
    int GetDataAmount() const { return static_cast<int>(_upgradeDatas.size()); }

    // Absent until Init.
    std::optional<std::map<UpgradeTypes, UpgradeData*>> UpgradeTypeMap;

    // Editor-set; exposed for scenes built in code.
    std::vector<UpgradeData*> _upgradeDatas;
};

} // namespace meadow
