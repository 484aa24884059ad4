/*
 * Keeps the pressed and interactable state of a widget and turns it into a tint colour. The target
 * graphic is bound on first need through SetTargetGraphic, which registers this object as its tint
 * source; CurrentTint then answers from the state at that moment.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace meadow {

void Selectable::SetInteractable(bool v) {
    _interactable = v;
    if (!v) {
        _pressed = false;
    }
}

bool Selectable::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::StateAt(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    // The flag is set only once a graphic is bound, so a failed search is repeated on the next
    // call. An explicit SetTargetGraphic(nullptr) also sets it, which keeps the search from
    // running again.
    if (!_targetBound) {
        if (Graphic* g = _targetGraphic ? _targetGraphic.get() : GetComponent<Graphic>()) {
            const_cast<Selectable*>(this)->SetTargetGraphic(g);
        }
    }
    return _targetGraphic.get();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    Graphic* old = _targetGraphic.get();
    // The previous graphic must stop taking its tint from here.
    if (old && old != g) {
        old->SetTintSource(nullptr);
    }
    _targetGraphic = Ref<Graphic>(g);
    _targetBound = true;
    if (g) {
        g->SetTintSource(this);
    }
}

Color Selectable::CurrentTint(const bool* groupsInteractable) const {
    const bool interactable =
        groupsInteractable ? _interactable && isActiveAndEnabled() && *groupsInteractable : IsInteractable();
    if (!interactable) {
        return _disabledColor;
    }
    return _pressed ? _pressedColor : _normalColor;
}

void Selectable::Fields(FieldVisitor& f) {
    f("_interactable", _interactable);
    f("_targetGraphic", _targetGraphic);
    f("_normalColor", _normalColor);
    f("_pressedColor", _pressedColor);
    f("_disabledColor", _disabledColor);
}

// A graphic named in the file is taken as it is; otherwise the object's own, which code may add after this.
void Selectable::Awake() {
    targetGraphic();
}
void Selectable::Start() {
    targetGraphic();
}

void Selectable::OnDisable() {
    _pressed = false;
}

void Selectable::OnDestroy() {
    // The graphic may outlive this object and must not keep it as its source.
    if (Graphic* g = _targetGraphic.get()) {
        g->SetTintSource(nullptr);
    }
}

} // namespace meadow
