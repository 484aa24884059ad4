#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// The integer is the index of the level in UpgradeSaveData and the suffix of its settings key.
enum class UpgradeTypes : int {
    PlayerCapacity = 0,
    PlayerSpeed = 1,
    Dogcapacity = 2,
    FirstIslandWorkerCapacity = 3,
    FirstIslandWorkerSpeed = 4,
    SecondIslandWorkerCapacity = 5,
    SecondIslandWorkerSpeed = 6,
};

MEADOW_ENUM_NAMES(UpgradeTypes, "PlayerCapacity", "PlayerSpeed", "Dogcapacity", "FirstIslandWorkerCapacity",
                  "FirstIslandWorkerSpeed", "SecondIslandWorkerCapacity", "SecondIslandWorkerSpeed");

inline constexpr int UPGRADE_TYPE_COUNT = static_cast<int>(UpgradeTypes::SecondIslandWorkerSpeed) + 1;

// The value's name; "" for a value outside the enum.
inline const char* UpgradeTypeName(UpgradeTypes value) {
    const auto& names = MeadowEnumNames(static_cast<UpgradeTypes*>(nullptr)).names;
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i].c_str() : "";
}

} // namespace meadow
