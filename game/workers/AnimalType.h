#pragma once

namespace meadow {

// A companion that can be bought.
enum class AnimalType : int {
    Dog = 0,
};

} // namespace meadow
