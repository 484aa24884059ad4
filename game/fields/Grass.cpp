/*
 * Registers Grass, a component with no state or behaviour of its own.
 */
#include "game/fields/Grass.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(Grass);

} // namespace meadow
