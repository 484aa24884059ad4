#include "game/upgrades/UpgradeUIController.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(UpgradeUIController);

} // namespace meadow
