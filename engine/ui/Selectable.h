#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class Graphic;

// Base of the widgets a pointer operates (Button, Slider). It tints its target graphic by state. It is
// interactable when its own flag is set and every canvas group above allows interaction; a non-interactable
// selectable still takes the presses that land on it, it only ignores them.
class Selectable : public Behaviour {
public:
    static constexpr Color NORMAL_COLOR{1.f, 1.f, 1.f, 1.f};
    static constexpr Color PRESSED_COLOR{0.78f, 0.78f, 0.78f, 1.f};
    static constexpr Color DISABLED_COLOR{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag, enabled and active, and allowed by the canvas groups.
    bool IsInteractable() const;

    // Defaults to the first graphic on the same object (picked when first needed, at the latest by Start).
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    const Color& normalColor() const { return _normalColor; }
    void SetNormalColor(const Color& c) { _normalColor = c; }
    const Color& pressedColor() const { return _pressedColor; }
    void SetPressedColor(const Color& c) { _pressedColor = c; }
    const Color& disabledColor() const { return _disabledColor; }
    void SetDisabledColor(const Color& c) { _disabledColor = c; }

    // Tint for the current state: disabled, else pressed, else normal. The canvas groups are looked up unless
    // their interactable state is given.
    Color CurrentTint(const bool* groupsInteractable = nullptr) const;
    bool isPressed() const { return _pressed; }

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool _pressed = false;

private:
    bool _interactable = true;
    Color _normalColor = NORMAL_COLOR;
    Color _pressedColor = PRESSED_COLOR;
    Color _disabledColor = DISABLED_COLOR;
    mutable Ref<Graphic> _targetGraphic;
    mutable bool _targetBound = false;
};

} // namespace meadow
