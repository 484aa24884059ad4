#include "game/ui/CheatsPanel.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(CheatsPanel);

} // namespace meadow
