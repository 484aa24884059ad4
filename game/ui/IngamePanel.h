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
// the tutorial task panel, and coins that fly to the money icon and add their value as they land.
class IngamePanel : public UIPanel {
public:
    static constexpr int MAX_COINS = 15;
    static constexpr float SPAWN_INTERVAL = 0.01f;
    static constexpr float BURST_SPEED = 8.f;
    static constexpr float BURST_PAUSE = 0.25f;
    static constexpr float FLIGHT_SPEED = 4.f;

    void PersonalInit() override;

    void UpdateMoneyText(int currentValue);
    // Usable: the joystick takes touches again. Unusable: it hides, reads zero, centres its handle
    // and ignores touches.
    void SetActiveJoystick(bool value);
    // Click handler of an in-game button.
    void OpenUpgradesStore();
    TutorUIPanel* GetTutorPanel() const { return _tutorPanel; }
    // Coins fly from startPoint to the money icon; together they add exactly amount to the money.
    // With credit false they only show money that was credited already.
    void SpawnCoins(int amount, Transform* startPoint, bool credit = true);
    // Money promised by coins that have not landed yet.
    int moneyInFlight() const { return _moneyInFlight; }
    // On a loss of focus the money still in flight is credited and saved at once: quitting while
    // coins fly must not lose them.
    void OnApplicationFocus(bool hasFocus) override;

    Transform* moneyIcon() const { return _moneyIcon; }
    Text* moneyText() const { return _moneyText; }
    GameObject* joyPanel() const { return _joyPanel; }
    // For scenes built in code; a file sets them through Fields.
    void SetParts(Transform* moneyIcon, Text* moneyText, GameObject* joyPanel, const Template& moneyIconTemplate);

    void Fields(FieldVisitor& f) override;

private:
    Routine SpawnCoinsRoutine(int amount, Ref<GameObject> startPoint, int generation);
    void CreateCoin(int value, const Ref<GameObject>& startPoint, int generation);
    Routine MoveCoin(Ref<GameObject> coin, Ref<GameObject> startPoint, Ref<GameObject> endPoint, int value,
                     int generation);
    // A coin credits its value on landing only if no flush happened since it was promised.
    void Land(int value, int generation);

    int _moneyInFlight = 0;
    int _generation = 0; // bumped by every flush; -1 marks coins that credit nothing

    Transform* _moneyIcon = nullptr;
    Text* _moneyText = nullptr;
    GameObject* _joyPanel = nullptr;
    TutorUIPanel* _tutorPanel = nullptr;
    Template _moneyIconTemplate;
};

} // namespace meadow
