#include "game/workers/DogPanel.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(DogPanel);

} // namespace meadow
