#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// A companion that can be bought.
enum class AnimalType : int {
    Dog = 0,
};

MEADOW_ENUM_NAMES(AnimalType, "Dog");

} // namespace meadow
