#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

// The review prompt panel (type Review). Shown and hidden by the panel controller; its buttons come with the review
// prompt.
class ReviewPanel : public UIPanel {};

} // namespace meadow
