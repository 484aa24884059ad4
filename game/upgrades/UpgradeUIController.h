#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

// The upgrade panel (type Upgrades). Shown and hidden by the panel controller; its cells come with the upgrade shop.
class UpgradeUIController : public UIPanel {};

} // namespace meadow
