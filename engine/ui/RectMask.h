#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

// Clips the descendants of its object to its rectangle: they are drawn only inside it and cannot be hit outside
// it (the viewport of a scroll view). The renderer clips with the draw item's clip rectangle.
class RectMask : public Behaviour {};

} // namespace meadow
