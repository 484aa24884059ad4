/*
 * Holds the colour and raycast flag that UI graphics share, and asks the registered tint source
 * for its tint on each call instead of caching it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace meadow {

void Graphic::Fields(FieldVisitor& f) {
    f("_color", _color);
    f("_raycastTarget", _raycastTarget);
}

Color Graphic::tint() const {
    const Selectable* s = _tintSource.get();
    // The source must also still name this graphic as its target, so a registration left over
    // after a change of target gives plain white.
    if (s && s->isActiveAndEnabled() && s->targetGraphic() == this) {
        return s->CurrentTint();
    }
    return Colors::white;
}

Color Graphic::tint(bool groupsInteractable) const {
    const Selectable* s = _tintSource.get();
    if (s && s->isActiveAndEnabled() && s->targetGraphic() == this) {
        return s->CurrentTint(&groupsInteractable);
    }
    return Colors::white;
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Graphic::SetTintSource(Selectable* source) {
    _tintSource = Ref<Selectable>(source);
}

} // namespace meadow
