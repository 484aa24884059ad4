#include "PanelFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"

#include <numeric>

namespace meadow::test {
namespace {

// Where the coin was at the end of each frame's scripts.
class CoinProbe : public Behaviour {
public:
    Ref<GameObject> coin;
    Vector3 last{0.f};
    void LateUpdate() override {
        if (GameObject* c = coin.get()) {
            last = c->transform()->position();
        }
    }
};

class FlyingCoinsTest : public PanelFixture {
protected:
    FlyingCoinsTest() {
        ui->Init(nullptr, nullptr);
        Frames(1);
    }

    GameObject* FirstCoin() const {
        for (Transform* child : ingame->transform()->children()) {
            if (child->gameObject()->name().rfind("FlyingCoin", 0) == 0) {
                return child->gameObject();
            }
        }
        return nullptr;
    }

    int CoinsInFlight() const {
        int n = 0;
        for (Transform* child : ingame->transform()->children()) {
            n += child->gameObject()->name().rfind("FlyingCoin", 0) == 0 && child->gameObject()->IsAlive();
        }
        return n;
    }

    int Shown() const { return std::stoi(ingame->moneyText()->text()); }

    struct Flight {
        std::vector<int> landings; // what the counter gained per frame in which it changed
        int mostInFlight = 0;
        int textMismatches = 0;
        int framesToFirstLanding = -1;
    };

    // Runs frames until no coin is left in flight, watching the counter after each.
    Flight Watch(int maxFrames = 600) {
        Flight f;
        int shown = Shown();
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Frames(1);
            f.mostInFlight = std::max(f.mostInFlight, CoinsInFlight());
            int now = Shown();
            if (now != shown) {
                f.landings.push_back(now - shown);
                if (f.framesToFirstLanding < 0) {
                    f.framesToFirstLanding = frame;
                }
                shown = now;
            }
            f.textMismatches += now != SaveManager::GetSaveData().Money - ingame->moneyInFlight();
            if (CoinsInFlight() == 0 && frame > 2) {
                break;
            }
        }
        return f;
    }
};

TEST_F(FlyingCoinsTest, TheMoneyIsCreditedAtOnceAndTheCounterCountsUpCoinByCoin) {
    struct Case {
        int amount;
        std::vector<int> landings;
    };
    std::vector<int> fifteenTwos(15, 2);
    fifteenTwos.push_back(10);
    const Case cases[] = {
        {40, fifteenTwos},
        {7, std::vector<int>(7, 1)},
        {15, std::vector<int>(15, 1)},
        {16,
         [] {
             std::vector<int> v(15, 1);
             v.push_back(1);
             return v;
         }()},
        {1, {1}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SaveManager::AddMoney(50, true);
        ingame->UpdateMoneyText(50);
        ingame->SpawnCoins(c.amount, taskBox);
        EXPECT_EQ(SaveManager::GetSaveData().Money, 50 + c.amount);
        EXPECT_EQ(Shown(), 50);
        Flight f = Watch();
        EXPECT_EQ(f.landings, c.landings) << "SpawnCoins(" << c.amount << ")";
        EXPECT_EQ(f.mostInFlight, static_cast<int>(c.landings.size())) << "SpawnCoins(" << c.amount << ")";
        EXPECT_EQ(Shown(), 50 + c.amount);
        EXPECT_EQ(f.textMismatches, 0) << "the text shows the money less what is in flight after every frame";
        EXPECT_EQ(CoinsInFlight(), 0);
    }
}

TEST_F(FlyingCoinsTest, ACoinBurstsOutThenPausesThenFliesToTheMoneyIcon) {
    ingame->SpawnCoins(1, taskBox);
    ASSERT_EQ(CoinsInFlight(), 1);
    GameObject* coin = FirstCoin();
    ASSERT_NE(coin, nullptr);
    Ref<GameObject> ref(coin);
    const Vector3 start = taskBox->position();
    const float burstRadius = static_cast<float>(Input::ScreenWidth()) / 10.f;
    // Burst: t grows by 8 × frame time, so 8 frames reach the burst point.
    Vector3 burstEnd;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        burstEnd = coin->transform()->position();
    }
    const float burst = glm::length(Vector2(burstEnd - start));
    EXPECT_LE(burst, burstRadius + 1e-3f);
    // The pause: the coin stays where the burst left it.
    Frames(10);
    EXPECT_TRUE(Approximately(coin->transform()->position(), burstEnd, 1e-3f));

    Flight f = Watch();
    EXPECT_EQ(f.landings, std::vector<int>{1});
    EXPECT_FALSE(ref) << "the coin is destroyed when it lands";
    // Burst (1/8 s), pause (1/4 s) and flight (1/4 s) at 60 frames per second.
    EXPECT_NEAR(18 + f.framesToFirstLanding, 8 + 15 + 15, 2);
}

TEST_F(FlyingCoinsTest, CoinsLandOnTheMoneyIconEvenWhenItMoves) {
    ingame->SpawnCoins(1, taskBox);
    auto* probe = scene->CreateGameObject("Probe")->AddComponent<CoinProbe>();
    probe->coin = FirstCoin();
    ASSERT_TRUE(probe->coin);
    Frames(30);
    // The icon moves while the coin is in flight: the coin follows it.
    ingame->moneyIcon()->SetPosition(ingame->moneyIcon()->position() + Vector3(-80, -40, 0));
    Watch();
    EXPECT_EQ(SaveManager::GetSaveData().Money, 51);
    EXPECT_FALSE(probe->coin);
    // Late updates run after the routines and before the destroys: the landing frame is seen.
    EXPECT_TRUE(Approximately(probe->last, ingame->moneyIcon()->position(), 1e-2f));
}

TEST_F(FlyingCoinsTest, CoinsKeepFlyingWhileAnotherPanelIsShown) {
    ingame->SpawnCoins(12, taskBox);
    Frames(3);
    ui->EnablePanel(PanelType::Upgrades);
    Flight f = Watch();
    EXPECT_EQ(std::accumulate(f.landings.begin(), f.landings.end(), 0), 12);
    EXPECT_EQ(SaveManager::GetSaveData().Money, 62);
    EXPECT_EQ(ingame->moneyText()->text(), "62");
}

TEST_F(FlyingCoinsTest, CoinsFollowTheTimeScale) {
    Time::SetTimeScale(0.5f);
    ingame->SpawnCoins(1, taskBox);
    Flight slow = Watch();
    Time::SetTimeScale(1.f);
    ingame->SpawnCoins(1, taskBox);
    Flight normal = Watch();
    EXPECT_GT(slow.framesToFirstLanding, normal.framesToFirstLanding * 3 / 2);
}

TEST_F(FlyingCoinsTest, WithoutACoinTemplateTheMoneyIsCreditedAtOnce) {
    ingame->SetParts(ingame->moneyIcon(), ingame->moneyText(), joystick->gameObject(), Template());
    ingame->SpawnCoins(40, taskBox);
    Frames(30);
    EXPECT_EQ(SaveManager::GetSaveData().Money, 90);
    EXPECT_EQ(ingame->moneyText()->text(), "90");
}

} // namespace
} // namespace meadow::test

namespace meadow::test {
namespace {

// Quitting at any moment loses nothing: the money is in the record before the first coin flies.
TEST_F(FlyingCoinsTest, CoinsOnlyShowMoneyAlreadyInTheRecord) {
    SaveManager::AddMoney(5, true);
    ingame->SpawnCoins(40, ingame->transform());
    Frames(3);
    ASSERT_GT(CoinsInFlight(), 0);
    EXPECT_EQ(SaveManager::GetSaveData().Money, 45);
    EXPECT_EQ(ingame->moneyInFlight(), 40);
    runtime.SetFocus(false);
    runtime.SetFocus(true);
    Watch();
    EXPECT_EQ(SaveManager::GetSaveData().Money, 45) << "landing adds nothing more";
    EXPECT_EQ(ingame->moneyInFlight(), 0);

    // Credited elsewhere: the coins add nothing, the counter still waits for them.
    SaveManager::AddMoney(10, false);
    ingame->SpawnCoins(10, ingame->transform(), false);
    EXPECT_EQ(Shown(), 45);
    Watch();
    EXPECT_EQ(SaveManager::GetSaveData().Money, 55);
    EXPECT_EQ(Shown(), 55);

    // Held back now, flown later: the counter leaves it out all along.
    SaveManager::AddMoney(7, false);
    ingame->HoldBack(7);
    ingame->UpdateMoneyText(SaveManager::GetSaveData().Money);
    Frames(30);
    EXPECT_EQ(Shown(), 55);
    ingame->SpawnHeldBackCoins(7, ingame->transform());
    Watch();
    EXPECT_EQ(Shown(), 62);
    EXPECT_EQ(SaveManager::GetSaveData().Money, 62);
}

} // namespace
} // namespace meadow::test
