#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

// The companion offer panel (type Dog). Shown and hidden by the panel controller; its buttons come with the dog.
class DogPanel : public UIPanel {};

} // namespace meadow
