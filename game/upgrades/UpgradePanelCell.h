#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "game/upgrades/UpgradeTypes.h"

#include <functional>
#include <string>

namespace meadow {

class Animator;
class Button;
class Image;
class Text;

// One upgrade of the upgrade panel: name, icon, value, the step per level, price, the buy button
// whose look says whether the player can afford it, and the curtain over a blocked upgrade.
class UpgradePanelCell : public Behaviour {
public:
    Image* Icon = nullptr;
    Image* Blocker = nullptr;
    Image* ButtonIcon = nullptr;
    std::string ActiveButtonSprite;
    std::string InactiveButtonSprite;
    // The button's tint for affordable and not affordable.
    Color ActiveButtonColor = Colors::white;
    Color InactiveButtonColor = Colors::white;
    Button* BuyButton = nullptr;
    Text* NameText = nullptr;
    Text* PriceText = nullptr;
    Text* CurrentValueText = nullptr;
    Text* UpgradeValueText = nullptr;
    UpgradeTypes UpgradeType = UpgradeTypes::PlayerCapacity;

    static constexpr const char* ACTIVATION_PARAMETER = "IsActivated";
    static constexpr float BUY_PUNCH = 1.5f;
    static constexpr float BUY_PUNCH_DURATION = 0.3f;

    void Awake() override;

    // Whether a press buys, and the button's look with it.
    void SetActiveButtonAvailability(bool value);
    void SetActiveBuyIcon(bool value);
    void SetActiveCurtain(bool value);
    // A press on the buy button calls BuyButtonPressed(callback).
    void SignBuyButtonPressedCallback(std::function<void()> callback);
    // Calls the callback and plays the buy animation, only while the button is available.
    void BuyButtonPressed(const std::function<void()>& callback);
    void PlayBuyAnimations();

    bool isBuyButtonAvailable() const { return _isBuyButtonAvailable; }
    bool isCurtainShown() const;

    void Fields(FieldVisitor& f) override;

private:
    int ACTIVATION_HASH = 0;
    Animator* _animator = nullptr;
    Vector3 _defaultValueTextScale{1.f};
    bool _isBuyButtonAvailable = false;
};

} // namespace meadow
