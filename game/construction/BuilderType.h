#pragma once

#include <array>

namespace meadow {

// A construction that can be bought; the integer is stored in the builders record.
enum class BuilderType : int {
    Field = 0,
    BarnCow_1 = 1,
    BarnCow_2 = 2,
    BarnCow_3 = 3,
    Bridge = 4,
    GrassWorker = 5,
    MilkWorker = 6,
    BarnChicken_1 = 7,
    BarnChicken_2 = 8,
    BarnChicken_3 = 9,
    TownHall = 10,
    RyeWorker = 11,
    EggsWorker = 12,
    Bridge_2 = 13,
    TownHall_2 = 14,
    FieldRye = 15,
};

inline constexpr std::array<const char*, 16> BUILDER_TYPE_NAMES{
    "Field",      "BarnCow_1",     "BarnCow_2",     "BarnCow_3",     "Bridge",   "GrassWorker",
    "MilkWorker", "BarnChicken_1", "BarnChicken_2", "BarnChicken_3", "TownHall", "RyeWorker",
    "EggsWorker", "Bridge_2",      "TownHall_2",    "FieldRye",
};

inline constexpr int BUILDER_TYPE_COUNT = static_cast<int>(BUILDER_TYPE_NAMES.size());

// The value's name; "" for a value outside the enum.
inline const char* BuilderTypeName(BuilderType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < BUILDER_TYPE_COUNT ? BUILDER_TYPE_NAMES[i] : "";
}

} // namespace meadow
