/*
 * Turns sales into coins that arc into a grid of stacks, and keeps count of the money they stand
 * for. Spawn starts a routine that makes the coins one by one; SpawnCoin gives each a place,
 * Update moves it and AddResource counts it on landing. A coin with a free place is thus entered
 * in the grid from launch, while _allCoins grows only when it lands. GetMoney passes the grid on,
 * adds the coins still in flight to the sum and lays out a new grid. Init has to come first, as it
 * settles the stack point and sizes the grid.
 */
#include "game/restaurant/CashStacker.h"

#include "engine/anim/Tweens.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(CashStacker);

namespace {
// Share of the flight spent turning: with the default flight of 0.5 s the turn takes 0.475 s, so
// it ends before the coin lands.
constexpr float COIN_TURN_SHARE = 0.95f;
// The coin model lies flat at rest: a coin lands flat, turned about the vertical at random.
constexpr float COIN_TURN_MAX = 180.f;
} // namespace

void CashStacker::Fields(FieldVisitor& f) {
    f("_stackPoint", _stackPoint);
    f("_spawnRate", _spawnRate);
    f("_flyingDuration", _flyingDuration);
    f("_flyMaxHeight", _flyMaxHeight);
    f("_horizontalOffset", _horizontalOffset);
    f("_verticalOffset", _verticalOffset);
    f("_randomSize", _randomSize);
    f("_width", _width);
    f("_depth", _depth);
    f("_heightMin", _heightMin);
    f("_heightMax", _heightMax);
    f("_flyingCurve", _flyingCurve);
    f("_particleOffsetY", _particleOffsetY);
    f("_particleTemplate", _particleTemplate);
}

void CashStacker::Configure(Transform* stackPoint, int width, int depth, int heightMin, int heightMax, float spawnRate,
                            float flyingDuration) {
    _stackPoint = stackPoint;
    _width = width;
    _depth = depth;
    _heightMin = heightMin;
    _heightMax = heightMax;
    _spawnRate = spawnRate;
    _flyingDuration = flyingDuration;
}

// The order matters: the stack point and the corrected sizes must be settled before the last two
// calls place markers and size the vectors from them. Negative sizes become 0, and a maximum
// height below the minimum is raised to it, so 5 and 3 end as 5 and 5.
void CashStacker::Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory) {
    _resourcePrefabsContainer = resourcePrefabsContainer;
    _resourceChunkFactory = resourceChunkFactory;
    if (!_stackPoint) {
        _stackPoint = transform();
    }
    _width = std::max(_width, 0);
    _depth = std::max(_depth, 0);
    _heightMin = std::max(_heightMin, 0);
    _heightMax = std::max(_heightMax, _heightMin);
    SpawnParticles();
    CalculationCoinsData();
}

// Flattens a place into one index, with level running fastest, then row, then column. With _depth
// 2 and _heightMax 3, column 1, row 0, level 2 gives (1 * 2 + 0) * 3 + 2 = 8. There is no range
// check, so the caller must keep each part within the grid.
size_t CashStacker::DataIndex(int col, int row, int level) const {
    return (static_cast<size_t>(col) * static_cast<size_t>(_depth) + static_cast<size_t>(row)) *
               static_cast<size_t>(_heightMax) +
           static_cast<size_t>(level);
}

void CashStacker::CalculationCoinsData() {
    // True means taken or outside the layout. Everything starts as true and only the levels below
    // each stack's drawn height are opened, which keeps GetPositionIndexs from writing past the
    // end of a shorter stack in _coinsInStack.
    _coinsData.assign(static_cast<size_t>(_width) * static_cast<size_t>(_depth) * static_cast<size_t>(_heightMax),
                      true);
    _coinsInStack.assign(static_cast<size_t>(_width),
                         std::vector<std::vector<Ref<ResourceChunk>>>(static_cast<size_t>(_depth)));
    _currentMaxCoinAmount = 0;
    for (int col = 0; col < _width; ++col) {
        for (int row = 0; row < _depth; ++row) {
            // A fixed height draws nothing, so such a pile leaves the game's random sequence as it is.
            const int height = _heightMin == _heightMax ? _heightMin : Random::RangeInclusive(_heightMin, _heightMax);
            _coinsInStack[static_cast<size_t>(col)][static_cast<size_t>(row)].assign(static_cast<size_t>(height),
                                                                                     Ref<ResourceChunk>());
            for (int level = 0; level < height; ++level) {
                _coinsData[DataIndex(col, row, level)] = false;
            }
            // Capacity is the sum of the drawn heights: a 2 by 2 grid with heights 1, 3, 2 and 2
            // has room for 8 coins.
            _currentMaxCoinAmount += height;
        }
    }
}

void CashStacker::SpawnParticles() {
    // Markers left from an earlier Init are destroyed first, because the assign below drops the
    // references to them.
    for (auto& column : _particles) {
        for (Ref<GameObject>& marker : column) {
            if (GameObject* go = marker.get()) {
                Destroy(go);
            }
        }
    }
    _particles.assign(static_cast<size_t>(_width), std::vector<Ref<GameObject>>(static_cast<size_t>(_depth)));
    if (!_particleTemplate) {
        return;
    }
    const Vector3 origin = _stackPoint->position();
    for (int col = 0; col < _width; ++col) {
        for (int row = 0; row < _depth; ++row) {
            Vector3 at = origin + Vector3(_horizontalOffset * static_cast<float>(col), _particleOffsetY,
                                          _horizontalOffset * static_cast<float>(row));
            GameObject* marker = Instantiate(_particleTemplate, at, IdentityQuat());
            if (marker) {
                // Markers start switched off and wait for EnableParticles, which runs when a coin
                // is launched towards them.
                marker->SetActive(false);
                _particles[static_cast<size_t>(col)][static_cast<size_t>(row)] = Ref<GameObject>(marker);
            }
        }
    }
}

void CashStacker::Spawn(ResourceType resourceType, Transform* spawnPoint) {
    const int count = _resourcePrefabsContainer ? _resourcePrefabsContainer->GetResPriceByType(resourceType) : 0;
    if (count <= 0) {
        return;
    }
    const Vector3 from = spawnPoint ? spawnPoint->position() : _stackPoint->position();
    StartRoutine(SpawnRoutine(from, count));
}

Routine CashStacker::SpawnRoutine(Vector3 spawnPosition, int count) {
    // One counter is shared by all running sales, so each adds its own count and takes it off coin
    // by coin. With sales of 3 and 2 started together and one coin made by each, it stands at 3.
    _cointInSpawnRoutine += count;
    for (int i = 0; i < count; ++i) {
        SpawnCoin(spawnPosition);
        _cointInSpawnRoutine -= 1;
        co_await WaitSeconds{_spawnRate};
    }
}

void CashStacker::SpawnCoin(const Vector3& spawnPosition) {
    GameObject* go = _resourceChunkFactory ? _resourceChunkFactory->Spawn(spawnPosition, ResourceType::Money) : nullptr;
    ResourceChunk* coin = go ? go->GetComponent<ResourceChunk>() : nullptr;
    if (!coin) {
        // Without a coin to show it the money still counts, as if it had landed.
        if (go) {
            Destroy(go);
        }
        AddResource(nullptr);
        return;
    }
    coin->ResourceType = ResourceType::Money;
    // The place is taken before the coin joins _flyingResources, because the capacity test there
    // counts that list. With room for 8 and 7 taken, this coin gets the last place; if it were
    // already listed, the count would be 8 and the pile would look full.
    const Place place = GetPositionIndexs(coin);
    const float jx = Random::Range(-_randomSize, _randomSize);
    const float jz = Random::Range(-_randomSize, _randomSize);
    coin->t = 0.f;
    go->transform()->SetParent(_stackPoint, true);
    // Both ends of the flight are local to the stack point, to match SetLocalPosition in
    // MoveResource. With the default offsets and no random shift, column 1, level 2, row 0 ends at
    // (0.5, 0.2, 0).
    coin->StartPosition = _stackPoint->InverseTransformPoint(spawnPosition) + Vec3::up;
    coin->FinishPosition = {jx + static_cast<float>(place.col) * _horizontalOffset,
                            static_cast<float>(place.level) * _verticalOffset,
                            jz + static_cast<float>(place.row) * _horizontalOffset};
    EnableParticles(place.col, place.row);
    _flyingResources.emplace_back(coin);
    Tweens::DoRotate(go->transform(), {0.f, Random::Range(0.f, COIN_TURN_MAX), 0.f}, _flyingDuration * COIN_TURN_SHARE);
}

// Reserves the first open place and records the coin there, filling a stack from the bottom up
// before going on to the next row and then the next column. Once landed and flying coins reach the
// capacity, the result is a random stack at level 0 with nothing reserved, so that coin appears in
// no grid entry.
CashStacker::Place CashStacker::GetPositionIndexs(ResourceChunk* resourceChunk) {
    const int taken = static_cast<int>(_coins.size() + _flyingResources.size());
    if (taken >= _currentMaxCoinAmount) {
        return {Random::Range(0, _width), 0, Random::Range(0, _depth)};
    }
    for (int col = 0; col < _width; ++col) {
        for (int row = 0; row < _depth; ++row) {
            for (int level = 0; level < _heightMax; ++level) {
                const size_t i = DataIndex(col, row, level);
                if (!_coinsData[i]) {
                    _coinsData[i] = true;
                    _coinsInStack[static_cast<size_t>(col)][static_cast<size_t>(row)][static_cast<size_t>(level)] =
                        Ref<ResourceChunk>(resourceChunk);
                    return {col, level, row};
                }
            }
        }
    }
    // The count can show room while no place is open: a coin destroyed in flight leaves
    // _flyingResources without joining _coins, yet its place stays taken until the next layout.
    return {Random::Range(0, _width), 0, Random::Range(0, _depth)};
}

// Lights the whole rectangle from the first stack to the given one, so a coin for column 1, row 0
// switches on the markers (0, 0) and (1, 0). The size tests and the null test let it run when
// there are no markers.
void CashStacker::EnableParticles(int col, int row) {
    for (int i = 0; i <= col && i < static_cast<int>(_particles.size()); ++i) {
        const auto& column = _particles[static_cast<size_t>(i)];
        for (int j = 0; j <= row && j < static_cast<int>(column.size()); ++j) {
            GameObject* marker = column[static_cast<size_t>(j)].get();
            if (marker && !marker->activeSelf()) {
                marker->SetActive(true);
            }
        }
    }
}

void CashStacker::Update() {
    if (!_stackPoint) {
        return; // not initialised: nothing flies yet
    }
    if (Input::GetKeyDown(Key::Alpha5)) {
        PlayerController* player = FindObjectOfType<PlayerController>();
        StartRoutine(
            SpawnRoutine(player ? player->transform()->position() : _stackPoint->position(), _currentMaxCoinAmount));
    }
    // The index advances only when nothing was erased, since erasing moves the next coin into the
    // same position. Progress is tested before the move, so a coin whose t reaches 1 in this frame
    // lands in the next Update.
    for (size_t i = 0; i < _flyingResources.size();) {
        ResourceChunk* coin = _flyingResources[i].get();
        if (!coin || coin->t >= 1.f) {
            // A coin destroyed on its way still lands as money: every coin made is counted once.
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            // The coin has left _flyingResources by now. GetMoney adds that list's size to
            // _allCoins, so a coin present in both would be paid twice.
            AddResource(coin);
            continue;
        }
        MoveResource(coin);
        ++i;
    }
}

// Progress grows by the frame's share of the flight: a 0.02 s frame in a 0.5 s flight adds 0.04.
// The curve's height is added on top of the straight line between the two ends.
void CashStacker::MoveResource(ResourceChunk* chunk) {
    chunk->t += Time::deltaTime() / _flyingDuration;
    Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, chunk->t);
    chunk->transform()->SetLocalPosition(position + Vec3::up * (_flyingCurve.Evaluate(chunk->t) * _flyMaxHeight));
}

// Counting comes before the null test, so money does not depend on a coin object. The sum can
// therefore exceed the coins kept: with room for 8 and all 8 landed, a ninth raises _allCoins to 9
// and is destroyed.
void CashStacker::AddResource(ResourceChunk* resChunk) {
    _allCoins += 1;
    OnTutorEvent(static_cast<int>(TutorStep::Wait));
    if (!resChunk) {
        return;
    }
    if (static_cast<int>(_coins.size()) < _currentMaxCoinAmount) {
        _coins.emplace_back(resChunk);
    } else {
        Destroy(resChunk->gameObject());
    }
}

// The flying coins must be counted before their list is cleared: 5 landed and 2 in flight give 7.
// The move takes the grid's content away, so CalculationCoinsData has to rebuild it before another
// coin asks for a place. _cointInSpawnRoutine is left alone, because running sales go on into the
// new layout.
CoinsInStacksData CashStacker::GetMoney() {
    const int inFlight = static_cast<int>(_flyingResources.size());
    CoinsInStacksData data(std::move(_coinsInStack), _flyingResources, _allCoins + inFlight);
    data.Particles = _particles;
    _flyingResources.clear();
    _coins.clear();
    _allCoins = 0;
    CalculationCoinsData();
    return data;
}

} // namespace meadow
