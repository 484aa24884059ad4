#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// Whose carried stack it is; chooses the upgrade that gives the stack's capacity.
enum class BackpackType : int {
    Player = 0,
    FirstIslandWorker = 1,
    SecondIslandWorker = 2,
};

MEADOW_ENUM_NAMES(BackpackType, "Player", "FirstIslandWorker", "SecondIslandWorker");

} // namespace meadow
