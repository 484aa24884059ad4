#pragma once

#include "engine/core/DataAsset.h"
#include "game/upgrades/UpgradeGroupType.h"
#include "game/upgrades/UpgradeTypes.h"

#include <string>

namespace meadow {

// One upgrade's definition; its current value and price follow from the level of its type in the
// live upgrade record.
class UpgradeData : public DataAsset {
public:
    UpgradeTypes Type = UpgradeTypes::PlayerCapacity;
    UpgradeGroupType GroupType = UpgradeGroupType::Player;
    // Sprite name shown in the upgrade's cell.
    std::string Icon;
    std::string NameText;
    int DefaultValue = 0;
    int ValueUpgradeStep = 0;
    int DefaultPrice = 0;
    float PriceUpgradeStep = 1.f;
    // The highest level offered for sale; 0 for no limit.
    int MaxLevel = 0;

    // Computed by CalculateCurentValues; not editor-set.
    int CurrentPrice = 0;
    int CurrentValue = 0;

    void Fields(FieldVisitor& f) override;

    void CalculateCurentValues();
    // Whether the stored level has reached MaxLevel.
    bool IsMaxLevel() const;

    // DefaultValue + level x step, held within the 32-bit range.
    static int ValueAtLevel(int defaultValue, int valueUpgradeStep, int level);
    // level single-precision steps p = step x p, each truncated toward zero, then one rounding up to
    // a multiple of 10. A price that would pass the 32-bit range stays at its largest value.
    static int PriceAtLevel(int defaultPrice, float priceUpgradeStep, int level);
};

} // namespace meadow
