#pragma once

#include "engine/core/Fields.h"

#include <cstdint>

namespace meadow {

// How a screen-space canvas maps its reference resolution onto the screen.
enum class CanvasScaleMode : uint8_t {
    ConstantPixelSize = 0,  // one canvas unit is `constantScale` pixels whatever the screen
    MatchWidthOrHeight = 1, // blend, in log space, between fitting the width (0) and the height (1)
    Expand = 2,             // the whole reference area stays visible (smaller of the two ratios)
    Shrink = 3,             // the reference area fills the screen (larger of the two ratios)
};

MEADOW_ENUM_NAMES(CanvasScaleMode, "ConstantPixelSize", "MatchWidthOrHeight", "Expand", "Shrink")

} // namespace meadow
