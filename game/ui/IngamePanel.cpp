/*
 * Runs the money counter and the coins that fly to it. The counter shows the saved money less
 * _moneyInFlight, so it climbs as coins land although the save already holds the full sum.
 * HoldBack raises the amount in flight; SpawnHeldBackCoins then starts a routine whose coins each
 * give their share back through Land. SpawnCoins does both in one go, while the tutorial panel
 * holds back first and spawns later. Whoever holds back an amount must later spawn the same
 * amount, or the counter stays too low.
 */
#include "game/ui/IngamePanel.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundSetting.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/tutorial/TutorUIPanel.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace meadow {

MEADOW_COMPONENT(IngamePanel);

namespace {

// Spherical interpolation of two points taken as vectors from the origin: the direction turns on
// the great arc while the length goes linearly, which bends the coins' paths.
Vector3 SlerpPoints(const Vector3& a, const Vector3& b, float t) {
    float la = glm::length(a);
    float lb = glm::length(b);
    // A point at the origin has no direction, and dividing by its length would give no usable
    // vector, so the path falls back to a straight line.
    if (la < 1e-5f || lb < 1e-5f) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 da = a / la;
    Vector3 db = b / lb;
    // Rounding can carry the dot product of two unit vectors just past 1, where acos returns NaN.
    float cosine = Mathf::Clamp(glm::dot(da, db), -1.f, 1.f);
    Vector3 across = db - da * cosine;
    float acrossLength = glm::length(across);
    // Parallel directions need no turn and opposite ones define no single arc; in both cases
    // nothing is left to normalise.
    if (acrossLength < 1e-6f) {
        return LerpUnclamped(a, b, t);
    }
    // From (2, 0, 0) to (0, 4, 0) at t 0.5 the direction has turned 45 degrees and the length is
    // 3.
    float angle = std::acos(cosine) * t;
    Vector3 direction = da * std::cos(angle) + (across / acrossLength) * std::sin(angle);
    return direction * Mathf::LerpUnclamped(la, lb, t);
}

// The fallback stands in for a destroyed object, which lets a coin's movement carry on from the
// last known position.
Vector3 PositionOf(const Ref<GameObject>& go, const Vector3& fallback) {
    GameObject* g = go.get();
    return g ? g->transform()->position() : fallback;
}

} // namespace

void IngamePanel::Fields(FieldVisitor& f) {
    f("_moneyIcon", _moneyIcon);
    f("_moneyText", _moneyText);
    f("_joyPanel", _joyPanel);
    f("_tutorPanel", _tutorPanel);
    f("_moneyIconTemplate", _moneyIconTemplate);
    f("_soundText", _soundText);
}

void IngamePanel::SetParts(Transform* moneyIcon, Text* moneyText, GameObject* joyPanel,
                           const Template& moneyIconTemplate) {
    _moneyIcon = moneyIcon;
    _moneyText = moneyText;
    _joyPanel = joyPanel;
    _moneyIconTemplate = moneyIconTemplate;
}

void IngamePanel::PersonalInit() {
    if (_save) {
        UpdateMoneyText(_save->Money);
    }
    ShowSoundSetting();
}

void IngamePanel::ToggleSound() {
    SoundSetting::Set(!SoundSetting::IsOn());
    ShowSoundSetting();
}

void IngamePanel::ShowSoundSetting() {
    if (_soundText) {
        _soundText->SetText(SoundSetting::IsOn() ? "Sound on" : "Sound off");
    }
}

void IngamePanel::UpdateMoneyText(int currentValue) {
    if (_moneyText) {
        // With 100 saved and 30 in flight the text reads 70. The subtraction is done in long long
        // so that it cannot overflow an int.
        _moneyText->SetText(std::to_string(static_cast<long long>(currentValue) - _moneyInFlight));
    }
}

void IngamePanel::SetActiveJoystick(bool value) {
    if (!_joyPanel) {
        return;
    }
    if (auto* joystick = _joyPanel->GetComponentInChildren<FloatingJoystick>(true)) {
        joystick->SetUsable(value);
    }
}

void IngamePanel::Methods(MethodVisitor& m) {
    m("OpenUpgradesStore", &IngamePanel::OpenUpgradesStore);
    m("ToggleSound", &IngamePanel::ToggleSound);
}

void IngamePanel::OpenUpgradesStore() {
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Upgrades);
    }
}

// With credit false nothing is added here, so the money must already be in the save; otherwise the
// counter would dip and climb back to the old total. With credit true it is added before the first
// coin exists and does not depend on one arriving.
void IngamePanel::SpawnCoins(int amount, Transform* startPoint, bool credit) {
    if (amount <= 0) {
        return;
    }
    if (credit) {
        SaveManager::AddMoney(amount, false);
        if (SaveManager::IsLoaded()) {
            SaveManager::SaveData();
        }
    }
    HoldBack(amount);
    SpawnHeldBackCoins(amount, startPoint);
}

void IngamePanel::HoldBack(int amount) {
    if (amount <= 0) {
        return;
    }
    _moneyInFlight += amount;
    UpdateMoneyText(SaveManager::GetSaveData().Money);
}

// Expects HoldBack to have been called with the same amount. The start is kept as a Ref because
// the routine spans many frames, in which that object may be destroyed.
void IngamePanel::SpawnHeldBackCoins(int amount, Transform* startPoint) {
    StartRoutine(SpawnCoinsRoutine(amount, Ref<GameObject>(startPoint ? startPoint->gameObject() : nullptr)));
}

void IngamePanel::Land(int value) {
    SoundBank::Play(GameSound::Coin);
    // The floor of zero keeps the counter from showing more than the saved money if more lands
    // than was held back.
    _moneyInFlight = std::max(_moneyInFlight - value, 0);
    UpdateMoneyText(SaveManager::GetSaveData().Money);
}

Routine IngamePanel::SpawnCoinsRoutine(int amount, Ref<GameObject> startPoint) {
    int count = std::min(amount, MAX_COINS);
    if (count <= 0) {
        co_return;
    }
    // The shares add up to the amount exactly. If the cap were 10, an amount of 23 would make ten
    // coins of 2 and an extra one of 3, while an amount of 4 would make four coins of 1.
    int share = amount / count;
    int rest = amount % count;
    for (int i = 0; i < count; ++i) {
        CreateCoin(share, startPoint);
        co_await WaitSeconds{SPAWN_INTERVAL};
    }
    if (rest != 0) {
        CreateCoin(rest, startPoint);
    }
}

void IngamePanel::CreateCoin(int value, const Ref<GameObject>& startPoint) {
    GameObject* coin = _moneyIconTemplate ? Instantiate(_moneyIconTemplate, transform()) : nullptr;
    if (!coin) {
        // Nothing to show it with: the counter shows it at once.
        Land(value);
        return;
    }
    coin->transform()->SetPosition(PositionOf(startPoint, transform()->position()));
    StartRoutine(MoveCoin(Ref<GameObject>(coin), startPoint,
                          Ref<GameObject>(_moneyIcon ? _moneyIcon->gameObject() : nullptr), value));
}

Routine IngamePanel::MoveCoin(Ref<GameObject> coin, Ref<GameObject> startPoint, Ref<GameObject> endPoint, int value) {
    Vector2 burst = Random::insideUnitCircle() * (static_cast<float>(Input::ScreenWidth()) / 10.f);
    Vector3 offset(burst.x, burst.y, 0.f);
    Vector3 start = PositionOf(startPoint, PositionOf(coin, Vec3::zero));
    float t = 0.f;
    while (t <= 1.f) {
        t += Time::deltaTime() * BURST_SPEED;
        // Read again each frame so the burst moves along with its start point; once that is gone,
        // the last position is kept.
        start = PositionOf(startPoint, start);
        if (GameObject* c = coin.get()) {
            c->transform()->SetPosition(SlerpPoints(start, start + offset, std::min(t, 1.f)));
        }
        co_await NextFrame{};
    }
    t = 0.f;
    co_await WaitSeconds{BURST_PAUSE};
    Vector3 flightStart = PositionOf(coin, start + offset);
    // Without an icon to fly to, the end is the coin's own position: it stays put for the length
    // of the flight and then lands as usual.
    Vector3 end = PositionOf(endPoint, flightStart);
    while (t <= 1.f) {
        t += Time::deltaTime() * FLIGHT_SPEED;
        end = PositionOf(endPoint, end);
        if (GameObject* c = coin.get()) {
            c->transform()->SetPosition(SlerpPoints(flightStart, end, std::min(t, 1.f)));
        }
        co_await NextFrame{};
    }
    // Runs whether or not the coin object still exists, so one destroyed in mid-flight still gives
    // its value back to the counter.
    Land(value);
    if (GameObject* c = coin.get()) {
        Destroy(c);
    }
}

} // namespace meadow
