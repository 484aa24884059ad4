#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// The island a worker belongs to; chooses the worker-speed upgrade that drives it.
enum class WorkerGroupType : int {
    FirstIsland = 0,
    SecondIsland = 1,
};

MEADOW_ENUM_NAMES(WorkerGroupType, "FirstIsland", "SecondIsland");

} // namespace meadow
