/*
 * Drives the look and the buy press of one upgrade cell. SetActiveButtonAvailability sets the flag
 * that gates buying and passes the same value on to the button's sprite, tint and animator. A
 * press checks that flag, runs the callback and then animates the value text. Awake has to run
 * before these, as it supplies the animator hash and the text's resting scale.
 */
#include "game/upgrades/UpgradePanelCell.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace meadow {

MEADOW_COMPONENT(UpgradePanelCell);

void UpgradePanelCell::Fields(FieldVisitor& f) {
    f("Icon", Icon);
    f("Blocker", Blocker);
    f("ButtonIcon", ButtonIcon);
    f("ActiveButtonSprite", ActiveButtonSprite);
    f("InactiveButtonSprite", InactiveButtonSprite);
    f("ActiveButtonColor", ActiveButtonColor);
    f("InactiveButtonColor", InactiveButtonColor);
    f("BuyButton", BuyButton);
    f("NameText", NameText);
    f("PriceText", PriceText);
    f("CurrentValueText", CurrentValueText);
    f("UpgradeValueText", UpgradeValueText);
    f("_animator", _animator);
}

void UpgradePanelCell::Awake() {
    ACTIVATION_HASH = Animator::StringToHash(ACTIVATION_PARAMETER);
    if (CurrentValueText) {
        // Taken before any punch, so it is the true resting size that each animation returns to.
        _defaultValueTextScale = CurrentValueText->transform()->localScale();
    }
}

void UpgradePanelCell::SetActiveButtonAvailability(bool value) {
    _isBuyButtonAvailable = value;
    SetActiveBuyIcon(value);
}

// Changes the look alone: a press still obeys the flag from the last SetActiveButtonAvailability
// call.
void UpgradePanelCell::SetActiveBuyIcon(bool value) {
    if (ButtonIcon) {
        ButtonIcon->SetSprite(value ? ActiveButtonSprite : InactiveButtonSprite);
        ButtonIcon->SetColor(value ? ActiveButtonColor : InactiveButtonColor);
    }
    if (_animator) {
        _animator->SetBool(ACTIVATION_HASH, value);
    }
}

void UpgradePanelCell::SetActiveCurtain(bool value) {
    if (Blocker) {
        Blocker->gameObject()->SetActive(value);
    }
}

bool UpgradePanelCell::isCurtainShown() const {
    return Blocker && Blocker->gameObject()->activeSelf();
}

void UpgradePanelCell::SignBuyButtonPressedCallback(std::function<void()> callback) {
    if (!BuyButton) {
        return;
    }
    BuyButton->OnClick.Add(this, [this, callback = std::move(callback)] { BuyButtonPressed(callback); });
}

void UpgradePanelCell::BuyButtonPressed(const std::function<void()>& callback) {
    if (!_isBuyButtonAvailable) {
        return;
    }
    if (callback) {
        callback();
    }
    PlayBuyAnimations();
}

void UpgradePanelCell::PlayBuyAnimations() {
    if (!CurrentValueText) {
        return;
    }
    Transform* t = CurrentValueText->transform();
    // Stops a tween still running from an earlier press, which would otherwise write the same
    // scale as the new one.
    Tweens::Kill(t);
    // Starts from the stored scale and not the current one, so quick presses do not add up: a
    // resting scale of 1 jumps to 1.5 each time, not to 2.25 on the second press.
    t->SetLocalScale(_defaultValueTextScale * BUY_PUNCH);
    Tweens::DoScale(t, _defaultValueTextScale, BUY_PUNCH_DURATION);
}

} // namespace meadow
