#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class Canvas;
class RectTransform;
class Selectable;

// Something the UI draws in its RectTransform's rectangle. A raycast target is what presses hit; the press then
// goes to the first handler on its object or above.
class Graphic : public Behaviour {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // Multiplier from a selectable that uses this graphic as its target (normal, pressed, disabled tints);
    // white when there is none or it is disabled.
    Color tint() const;
    // The same, with the canvas groups' interactable state already known (tree walks have it).
    Color tint(bool groupsInteractable) const;
    // Colour to draw with, before canvas-group alpha: color × tint.
    Color tintedColor() const { return _color * tint(); }

    void Fields(FieldVisitor& f) override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Called by Selectable when it takes or releases this graphic.
    void SetTintSource(Selectable* source);

private:
    Color _color = Colors::white;
    bool _raycastTarget = true;
    Ref<Selectable> _tintSource;
};

} // namespace meadow
