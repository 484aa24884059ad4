#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// The tab of the upgrade panel in which an upgrade is offered.
enum class UpgradeGroupType : int {
    Player = 0,
    Worker = 1,
};

MEADOW_ENUM_NAMES(UpgradeGroupType, "Player", "Worker");

} // namespace meadow
