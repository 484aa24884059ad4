#include "game/core/ReviewPanel.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(ReviewPanel);

} // namespace meadow
