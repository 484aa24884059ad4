#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace meadow {

class PlayerController;
class ResourceChunk;
class ResourceCollector;
class ResourcePrefabsContainer;
class Transform;
class UIController;

// The shop counter: whatever its intake collector receives is bought at once, one coin per item.
// The money is credited and written at the sale; the coins that pop out, land on the counter and
// glide to the player standing near only show it, as the cash pile's do.
class Shop : public Behaviour {
public:
    // A coin's flight to the counter lasts 1 / COUNTER_FLIGHT_SPEED seconds.
    static constexpr float COUNTER_FLIGHT_SPEED = 1.5f;
    // Squared horizontal distance at which a coin gliding to the player has reached him.
    static constexpr float ARRIVAL_RADIUS_SQR = 0.5f;

    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, PlayerController* playerController,
              UIController* uIController);

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Fields(FieldVisitor& f) override;

    // For scenes built in code; a file sets them through Fields.
    void SetParts(ResourceCollector* resourcesToBuy, Transform* spawnPoint, Transform* targetForMoveMoney);

    int coinsToCounter() const { return static_cast<int>(_resoucesToMove.size()); }
    int coinsOnCounter() const { return static_cast<int>(_money.size()); }
    int coinsToPlayer() const { return static_cast<int>(_resoucesMoveToPlayer.size()); }
    bool isPlayerStay() const { return _isPlayerStay; }
    // Items bought since the scene started: the coins credited.
    int itemsSold() const { return _itemsSold; }

private:
    Routine BuyingRoutine();
    Routine SpawnCoins(int count);
    void AddMoney(ResourceChunk* moneyObj);
    // Credits the items bought and shows the new money.
    void Sell(int amount);

    ResourceCollector* _resourcesToBuy = nullptr;
    Transform* _spawnPoint = nullptr;
    Transform* _targetForMoveMoney = nullptr;
    AnimationCurve _yAnimationCurve;
    float _yAnimationCurvePower = 2.f;
    float _resoucesMoveToPlayerSpeed = 1.f;
    float _moneyCollectRadiusSqr = 4.f;

    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
    PlayerController* _playerController = nullptr;
    UIController* _uIController = nullptr;

    std::vector<Ref<ResourceChunk>> _resoucesToMove;
    std::vector<Ref<ResourceChunk>> _money;
    std::vector<Ref<ResourceChunk>> _resoucesMoveToPlayer;
    bool _isPlayerStay = false;
    int _itemsSold = 0;
};

} // namespace meadow
