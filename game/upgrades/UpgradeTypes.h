#pragma once

#include <array>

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

inline constexpr std::array<const char*, 7> UPGRADE_TYPE_NAMES{
    "PlayerCapacity",
    "PlayerSpeed",
    "Dogcapacity",
    "FirstIslandWorkerCapacity",
    "FirstIslandWorkerSpeed",
    "SecondIslandWorkerCapacity",
    "SecondIslandWorkerSpeed",
};

inline constexpr int UPGRADE_TYPE_COUNT = static_cast<int>(UPGRADE_TYPE_NAMES.size());

// The type's name; "" for a value outside the enum.
inline const char* UpgradeTypeName(UpgradeTypes type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < UPGRADE_TYPE_COUNT ? UPGRADE_TYPE_NAMES[i] : "";
}

} // namespace meadow
