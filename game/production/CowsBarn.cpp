/*
 * Registers the barn component, whose behaviour comes entirely from its base class.
 */
#include "game/production/CowsBarn.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(CowsBarn);

} // namespace meadow
