#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/ui/UIPanel.h"

#include <functional>

namespace meadow {

class Button;
class GameObject;
class Transform;

// The review prompt (type Review of the panel controller): a box slides in from below with a yes
// and a no button; either slides it out and returns to the in-game panel. A full-screen touch
// blocker is up while the box slides.
class ReviewPanel : public UIPanel {
public:
    static constexpr float SLIDE_DURATION = 0.3f;

    void Fields(FieldVisitor& f) override;
    void PersonalInit() override;
    void Enable() override;
    void DeactivatePanel();
    // A yes handler that runs after the panel's own; it ends with its owner.
    void AddListenerToYesButton(const Object* owner, std::function<void()> callback);

    Button* yesButton() const { return _yesButton.get(); }
    Button* noButton() const { return _noButton.get(); }
    // The box is sliding in or out (the touch blocker is up).
    bool sliding() const;

private:
    // Half the panel's height below the rest position: off screen.
    float HiddenY() const;
    void Slide(float from, float to, Ease ease, bool thenIngame);

    GameObject* _overlayTouchPanel = nullptr;
    Transform* _panelToMovementAnimate = nullptr;
    Ref<Button> _yesButton;
    Ref<Button> _noButton;
    Vector3 _defaultPanelToMovePosition{0.f};
    Tween _slide;
};

} // namespace meadow
