#include "engine/ui/Text.h"

namespace meadow {

// Dark grey reads on the light panels of the game; labels over the 3D view set their own colour.
Text::Text() {
    SetColor(Color(0.2f, 0.2f, 0.2f, 1.f));
}

} // namespace meadow
