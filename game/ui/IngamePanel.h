#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/ui/UIPanel.h"

namespace meadow {

class Text;
class TutorUIPanel;

// The panel shown during play: the money counter, the host of the floating joystick, the slot of
// the tutorial task panel, and coins that fly to the money icon to show money credited.
class IngamePanel : public UIPanel {
public:
    static constexpr int MAX_COINS = 15;
    static constexpr float SPAWN_INTERVAL = 0.01f;
    static constexpr float BURST_SPEED = 8.f;
    static constexpr float BURST_PAUSE = 0.25f;
    static constexpr float FLIGHT_SPEED = 4.f;

    void PersonalInit() override;

    // Shows currentValue (the money) less what is still in flight.
    void UpdateMoneyText(int currentValue);
    // Usable: the joystick takes touches again. Unusable: it hides, reads zero, centres its handle
    // and ignores touches.
    void SetActiveJoystick(bool value);
    // Click handler of an in-game button.
    void OpenUpgradesStore();
    // Click handler of the sound button: turns sound off or on and keeps the choice.
    void ToggleSound();
    TutorUIPanel* GetTutorPanel() const { return _tutorPanel; }
    // Coins fly from startPoint to the money icon. The money record is right at once: with credit
    // true amount is credited (and written) here, with credit false the caller credited it. The
    // counter leaves out what is still in flight and counts up as the coins land.
    void SpawnCoins(int amount, Transform* startPoint, bool credit = true);
    // Money credited now whose coins fly later, with SpawnHeldBackCoins: the counter leaves it out
    // until they land.
    void HoldBack(int amount);
    void SpawnHeldBackCoins(int amount, Transform* startPoint);
    // Money credited that the counter does not show yet.
    int moneyInFlight() const { return _moneyInFlight; }

    Transform* moneyIcon() const { return _moneyIcon; }
    Text* moneyText() const { return _moneyText; }
    GameObject* joyPanel() const { return _joyPanel; }
    // For scenes built in code; a file sets them through Fields.
    void SetParts(Transform* moneyIcon, Text* moneyText, GameObject* joyPanel, const Template& moneyIconTemplate);

    void Fields(FieldVisitor& f) override;
    void Methods(MethodVisitor& m) override;

private:
    void ShowSoundSetting();

    Routine SpawnCoinsRoutine(int amount, Ref<GameObject> startPoint);
    void CreateCoin(int value, const Ref<GameObject>& startPoint);
    Routine MoveCoin(Ref<GameObject> coin, Ref<GameObject> startPoint, Ref<GameObject> endPoint, int value);
    void Land(int value);

    int _moneyInFlight = 0;

    Transform* _moneyIcon = nullptr;
    Text* _moneyText = nullptr;
    GameObject* _joyPanel = nullptr;
    TutorUIPanel* _tutorPanel = nullptr;
    // The sound button's label; optional.
    Text* _soundText = nullptr;
    Template _moneyIconTemplate;
};

} // namespace meadow
