#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// The kind of a resource item; Money is a coin.
enum class ResourceType : int {
    Money = 0,
    GreenGrass = 1,
    Milk = 2,
    MilkShake = 3,
    Rye = 4,
    Eggs = 5,
    Corn = 6,
    Rice = 7,
    Cake = 8,
};

MEADOW_ENUM_NAMES(ResourceType, "Money", "GreenGrass", "Milk", "MilkShake", "Rye", "Eggs", "Corn", "Rice", "Cake");

inline constexpr int RESOURCE_TYPE_COUNT = static_cast<int>(ResourceType::Cake) + 1;

// The value's name; "" for a value outside the enum.
inline const char* ResourceTypeName(ResourceType value) {
    const auto& names = MeadowEnumNames(static_cast<ResourceType*>(nullptr)).names;
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i].c_str() : "";
}

} // namespace meadow
