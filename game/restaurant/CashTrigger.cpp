/*
 * Collects a cash pile when an object with a PlayerController enters, then shows its coins flying
 * to the player. PickUp takes the content from the CashStacker, credits and saves the sum,
 * refreshes the money text and starts a sweep routine. The sweep launches coins at intervals
 * through Send, which puts them into _flyingResources; Update moves them and destroys those that
 * have arrived. Sweeps can overlap and share that list, while each keeps its own pickup data. Init
 * must supply the pile first, or PickUp collects nothing.
 */
#include "game/restaurant/CashTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundBank.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/CashStacker.h"
#include "game/tutorial/TutorStep.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

namespace meadow {

MEADOW_COMPONENT(CashTrigger);

void CashTrigger::Fields(FieldVisitor& f) {
    f("_inStackDelay", _inStackDelay);
    f("_betweenStackDelay", _betweenStackDelay);
    f("_flyingDuration", _flyingDuration);
    f("_flyMaxHeight", _flyMaxHeight);
    f("_flyingCurve", _flyingCurve);
}

void CashTrigger::SetDelays(float inStackDelay, float betweenStackDelay, float flyingDuration) {
    _inStackDelay = inStackDelay;
    _betweenStackDelay = betweenStackDelay;
    _flyingDuration = flyingDuration;
}

void CashTrigger::Init(CashStacker* cashStacker, PlayerController* playerController, UIController* uIController) {
    _cashStacker = cashStacker;
    _player = playerController ? playerController->transform() : nullptr;
    _uIController = uIController;
}

void CashTrigger::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->GetComponent<PlayerController>()) {
        PickUp();
    }
}

bool CashTrigger::PickUp() {
    if (!_cashStacker) {
        return false;
    }
    CoinsInStacksData data = _cashStacker->GetMoney();
    // GetMoney has already started a new layout at this point. A sum below 1 means that no coin
    // had landed or was in flight, so leaving here drops no money.
    if (data.AllMoneyAmount < 1) {
        return false;
    }
    SaveManager::AddMoney(data.AllMoneyAmount, false);
    SaveManager::SaveData();
    if (IngamePanel* ingame = _uIController ? _uIController->GetPanel<IngamePanel>() : nullptr) {
        ingame->UpdateMoneyText(SaveManager::GetSaveData().Money);
    }
    SoundBank::PlayAt(GameSound::CashSweep, transform()->position());
    OnTutorEvent(static_cast<int>(TutorStep::CollectMoney));
    StartRoutine(StartFlyingCoinsInPlayer(std::move(data)));
    return true;
}

// Restarts the coin's flight in world space, where the pile had used positions local to its stack
// point. Setting t to 0 is essential: a landed coin still has t at 1 or more, and Update would
// destroy it at once. Without a player the coin's flight ends where it began.
void CashTrigger::Send(ResourceChunk* coin) {
    coin->StartPosition = coin->transform()->position();
    coin->FinishPosition = _player ? _player->position() : coin->StartPosition;
    coin->t = 0.f;
    _flyingResources.emplace_back(coin);
}

// The data is taken by value so that it lives in the routine across its waits; a reference to
// PickUp's local would dangle after the first one. Coins caught in flight go first, and their grid
// entries are emptied, so the pass over the stacks cannot send them a second time.
Routine CashTrigger::StartFlyingCoinsInPlayer(CoinsInStacksData coinsInStacksData) {
    _runningSweeps += 1;
    // Coins caught flying that already had their place in the grid.
    for (int c = static_cast<int>(coinsInStacksData.FlyingResources.size()) - 1; c >= 0; --c) {
        if (TakeFromGrid(coinsInStacksData, static_cast<size_t>(c))) {
            co_await NextFrame{};
        }
    }
    // Coins caught flying into a full pile.
    for (int c = static_cast<int>(coinsInStacksData.FlyingResources.size()) - 1; c >= 0; --c) {
        // Each entry is looked up only when its turn comes, so a coin destroyed during an earlier
        // wait reads as null and is skipped.
        Ref<ResourceChunk>& entry = coinsInStacksData.FlyingResources[static_cast<size_t>(c)];
        if (ResourceChunk* coin = entry.get()) {
            Send(coin);
            entry = Ref<ResourceChunk>();
            co_await WaitSeconds{_inStackDelay};
        }
    }
    // The stacks, column by column, row by row, from the bottom up; each marker goes out with its stack.
    for (size_t col = 0; col < coinsInStacksData.Coins.size(); ++col) {
        for (size_t row = 0; row < coinsInStacksData.Coins[col].size(); ++row) {
            for (size_t level = 0; level < coinsInStacksData.Coins[col][row].size(); ++level) {
                Ref<ResourceChunk>& entry = coinsInStacksData.Coins[col][row][level];
                if (ResourceChunk* coin = entry.get()) {
                    Send(coin);
                    entry = Ref<ResourceChunk>();
                    co_await WaitSeconds{_inStackDelay};
                }
                SwitchOffMarker(coinsInStacksData, col, row);
            }
            // This wait follows every stack, even an empty one. With the defaults, a 2 by 2 grid
            // of 8 landed coins needs at least 8 * 0.05 + 4 * 0.2 = 1.2 s to launch.
            co_await WaitSeconds{_betweenStackDelay};
        }
    }
    _runningSweeps -= 1;
}

bool CashTrigger::TakeFromGrid(CoinsInStacksData& data, size_t flyingIndex) {
    ResourceChunk* coin = data.FlyingResources[flyingIndex].get();
    // Without this test a null coin would equal the first empty grid entry, and Send would be
    // called with null.
    if (!coin) {
        return false;
    }
    for (auto& column : data.Coins) {
        for (auto& stack : column) {
            for (Ref<ResourceChunk>& entry : stack) {
                if (entry.get() == coin) {
                    entry = Ref<ResourceChunk>();
                    data.FlyingResources[flyingIndex] = Ref<ResourceChunk>();
                    Send(coin);
                    return true;
                }
            }
        }
    }
    return false;
}

void CashTrigger::SwitchOffMarker(CoinsInStacksData& data, size_t col, size_t row) {
    if (col >= data.Particles.size() || row >= data.Particles[col].size()) {
        return;
    }
    GameObject* marker = data.Particles[col][row].get();
    if (marker && marker->activeSelf()) {
        marker->SetActive(false);
    }
}

// Arrived coins are removed and destroyed one frame after t reaches 1. An entry whose coin is
// already gone is just erased, and the index stays put after an erase because the next coin has
// moved into it.
void CashTrigger::Update() {
    for (size_t i = 0; i < _flyingResources.size();) {
        ResourceChunk* coin = _flyingResources[i].get();
        if (!coin || coin->t >= 1.f) {
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            if (coin) {
                Destroy(coin->gameObject());
            }
            continue;
        }
        MoveResource(coin);
        ++i;
    }
}

// The target is read again on each move, so the coin follows a walking player instead of flying to
// where they stood at launch. With the default 0.4 s flight, a 0.1 s frame adds 0.25 to t.
void CashTrigger::MoveResource(ResourceChunk* coin) {
    if (_player) {
        coin->FinishPosition = _player->position();
    }
    coin->t += Time::deltaTime() / _flyingDuration;
    Vector3 position = Lerp(coin->StartPosition, coin->FinishPosition, coin->t);
    coin->transform()->SetPosition(position + Vec3::up * (_flyingCurve.Evaluate(coin->t) * _flyMaxHeight));
}

} // namespace meadow
