/*
 * Registers the mask component, which adds no members to Behaviour.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(RectMask);

} // namespace meadow
