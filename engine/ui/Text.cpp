#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace meadow {

MEADOW_COMPONENT(Text);

void Text::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("_text", _text);
    f("_fontSize", _fontSize);
    f("_alignment", _alignment);
    f("_bold", _bold);
    f("_outline", _outline);
    f("_outlineColor", _outlineColor);
    f("_outlineWidth", _outlineWidth);
}

// Dark grey reads on the light panels of the game; labels over the 3D view set their own colour.
Text::Text() {
    SetColor(Color(0.2f, 0.2f, 0.2f, 1.f));
}

} // namespace meadow
