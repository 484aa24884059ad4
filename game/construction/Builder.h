#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/construction/BuilderType.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class BuilderTrigger;
class PlayerController;
class ResourceChunkFactory;
class Text;
class UIController;

// A purchase zone: a pad with a cost label that draws the player's money in small ticks while he
// stands still on it, flying a coin from him to the pad each tick. Once paid, the pad shrinks
// away, the construction appears with a scale-in, the purchase is saved, the tutorial hears of it
// and OnBuilt tells the barns, the worker controller and the upgrade blockers.
class Builder : public Behaviour, public ITutorEventsExecutor {
public:
    static constexpr float TICK_WAIT = 0.05f;
    static constexpr float TICK_SHARE = 0.05f; // of the full price, at a curve value of 1
    static constexpr float SCALE_DURATION = 0.5f;
    static constexpr float ENTERED_SCALE = 1.2f;
    static constexpr float PUNCH_SPEED = 4.f;
    static constexpr float HIDING_SPEED = 2.f;
    static constexpr float COIN_TURN_ANGLE = 15.f;
    static constexpr int NO_TUTOR_EVENT = -1;

    Event<BuilderType> OnBuilt;

    // The tutorial event that building the type completes, or NO_TUTOR_EVENT.
    static int TutorEventFor(BuilderType type);

    void Init(ResourceChunkFactory* resourceFactory, UIController* uIController);
    // Shows or hides the zone's own object; its routines stop while it is hidden.
    void Enable(bool value);
    // Completes the purchase: also replayed by the build order at load for saved constructions.
    void Build();
    void ShowConstruction();
    void HideConstruction();

    BuilderType GetBuilderType() const { return _builderType; }
    bool IsBuild() const { return _isBuilt; }
    GameObject* GetBuilding() const { return _building; }

    // State for the inspector and tests.
    int cost() const { return _cost; }
    int startCost() const { return _startCost; }
    bool isBought() const { return _isBought; }
    bool isPaying() const { return _buyingRoutine.IsRunning(); }
    GameObject* construction() const { return _construction; }
    Text* moneyCostText() const { return _moneyCostText; }
    // The label naming what the zone unlocks (BuilderTitle of its type); optional.
    Text* titleText() const { return _titleText; }
    const Vector3& defaultScale() const { return _defaultScale; }
    const Vector3& playerEnteredScale() const { return _playerEnteredScale; }
    const Vector3& defaultMoneyScale() const { return _defaultMoneyScale; }
    size_t flyingCoinCount() const;

    // For scenes built in code; files set them through Fields.
    void Configure(BuilderType builderType, int cost, GameObject* building, GameObject* construction,
                   Text* moneyCostText);
    void SetCurves(AnimationCurve buyingSpeed, AnimationCurve hiding, AnimationCurve punch, AnimationCurve moneyFlying);

    void Fields(FieldVisitor& f) override;

private:
    void PlayerEnter(PlayerController* player);
    void PlayerExit(PlayerController* player);
    void WriteCost();
    // Takes the amount from the live money record and shows the new money on the in-game panel.
    void Pay(int amount);
    void BeginHiding();
    void TrackCoin(GameObject* coin);

    Routine Buying(Ref<PlayerController> player);
    Routine MoneyFlying(Vector3 from, Vector3 to);
    Routine PunchMoneyText();

    BuilderType _builderType = BuilderType::Field;
    GameObject* _building = nullptr;
    GameObject* _construction = nullptr;
    Text* _moneyCostText = nullptr;
    Text* _titleText = nullptr;
    AnimationCurve _buyingSpeedCurve;
    AnimationCurve _hidingCurve;
    AnimationCurve _punchCurve;
    AnimationCurve _moneyFlyingCurve;
    float _moneyFlyingHeight = 1.f;
    float _moneyFlyingRightLenght = 1.f;
    int _cost = 100;
    float _moneyFlyingDuration = 0.5f;

    UIController* _uIController = nullptr;
    ResourceChunkFactory* _resourceFactory = nullptr;
    BuilderTrigger* _trigger = nullptr;
    Tween _scaleTween;
    RoutineHandle _buyingRoutine;
    Vector3 _defaultScale{1.f};
    Vector3 _playerEnteredScale{1.2f};
    Vector3 _defaultMoneyScale{1.f};
    Vector3 _hidingScale{1.f};
    float _hidingT = 0.f;
    int _startCost = 0;
    std::string CostKey() const;
    bool _isBought = false;
    bool _isBuilt = false;
    std::vector<Ref<GameObject>> _flyingCoins;
};

} // namespace meadow
