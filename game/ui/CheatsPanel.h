#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

// The testing aid's panel (type Cheats of the panel controller); its buttons are bound in the scene.
class CheatsPanel : public UIPanel {};

} // namespace meadow
