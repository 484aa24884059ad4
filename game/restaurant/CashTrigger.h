#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/restaurant/CoinsInStacksData.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class CashStacker;
class PlayerController;
class ResourceChunk;
class Transform;
class UIController;

// The pickup volume of a cash pile. When the player walks in, the pile hands its content over and
// the whole amount is credited to the saved money at once, in one store write; the sweep that
// follows flies the coins to the player stack by stack only as the picture of money already
// credited, so a quit or a second pickup at any moment can neither lose nor double a coin.
// Raises 7 (CollectMoney) for every pickup that collects anything.
class CashTrigger : public Behaviour, public ITutorEventsExecutor {
public:
    void Init(CashStacker* cashStacker, PlayerController* playerController, UIController* uIController);

    void OnTriggerEnter(Collider& other) override;
    void Update() override;
    void Fields(FieldVisitor& f) override;

    // Collects the pile as the player's entry does; false when nothing was owed.
    bool PickUp();

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& flyingResources() const { return _flyingResources; }
    int runningSweeps() const { return _runningSweeps; }
    CashStacker* cashStacker() const { return _cashStacker; }
    // For scenes built in code; files set them through Fields.
    void SetDelays(float inStackDelay, float betweenStackDelay, float flyingDuration);

private:
    Routine StartFlyingCoinsInPlayer(CoinsInStacksData coinsInStacksData);
    // Sends the caught coin of that index if the grid holds it, emptying both entries.
    bool TakeFromGrid(CoinsInStacksData& data, size_t flyingIndex);
    static void SwitchOffMarker(CoinsInStacksData& data, size_t col, size_t row);
    void Send(ResourceChunk* coin);
    void MoveResource(ResourceChunk* coin);

    float _inStackDelay = 0.05f;
    float _betweenStackDelay = 0.2f;
    float _flyingDuration = 0.4f;
    float _flyMaxHeight = 1.f;
    AnimationCurve _flyingCurve;

    CashStacker* _cashStacker = nullptr;
    UIController* _uIController = nullptr;
    Transform* _player = nullptr;
    std::vector<Ref<ResourceChunk>> _flyingResources;
    int _runningSweeps = 0;
};

} // namespace meadow
