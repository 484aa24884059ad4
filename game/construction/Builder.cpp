/*
 * Runs a purchase zone: while the player stands still in it, money is taken in ticks until the
 * price is paid, then the zone shrinks away and its building appears. Init restores a partial
 * payment and hooks up the trigger, whose enter and exit events start and stop the Buying routine.
 * Buying lowers the remaining cost and calls Pay, which stores the money and the rest together.
 * Once nothing is left, BeginHiding locks the zone against further events, and Buying ends by
 * calling Build, which records the purchase and announces it.
 */
#include "game/construction/Builder.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundBank.h"
#include "game/construction/BuilderTrigger.h"
#include "game/construction/Building.h"
#include "game/core/SaveManager.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/StoredValue.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourceType.h"
#include "game/tutorial/TutorStep.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(Builder);

void Builder::Fields(FieldVisitor& f) {
    f("_builderType", _builderType);
    f("_building", _building);
    f("_construction", _construction);
    f("_moneyCostText", _moneyCostText);
    f("_titleText", _titleText);
    f("_buyingSpeedCurve", _buyingSpeedCurve);
    f("_hidingCurve", _hidingCurve);
    f("_punchCurve", _punchCurve);
    f("_moneyFlyingCurve", _moneyFlyingCurve);
    f("_moneyFlyingHeight", _moneyFlyingHeight);
    f("_moneyFlyingRightLenght", _moneyFlyingRightLenght);
    f("_cost", _cost, Range(0, 1000000));
    f("_moneyFlyingDuration", _moneyFlyingDuration, Range(0.01, 10.0));
}

// Call this before Init, which takes the cost set here as the full price and builds the storage
// key from the type.
void Builder::Configure(BuilderType builderType, int cost, GameObject* building, GameObject* construction,
                        Text* moneyCostText) {
    _builderType = builderType;
    _cost = cost;
    _building = building;
    _construction = construction;
    _moneyCostText = moneyCostText;
}

void Builder::SetCurves(AnimationCurve buyingSpeed, AnimationCurve hiding, AnimationCurve punch,
                        AnimationCurve moneyFlying) {
    _buyingSpeedCurve = std::move(buyingSpeed);
    _hidingCurve = std::move(hiding);
    _punchCurve = std::move(punch);
    _moneyFlyingCurve = std::move(moneyFlying);
}

// Types without a tutorial step give NO_TUTOR_EVENT, which Build checks before it raises the
// event.
int Builder::TutorEventFor(BuilderType type) {
    switch (type) {
    case BuilderType::Field:
        return static_cast<int>(TutorStep::BuyField);
    case BuilderType::BarnCow_1:
        return static_cast<int>(TutorStep::ButCow1);
    case BuilderType::Bridge:
        return static_cast<int>(TutorStep::UnlockBridge_1);
    case BuilderType::GrassWorker:
        return static_cast<int>(TutorStep::BuyGrassWorker);
    case BuilderType::MilkWorker:
        return static_cast<int>(TutorStep::BuyMilkWorker);
    case BuilderType::BarnChicken_1:
        return static_cast<int>(TutorStep::BuyChickens);
    case BuilderType::TownHall:
        return static_cast<int>(TutorStep::BuyTownHall);
    case BuilderType::RyeWorker:
        return static_cast<int>(TutorStep::BuyRyeWorker);
    case BuilderType::EggsWorker:
        return static_cast<int>(TutorStep::BuyEggsWorker);
    case BuilderType::Bridge_2:
        return static_cast<int>(TutorStep::UnlockBridge_2);
    case BuilderType::TownHall_2:
        return static_cast<int>(TutorStep::BuyTownHall_2);
    case BuilderType::FieldRye:
        return static_cast<int>(TutorStep::BuyRye);
    default:
        return NO_TUTOR_EVENT;
    }
}

void Builder::Init(ResourceChunkFactory* resourceFactory, UIController* uIController) {
    _resourceFactory = resourceFactory;
    _uIController = uIController;
    // Taken before a saved rest replaces the cost, because tick size and pitch are measured
    // against the full price.
    _startCost = _cost;
    // A zone left partly paid in an earlier session keeps what was paid into it; one paid in full
    // whose hiding was cut short by the end of the session counts as bought (the build order
    // rebuilds it with the other saved constructions).
    const std::string costKey = CostKey();
    if (StoredValue::Exists(costKey)) {
        // One of another type is reported and dropped: the zone asks its full price again.
        const int remaining = StoredValue::ReadInt(costKey, "Builder").value_or(_cost);
        const bool built = SaveManager::GetBuilderList().GetStatusForType(_builderType);
        if (!built && remaining == 0) {
            // Marking the zone built and dropping its key go in one transaction, so neither can be
            // stored without the other.
            Prefs::Transaction purchase(Prefs::Durability::PowerSafe);
            SaveManager::Build(_builderType);
            Prefs::DeleteKey(costKey);
        } else if (!built && remaining > 0 && remaining < _cost) {
            // With a price of 100 and a stored rest of 40, the zone asks for 40 while the start
            // cost stays 100.
            _cost = remaining;
        } else {
            // The entry is of no use here: the zone is already built, or the stored rest is
            // negative or not below the current price.
            Prefs::DeleteKey(costKey);
        }
    }
    // Handlers are removed from the old trigger before the lookup, so calling Init again does not
    // subscribe twice and charge through two events.
    if (_trigger) {
        _trigger->OnPlayerEntered.Remove(this, &Builder::PlayerEnter);
        _trigger->OnPlayerExit.Remove(this, &Builder::PlayerExit);
    }
    _trigger = gameObject()->GetComponentInChildren<BuilderTrigger>(true);
    if (_trigger) {
        _trigger->OnPlayerEntered.Add(this, &Builder::PlayerEnter);
        _trigger->OnPlayerExit.Add(this, &Builder::PlayerExit);
    }
    _defaultScale = transform()->localScale();
    _playerEnteredScale = _defaultScale * ENTERED_SCALE;
    if (_moneyCostText) {
        _defaultMoneyScale = _moneyCostText->transform()->localScale();
    }
    WriteCost();
    if (_titleText) {
        _titleText->SetText(BuilderTitle(_builderType));
    }
    // The building stays inactive until Build switches it on.
    if (_building) {
        _building->SetActive(false);
    }
    ShowConstruction();
}

void Builder::Enable(bool value) {
    gameObject()->SetActive(value);
}

void Builder::ShowConstruction() {
    if (!_construction) {
        return;
    }
    _construction->SetActive(true);
    Transform* t = _construction->transform();
    // The current scale is read as the end value before the tween starts from zero, so the node
    // grows back to its authored size.
    Tweens::DoScale(t, t->localScale(), SCALE_DURATION).From(Vec3::zero).SetEase(Ease::OutBack);
}

void Builder::HideConstruction() {
    if (_construction) {
        _construction->SetActive(false);
    }
}

void Builder::Build() {
    // The order matters: the tutorial event comes before OnBuilt, so a barn whose stall queue the
    // event's tutorial step sets up still hears this stall being built (the next stall's zone
    // then opens in the same session).
    {
        // The purchase, the money paid for it and the end of its partial payment land together and
        // survive a power cut.
        Prefs::Transaction purchase(Prefs::Durability::PowerSafe);
        SaveManager::Build(_builderType);
        SaveManager::SaveData();
        Prefs::DeleteKey(CostKey());
    }
    if (_building) {
        _building->SetActive(true);
    }
    HideConstruction();
    if (_building) {
        Transform* t = _building->transform();
        Tweens::DoScale(t, t->localScale(), SCALE_DURATION).From(Vec3::zero).SetEase(Ease::OutBack);
        if (Building* building = _building->GetComponent<Building>()) {
            building->SetUI(_uIController);
            building->PersonalInit();
        }
    }
    // Coins still in the air would be left hanging once the zone hides.
    for (const Ref<GameObject>& coin : _flyingCoins) {
        // Coins that finished their flight have destroyed themselves, so only references that are
        // still valid are destroyed here.
        if (coin.IsValid()) {
            Destroy(coin.get());
        }
    }
    _flyingCoins.clear();
    Enable(false);
    const int tutorEvent = TutorEventFor(_builderType);
    if (tutorEvent != NO_TUTOR_EVENT) {
        OnTutorEvent(tutorEvent);
    }
    // Set before OnBuilt, so its listeners already find the zone marked as built.
    _isBuilt = true;
    OnBuilt(_builderType);
}

// Once the price is paid, entering must not restart the routine: that would stop Buying during the
// hiding, before it reaches Build. Otherwise the old routine is stopped first, so only one at a
// time takes money.
void Builder::PlayerEnter(PlayerController* player) {
    _scaleTween.Kill();
    if (_isBought) {
        return;
    }
    StopRoutine(_buyingRoutine);
    _buyingRoutine = StartRoutine(Buying(Ref<PlayerController>(player)));
    _scaleTween = Tweens::DoScale(transform(), _playerEnteredScale, SCALE_DURATION).SetEase(Ease::OutBack);
}

// Leaving stops the payments, and what was paid so far is already stored by Pay. After the last
// payment the routine is left running, so walking off cannot cancel the building.
void Builder::PlayerExit(PlayerController* /*player*/) {
    _scaleTween.Kill();
    if (_isBought) {
        return;
    }
    StopRoutine(_buyingRoutine);
    _scaleTween = Tweens::DoScale(transform(), _defaultScale, SCALE_DURATION).SetEase(Ease::InBack);
}

void Builder::WriteCost() {
    if (_moneyCostText) {
        _moneyCostText->SetText(std::to_string(_cost));
    }
}

// The scene identifier keeps equal builder types in different scenes apart. The type goes in as a
// number, so renumbering the enum would detach saved payments from their zones.
std::string Builder::CostKey() const {
    return SaveManager::GetSceneIdentifier() + SettingsKeysContainer::SAVE_BUILDER_COST +
           std::to_string(static_cast<int>(_builderType));
}

// Lower the cost before calling this: both the pitch and the stored rest are read from it. With a
// start cost of 100 and 25 left, paid is 0.75 and the tick plays at 1.75 times its rate.
void Builder::Pay(int amount) {
    // Each tick a little higher as the zone fills: up to an octave at the last one.
    const float paid = _startCost > 0 ? 1.f - static_cast<float>(std::max(_cost, 0)) / _startCost : 1.f;
    SoundBank::PlayAt(GameSound::PayTick, transform()->position(), 1.f, 1.f + Mathf::Clamp(paid, 0.f, 1.f));
    SaveManager::AddMoney(-amount, false);
    {
        // The money taken and the zone's rest are one commit: a kill between them would lose the
        // payment or take it twice.
        Prefs::Transaction payment;
        SaveManager::SaveData();
        Prefs::SetInt(CostKey(), std::max(_cost, 0));
    }
    if (!_uIController) {
        return;
    }
    if (IngamePanel* panel = _uIController->GetPanel<IngamePanel>()) {
        panel->UpdateMoneyText(SaveManager::GetSaveData().Money);
    }
}

// Setting the bought flag makes PlayerEnter and PlayerExit return early from here on. The scale
// tween is killed first, as it would write the same scale as the hiding curve.
void Builder::BeginHiding() {
    _scaleTween.Kill();
    _isBought = true;
    _hidingScale = transform()->localScale();
    _hidingT = 0.f;
}

size_t Builder::flyingCoinCount() const {
    return static_cast<size_t>(
        std::count_if(_flyingCoins.begin(), _flyingCoins.end(), [](const Ref<GameObject>& c) { return c.IsValid(); }));
}

// References to finished coins are cleared out on each call, so the list does not grow over a long
// payment.
void Builder::TrackCoin(GameObject* coin) {
    _flyingCoins.erase(
        std::remove_if(_flyingCoins.begin(), _flyingCoins.end(), [](const Ref<GameObject>& c) { return !c.IsValid(); }),
        _flyingCoins.end());
    _flyingCoins.emplace_back(coin);
}

// The player is held by a Ref and looked up again each round, since the object may be destroyed
// while the routine waits.
Routine Builder::Buying(Ref<PlayerController> player) {
    const float tickAmount = static_cast<float>(_startCost) * TICK_SHARE;
    while (true) {
        if (_isBought) {
            co_return;
        }
        PlayerController* payer = player.get();
        if (!payer) {
            co_return;
        }
        // Walking across the zone costs nothing; payment begins once the player stands still.
        if (payer->IsMoving()) {
            co_await NextFrame{};
            continue;
        }
        const int money = SaveManager::GetSaveData().Money;
        // 0 while the money does not cover the rest, 1 once it does: the curve's two rates.
        const int affordable = _cost > 0 ? Mathf::Clamp(money / _cost, 0, 1) : 1;
        // The added 1 keeps a cheap zone moving when the product truncates to 0.
        const int change =
            static_cast<int>(tickAmount * _buyingSpeedCurve.Evaluate(static_cast<float>(affordable))) + 1;
        StartRoutine(PunchMoneyText());

        // The balance is below one tick, so all of it goes in, up to the rest. With 3 coins, a
        // tick of 5 and 2 left to pay, 2 are taken and the zone is bought; with 50 left, all 3 are
        // taken and the wait below begins.
        if (money < change) {
            if (money >= 1) {
                // Never more than the rest: a player short of one tick may still hold more than it.
                const int taken = std::min(money, _cost);
                _cost -= taken;
                WriteCost();
                Pay(taken);
            }
            if (_cost <= 0) {
                _cost = 0;
                WriteCost();
                break;
            }
            // Waits until the balance covers a whole tick, then starts the round again so that the
            // tick is worked out afresh. Leaving the zone ends the wait through PlayerExit.
            while (SaveManager::GetSaveData().Money < change) {
                co_await NextFrame{};
            }
            continue;
        }

        // Strictly greater, so a rest equal to the tick goes to the final payment. The balance
        // covers at least one tick here, and therefore also any rest that is no larger.
        if (_cost > change) {
            const Vector3 from = payer->transform()->position() + Vec3::up;
            const Vector3 to = transform()->position() + Vec3::up;
            StartRoutine(MoneyFlying(from, to));
            _cost -= change;
            Pay(change);
            WriteCost();
            co_await WaitSeconds{TICK_WAIT};
            continue;
        }

        // The last payment takes exactly the rest and flies no coin.
        const int rest = _cost;
        _cost = 0;
        Pay(rest);
        WriteCost();
        break;
    }

    // The stored rest is already 0 at this point, which lets Init finish the purchase if the
    // session ends during the hiding.
    BeginHiding();
    // The last pass evaluates the curve slightly beyond 1, so the curve's end value decides the
    // final scale.
    while (_hidingT <= 1.f) {
        _hidingT += HIDING_SPEED * Time::deltaTime();
        transform()->SetLocalScale(_hidingScale * _hidingCurve.Evaluate(_hidingT));
        co_await NextFrame{};
    }
    // Only a purchase made now: zones rebuilt from the save at load are built silently.
    SoundBank::Play(GameSound::Fanfare);
    Build();
}

// Purely visual: the payment does not wait for the coin, and without a factory or a spawned coin
// the routine just ends.
Routine Builder::MoneyFlying(Vector3 from, Vector3 to) {
    GameObject* coin = _resourceFactory ? _resourceFactory->Spawn(from, ResourceType::Money) : nullptr;
    if (!coin) {
        co_return;
    }
    Ref<GameObject> coinRef(coin);
    TrackCoin(coin);

    const float side = _moneyFlyingRightLenght * Random::Range(-1.f, 1.f);
    const Quaternion look = LookRotation(to - from, Vec3::up);
    // The random turn changes the coin's own right axis, which the sideways swerve below follows,
    // so coins take different paths.
    coin->transform()->SetRotation(AngleAxis(Random::Range(-COIN_TURN_ANGLE, COIN_TURN_ANGLE), Vec3::up) * look);
    float t = 0.f;
    while (t <= 1.f) {
        GameObject* live = coinRef.get();
        // Build may destroy the coin between two frames, so it is looked up again before each
        // move.
        if (!live || !live->IsAlive()) {
            co_return;
        }
        t += Time::deltaTime() / _moneyFlyingDuration;
        const float a = _moneyFlyingCurve.Evaluate(t);
        Transform* node = live->transform();
        // A straight line plus a rise and a swerve, both scaled by the same curve value. The last
        // step can carry t past 1, so it is clamped for the line to stop at the target.
        node->SetPosition(Lerp(from, to, Mathf::Clamp01(t)) + Vec3::up * (a * _moneyFlyingHeight) +
                          node->right() * (a * side));
        co_await NextFrame{};
    }
    if (coinRef.IsValid()) {
        Destroy(coinRef.get());
    }
}

// Buying starts one of these each round, and an earlier one may still be running. Each writes a
// scale computed from the stored default, so overlapping punches do not compound.
Routine Builder::PunchMoneyText() {
    if (!_moneyCostText) {
        co_return;
    }
    Ref<Text> label(_moneyCostText);
    float t = 0.f;
    while (true) {
        Text* live = label.get();
        if (!live) {
            co_return;
        }
        t += PUNCH_SPEED * Time::deltaTime();
        live->transform()->SetLocalScale(_defaultMoneyScale * _punchCurve.Evaluate(t));
        // Checked after the scale is written, so the label is left at the curve's end value.
        if (t > 1.f) {
            co_return;
        }
        co_await NextFrame{};
    }
}

} // namespace meadow
