/*
 * Moves the review box between its rest height and a hidden one below. Enable and DeactivatePanel
 * both go through Slide, which raises the touch blocker, replaces any running tween and lowers the
 * blocker on completion. PersonalInit has to run first, since it records the rest position both
 * directions are measured from.
 */
#include "game/core/ReviewPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIController.h"

namespace meadow {

MEADOW_COMPONENT(ReviewPanel);

void ReviewPanel::Fields(FieldVisitor& f) {
    f("_overlayTouchPanel", _overlayTouchPanel);
    f("_panelToMovementAnimate", _panelToMovementAnimate);
    f("_yesButton", _yesButton);
    f("_noButton", _noButton);
}

void ReviewPanel::PersonalInit() {
    if (_panelToMovementAnimate) {
        _defaultPanelToMovePosition = _panelToMovementAnimate->localPosition();
        // A UI box's local x and y follow its anchored position, which layout may not have pushed yet.
        if (const RectTransform* rect = RectTransform::Of(_panelToMovementAnimate->gameObject())) {
            _defaultPanelToMovePosition.x = rect->anchoredPosition().x;
            _defaultPanelToMovePosition.y = rect->anchoredPosition().y;
        }
    }
    for (Button* button : {_yesButton.get(), _noButton.get()}) {
        if (button) {
            button->OnClick.Add(this, &ReviewPanel::DeactivatePanel);
        }
    }
}

void ReviewPanel::AddListenerToYesButton(const Object* owner, std::function<void()> callback) {
    // Without a button or an owner the callback is dropped silently.
    if (Button* yes = _yesButton.get(); yes && owner) {
        yes->OnClick.Add(owner, std::move(callback));
    }
}

bool ReviewPanel::sliding() const {
    // The blocker's active state doubles as the sliding flag, so a panel without a blocker never
    // reports sliding.
    return _overlayTouchPanel && _overlayTouchPanel->activeSelf();
}

float ReviewPanel::HiddenY() const {
    const RectTransform* rect = RectTransform::Of(gameObject());
    const float height = rect ? rect->size().y : 0.f;
    // With a rest y of 0 and a panel height of 1920 this gives -960; without a RectTransform the
    // height counts as 0 and the result is the rest height itself.
    return _defaultPanelToMovePosition.y - 0.5f * height;
}

void ReviewPanel::Enable() {
    UIPanel::Enable();
    // OutBack overshoots the rest height slightly and settles; InBack on the way out first lifts
    // the box a little, then drops it.
    Slide(HiddenY(), _defaultPanelToMovePosition.y, Ease::OutBack, false);
}

void ReviewPanel::DeactivatePanel() {
    Slide(_defaultPanelToMovePosition.y, HiddenY(), Ease::InBack, true);
}

void ReviewPanel::Slide(float from, float to, Ease ease, bool thenIngame) {
    if (_overlayTouchPanel) {
        _overlayTouchPanel->SetActive(true);
    }
    // Two live tweens would both write the box's y, so the old one stops before the new one
    // starts.
    _slide.Kill();
    if (!_panelToMovementAnimate) {
        return;
    }
    Vector3 start = _panelToMovementAnimate->localPosition();
    // Only y is replaced. The box jumps to the start height even if an earlier slide was cut off
    // halfway.
    start.y = from;
    _panelToMovementAnimate->SetLocalPosition(start);
    _slide =
        Tweens::DoLocalMoveY(_panelToMovementAnimate, to, SLIDE_DURATION).SetEase(ease).OnComplete([this, thenIngame] {
            if (_overlayTouchPanel) {
                _overlayTouchPanel->SetActive(false);
            }
            // The panel change waits for the end of the slide, so the box is seen leaving first.
            if (thenIngame && _ui) {
                _ui->EnablePanel(UIController::UIPanelType::Ingame);
            }
        });
}

} // namespace meadow
