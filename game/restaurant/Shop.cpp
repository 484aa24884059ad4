/*
 * Sells whatever lies in the intake collector and plays the coins that show the sale. A routine
 * started on enable empties the collector, credits the money, then spawns one coin per frame. Each
 * coin moves through three lists: flying to the counter, lying on it, and gliding to the player.
 * Update drives all three, and the trigger callbacks only set the flag that lets lying coins be
 * picked up. The lists hold references, so entries whose coin is gone are dropped before use.
 */
#include "game/restaurant/Shop.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(Shop);

void Shop::Fields(FieldVisitor& f) {
    f("_resourcesToBuy", _resourcesToBuy);
    f("_spawnPoint", _spawnPoint);
    f("_targetForMoveMoney", _targetForMoveMoney);
    f("_yAnimationCurve", _yAnimationCurve);
    f("_yAnimationCurvePower", _yAnimationCurvePower, Range(0.0, 100.0));
    f("_resoucesMoveToPlayerSpeed", _resoucesMoveToPlayerSpeed, Range(0.01, 1000.0));
    // Both this radius and the distance it is compared with are squared: the default of 4 means a
    // reach of 2 units.
    f("_moneyCollectRadiusSqr", _moneyCollectRadiusSqr, Range(0.0, 10000.0));
}

void Shop::SetParts(ResourceCollector* resourcesToBuy, Transform* spawnPoint, Transform* targetForMoveMoney) {
    _resourcesToBuy = resourcesToBuy;
    _spawnPoint = spawnPoint;
    _targetForMoveMoney = targetForMoveMoney;
}

void Shop::Init(ResourcePrefabsContainer* resourcePrefabsContainer, PlayerController* playerController,
                UIController* uIController) {
    _resourcePrefabsContainer = resourcePrefabsContainer;
    _playerController = playerController;
    _uIController = uIController;
}

void Shop::OnEnable() {
    StartRoutine(BuyingRoutine());
}

// Takes the whole content of the collector in one sale. The coins are awaited, so items that
// arrive meanwhile pile up for the next one: 5 items are credited at once, then 5 coins appear
// over 5 frames before the collector is looked at again.
Routine Shop::BuyingRoutine() {
    while (true) {
        const int amount = _resourcesToBuy ? _resourcesToBuy->GetResourceAmount() : 0;
        // The sale goes ahead only when the removal succeeds, so items still in the collector are
        // not paid for.
        if (amount > 0 && _resourcesToBuy->RemoveResource(amount, false)) {
            Sell(amount);
            co_await Nested{SpawnCoins(amount)};
        }
        co_await NextFrame{};
    }
}

// The credit depends on neither coins nor panel: without a UI controller the money is still added
// and saved, and only the text is left alone.
void Shop::Sell(int amount) {
    _itemsSold += amount;
    SaveManager::AddMoney(amount, false);
    SaveManager::SaveData();
    if (IngamePanel* ingame = _uIController ? _uIController->GetPanel<IngamePanel>() : nullptr) {
        ingame->UpdateMoneyText(SaveManager::GetSaveData().Money);
    }
}

Routine Shop::SpawnCoins(int count) {
    for (int i = 0; i < count; ++i) {
        // The prefab is looked up for each coin. Without a container or a spawn point no coin
        // appears, but the loop still takes its one frame per item.
        Template coin =
            _resourcePrefabsContainer ? _resourcePrefabsContainer->GetPrefabByType(ResourceType::Money) : Template();
        if (coin && _spawnPoint) {
            GameObject* go = Instantiate(coin, _spawnPoint->position(), IdentityQuat());
            if (auto* chunk = go->GetComponent<ResourceChunk>()) {
                AddMoney(chunk);
            } else {
                // An object without a ResourceChunk could not be moved by Update, so it is removed
                // at once.
                Destroy(go);
            }
        }
        co_await NextFrame{};
    }
}

// Picks a random landing spot on top of the target, whose scale is read as the size of the
// counter. For a scale of (2, 1, 4) and a coin 0.2 high, x varies by up to 1 and z by up to 2
// around the centre, and the coin rests 0.6 above it. Without a target the coin's own position is
// the centre.
void Shop::AddMoney(ResourceChunk* moneyObj) {
    const Vector3 area = _targetForMoveMoney ? _targetForMoveMoney->lossyScale() : Vector3(0.f);
    const Vector3 centre = _targetForMoveMoney ? _targetForMoveMoney->position() : moneyObj->transform()->position();
    const float coinHeight = moneyObj->transform()->lossyScale().y;
    moneyObj->StartPosition = moneyObj->transform()->position();
    moneyObj->FinishPosition =
        centre + Vector3(Random::Range(-0.5f * area.x, 0.5f * area.x), 0.5f * area.y + 0.5f * coinHeight,
                         Random::Range(-0.5f * area.z, 0.5f * area.z));
    moneyObj->ResourceType = ResourceType::Money;
    moneyObj->t = 0.f;
    _resoucesToMove.emplace_back(moneyObj);
}

void Shop::Update() {
    const float dt = Time::deltaTime();
    // Flight to the counter. A coin destroyed by someone else leaves its list.
    std::erase_if(_resoucesToMove, [](const Ref<ResourceChunk>& c) { return !c; });
    for (size_t i = 0; i < _resoucesToMove.size();) {
        ResourceChunk* coin = _resoucesToMove[i].get();
        // The end is tested before the step, so a coin is drawn at its finish for one frame before
        // it changes list. At 0.02 s a frame, t grows by 0.03 and passes 1 on the 34th step.
        if (coin->t >= 1.f) {
            coin->t = 0.f;
            _money.push_back(_resoucesToMove[i]);
            _resoucesToMove.erase(_resoucesToMove.begin() + static_cast<long>(i));
            continue;
        }
        coin->t += dt * COUNTER_FLIGHT_SPEED;
        const float t = std::clamp(coin->t, 0.f, 1.f);
        Vector3 p = Lerp(coin->StartPosition, coin->FinishPosition, t);
        p.y += _yAnimationCurve.Evaluate(t) * _yAnimationCurvePower;
        coin->transform()->SetPosition(p);
        ++i;
    }
    if (!_playerController) {
        return;
    }
    const Vector2 player = _playerController->GetPlayerPositionV2();
    auto sqrToPlayer = [&player](ResourceChunk* coin) {
        const Vector3 p = coin->transform()->position();
        const float dx = p.x - player.x;
        // The player's position is a ground-plane vector, so its y is compared with the world z.
        // Height is ignored.
        const float dz = p.z - player.y;
        return dx * dx + dz * dz;
    };
    // Pickup of the coins lying within reach.
    std::erase_if(_money, [](const Ref<ResourceChunk>& c) { return !c; });
    if (_isPlayerStay) {
        for (size_t i = 0; i < _money.size();) {
            if (sqrToPlayer(_money[i].get()) < _moneyCollectRadiusSqr) {
                _resoucesMoveToPlayer.push_back(_money[i]);
                _money.erase(_money.begin() + static_cast<long>(i));
                continue;
            }
            ++i;
        }
    }
    // Flight to the player, also after he has left the volume; the money is his already.
    const Vector3 target = _playerController->transform()->position();
    // The coin covers this share of the remaining way each frame, so it slows as it nears the
    // player. The clamp keeps a long frame from carrying it past him.
    const float factor = std::clamp(dt * _resoucesMoveToPlayerSpeed, 0.f, 1.f);
    for (size_t i = 0; i < _resoucesMoveToPlayer.size();) {
        ResourceChunk* coin = _resoucesMoveToPlayer[i].get();
        if (!coin) {
            _resoucesMoveToPlayer.erase(_resoucesMoveToPlayer.begin() + static_cast<long>(i));
            continue;
        }
        coin->transform()->SetPosition(Lerp(coin->transform()->position(), target, factor));
        // The glide only approaches the target, so arrival is a radius and not an exact match: 0.5
        // squared units is about 0.71 units.
        if (sqrToPlayer(coin) < ARRIVAL_RADIUS_SQR) {
            Destroy(coin->gameObject());
            _resoucesMoveToPlayer.erase(_resoucesMoveToPlayer.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

void Shop::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->GetComponent<PlayerController>()) {
        _isPlayerStay = true;
    }
}

void Shop::OnTriggerExit(Collider& other) {
    if (other.gameObject()->GetComponent<PlayerController>()) {
        _isPlayerStay = false;
    }
}

} // namespace meadow
