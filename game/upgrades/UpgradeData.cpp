#include "game/upgrades/UpgradeData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "game/core/SaveManager.h"

#include <climits>
#include <cmath>

namespace meadow {

MEADOW_DATA_ASSET(UpgradeData);

namespace {
int Clamp32(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}
} // namespace

void UpgradeData::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("GroupType", GroupType);
    f("Icon", Icon);
    f("NameText", NameText);
    f("DefaultValue", DefaultValue, Range(0.0, 100000.0));
    f("ValueUpgradeStep", ValueUpgradeStep, Range(0.0, 10000.0));
    f("DefaultPrice", DefaultPrice, Range(0, 1000000));
    f("PriceUpgradeStep", PriceUpgradeStep, Range(1.0, 10.0));
    f("MaxLevel", MaxLevel, Range(0, 1000));
}

void UpgradeData::CalculateCurentValues() {
    int level = SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(Type);
    // A stored level beyond the last one (a damaged save) buys no more than the last level.
    if (MaxLevel > 0 && level > MaxLevel) {
        level = MaxLevel;
    }
    CurrentValue = ValueAtLevel(DefaultValue, ValueUpgradeStep, level);
    CurrentPrice = PriceAtLevel(DefaultPrice, PriceUpgradeStep, level);
}

bool UpgradeData::IsMaxLevel() const {
    return MaxLevel > 0 && SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(Type) >= MaxLevel;
}

int UpgradeData::ValueAtLevel(int defaultValue, int valueUpgradeStep, int level) {
    return Clamp32(static_cast<double>(defaultValue) + static_cast<double>(level) * valueUpgradeStep);
}

int UpgradeData::PriceAtLevel(int defaultPrice, float priceUpgradeStep, int level) {
    int p = defaultPrice;
    for (int i = 0; i < level; ++i) {
        // The product is formed in float, as the rule says; only the range check is wider.
        float product = priceUpgradeStep * static_cast<float>(p);
        int next = Clamp32(std::trunc(static_cast<double>(product)));
        if (next == p) {
            break; // a step of 1, a price of 0 or a saturated price: nothing changes any more
        }
        p = next;
    }
    if (p % 10 != 0) {
        // Division in double is exact for every 32-bit p, where float would drop digits above 2^24.
        double rounded = std::trunc(static_cast<double>(p) / 10.0) * 10.0 + 10.0;
        p = Clamp32(rounded);
    }
    return p;
}

} // namespace meadow
