#pragma once

#include "engine/core/Fields.h"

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

MEADOW_ENUM_NAMES(BuilderType, "Field", "BarnCow_1", "BarnCow_2", "BarnCow_3", "Bridge", "GrassWorker", "MilkWorker",
                  "BarnChicken_1", "BarnChicken_2", "BarnChicken_3", "TownHall", "RyeWorker", "EggsWorker", "Bridge_2",
                  "TownHall_2", "FieldRye");

inline constexpr int BUILDER_TYPE_COUNT = static_cast<int>(BuilderType::FieldRye) + 1;

// The value's name; "" for a value outside the enum.
inline const char* BuilderTypeName(BuilderType value) {
    const auto& names = MeadowEnumNames(static_cast<BuilderType*>(nullptr)).names;
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i].c_str() : "";
}

// What a zone of the type unlocks, in the player's words: the title shown by its pad.
inline const char* BuilderTitle(BuilderType value) {
    switch (value) {
    case BuilderType::Field:
        return "Grass field";
    case BuilderType::BarnCow_1:
    case BuilderType::BarnCow_2:
    case BuilderType::BarnCow_3:
        return "Cow stall";
    case BuilderType::Bridge:
    case BuilderType::Bridge_2:
        return "Bridge";
    case BuilderType::GrassWorker:
        return "Grass helper";
    case BuilderType::MilkWorker:
        return "Milk helper";
    case BuilderType::BarnChicken_1:
    case BuilderType::BarnChicken_2:
    case BuilderType::BarnChicken_3:
        return "Chicken coop";
    case BuilderType::TownHall:
    case BuilderType::TownHall_2:
        return "Town hall";
    case BuilderType::RyeWorker:
        return "Rye helper";
    case BuilderType::EggsWorker:
        return "Egg helper";
    case BuilderType::FieldRye:
        return "Rye field";
    }
    return "";
}

} // namespace meadow
