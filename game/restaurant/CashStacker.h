#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"
#include "game/restaurant/CoinsInStacksData.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class ResourceChunk;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class Transform;

// A restaurant's cash pile. Each sale makes as many coins as the sold kind's price; they fly one
// after another into a grid of coin stacks of random heights and light the markers under the
// stacks in use. A full pile still counts every coin that lands, destroying those it has no place
// for. GetMoney hands over everything that landed or is flying in and starts a new layout; coins of
// a sale not yet made stay with the pile. Raises 6 (Wait) for every coin that lands.
class CashStacker : public Behaviour, public ITutorEventsExecutor {
public:
    // Stores both, makes the markers and the first layout.
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory);
    // Starts a sale of the kind's price in coins, flying from where the spawn point is now; the spawn
    // point is not read again, so the payer may leave or be destroyed during the sale. Without a
    // spawn point the coins rise from the pile itself.
    void Spawn(meadow::ResourceType resourceType, Transform* spawnPoint);
    CoinsInStacksData GetMoney();

    void Update() override;
    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& coins() const { return _coins; }
    const std::vector<Ref<ResourceChunk>>& flyingResources() const { return _flyingResources; }
    int allCoins() const { return _allCoins; }
    int cointInSpawnRoutine() const { return _cointInSpawnRoutine; }
    int currentMaxCoinAmount() const { return _currentMaxCoinAmount; }
    const std::vector<std::vector<Ref<GameObject>>>& particles() const { return _particles; }
    const CoinsInStacksData::Grid& coinsInStack() const { return _coinsInStack; }
    Transform* stackPoint() const { return _stackPoint; }
    // For scenes built in code; files set them through Fields.
    void Configure(Transform* stackPoint, int width, int depth, int heightMin, int heightMax, float spawnRate,
                   float flyingDuration);

private:
    struct Place {
        int col = 0;
        int level = 0;
        int row = 0;
    };

    Routine SpawnRoutine(Vector3 spawnPosition, int count);
    void SpawnCoin(const Vector3& spawnPosition);
    void CalculationCoinsData();
    void SpawnParticles();
    Place GetPositionIndexs(ResourceChunk* resourceChunk);
    void EnableParticles(int col, int row);
    void MoveResource(ResourceChunk* chunk);
    void AddResource(ResourceChunk* resChunk);
    size_t DataIndex(int col, int row, int level) const;

    Transform* _stackPoint = nullptr;
    float _spawnRate = 0.1f;
    float _flyingDuration = 0.5f;
    float _flyMaxHeight = 1.f;
    float _horizontalOffset = 0.5f;
    float _verticalOffset = 0.1f;
    float _randomSize = 0.f;
    int _width = 2;
    int _depth = 2;
    int _heightMin = 1;
    int _heightMax = 3;
    AnimationCurve _flyingCurve;
    float _particleOffsetY = 0.f;
    Template _particleTemplate;

    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
    ResourceChunkFactory* _resourceChunkFactory = nullptr;
    std::vector<Ref<ResourceChunk>> _coins;
    std::vector<Ref<ResourceChunk>> _flyingResources;
    int _currentMaxCoinAmount = 0;
    int _allCoins = 0;
    int _cointInSpawnRoutine = 0;
    CoinsInStacksData::Grid _coinsInStack;
    std::vector<std::vector<Ref<GameObject>>> _particles;
    std::vector<bool> _coinsData;
};

} // namespace meadow
