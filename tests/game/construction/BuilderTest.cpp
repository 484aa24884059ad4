#include "game/construction/Builder.h"
#include "ConstructionFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

class BuilderTest : public ConstructionFixture {
protected:
    Builder* Zone(int cost, BuilderType type = BuilderType::Field) {
        Builder* zone = MakeZone(type, cost);
        zone->Init(&factory, ui);
        zone->OnBuilt.Add([this](BuilderType t) { built.push_back(t); });
        zone->OnTutorEvent.Add([this](int e) { tutorEvents.push_back(e); });
        return zone;
    }

    // Puts the player on the pad and steps until the pad has noticed him.
    void Enter(Builder* zone) {
        PutPlayerOn(zone);
        for (int i = 0; i < 5 && !zone->isPaying() && !zone->isBought(); ++i) {
            Frames(1);
        }
        ASSERT_TRUE(zone->isPaying() || zone->isBought());
    }

    void Leave(Builder* zone) {
        TakePlayerAway();
        for (int i = 0; i < 5 && zone->isPaying(); ++i) {
            Frames(1);
        }
        ASSERT_FALSE(zone->isPaying());
    }

    // Steps until the condition holds, at most the given frames; returns the frames taken.
    template <class F> int FramesUntil(F condition, int limit = 600) {
        int n = 0;
        while (!condition() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    std::vector<BuilderType> built;
    std::vector<int> tutorEvents;
};

TEST_F(BuilderTest, InitShowsTheFullPriceAndHidesTheConstruction) {
    Builder* zone = Zone(120);
    EXPECT_EQ(zone->startCost(), 120);
    EXPECT_EQ(zone->moneyCostText()->text(), "120");
    EXPECT_FALSE(zone->GetBuilding()->activeSelf());
    EXPECT_TRUE(Approximately(zone->playerEnteredScale(), zone->defaultScale() * 1.2f));
    EXPECT_FALSE(zone->IsBuild());
}

TEST_F(BuilderTest, NothingIsPaidWhileThePlayerWalks) {
    SetMoney(500);
    Builder* zone = Zone(200);
    HoldStick(true);
    Frames(3);
    ASSERT_TRUE(player->IsMoving());
    Enter(zone);
    Seconds(1.f);
    EXPECT_EQ(Money(), 500);
    EXPECT_EQ(zone->cost(), 200);

    HoldStick(false);
    const int frames = FramesUntil([&] { return Money() != 500; }, 10);
    // The stick is read in one frame's update, the player stops in the next physics step and the
    // tick follows in that frame's routines.
    EXPECT_LE(frames, 3);
    EXPECT_EQ(Money(), 500 - 11);
    EXPECT_EQ(zone->cost(), 200 - 11);
}

// Price 200: a tick is 10 at a curve value of 1. With less money than the rest the slow rate
// (curve 0.25) applies, with at least the rest the fast one.
TEST_F(BuilderTest, SlowAndFastRates) {
    struct Row {
        const char* name;
        int money;
        int change;
    };
    const Row rows[] = {
        {"short of the price", 50, 3},
        {"one short", 199, 3},
        {"exactly the price", 200, 11},
        {"rich", 5000, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        SetMoney(row.money);
        Builder* zone = Zone(200);
        Enter(zone);
        EXPECT_EQ(zone->cost(), 200 - row.change);
        EXPECT_EQ(Money(), row.money - row.change);
        EXPECT_EQ(zone->moneyCostText()->text(), std::to_string(200 - row.change));
        EXPECT_EQ(moneyText->text(), std::to_string(row.money - row.change));
        // The next tick comes 0.05 s later, not sooner.
        Frames(2);
        EXPECT_EQ(zone->cost(), 200 - row.change);
        Frames(2);
        EXPECT_EQ(zone->cost(), 200 - 2 * row.change);
    }
}

TEST_F(BuilderTest, FullPurchaseTicksCoinsThenBuilds) {
    SetMoney(500);
    Builder* zone = Zone(200);
    std::set<uint64_t> coins;
    auto seeCoins = [&] {
        size_t before = coins.size();
        for (GameObject* root : scene()->rootObjects()) {
            if (root->IsAlive() && root->name() == "Money") {
                coins.insert(root->instanceId());
            }
        }
        return coins.size() - before;
    };

    PutPlayerOn(zone);
    int lastPaymentFrame = -1;
    size_t coinsAtLastPayment = 0;
    for (int frame = 0; frame < 200 && !zone->isBought(); ++frame) {
        Frames(1);
        const size_t fresh = seeCoins();
        if (zone->isBought()) {
            lastPaymentFrame = frame;
            coinsAtLastPayment = fresh;
        }
    }
    ASSERT_GE(lastPaymentFrame, 0);
    // 18 ticks of 11 leave 2, which the last payment takes without a coin.
    EXPECT_EQ(coins.size(), 18u);
    EXPECT_EQ(coinsAtLastPayment, 0u);
    EXPECT_EQ(Money(), 300);
    EXPECT_EQ(zone->cost(), 0);
    EXPECT_EQ(moneyText->text(), "300");

    // The pad shrinks away with the label at 0, then the construction comes.
    EXPECT_EQ(zone->moneyCostText()->text(), "0");
    EXPECT_FALSE(zone->IsBuild());
    const float startScale = zone->transform()->localScale().x;
    Frames(10);
    EXPECT_LT(zone->transform()->localScale().x, startScale);
    EXPECT_EQ(zone->moneyCostText()->text(), "0");
    EXPECT_TRUE(built.empty());

    const int frames = FramesUntil([&] { return zone->IsBuild(); }, 60);
    EXPECT_LE(frames + 10, 32); // about half a second of hiding
    EXPECT_FALSE(zone->gameObject()->activeSelf());
    GameObject* building = zone->GetBuilding();
    EXPECT_TRUE(building->activeSelf());
    EXPECT_LT(building->transform()->localScale().y, 1.f); // the scale-in starts from nothing
    EXPECT_EQ(built, std::vector<BuilderType>{BuilderType::Field});
    EXPECT_EQ(tutorEvents, std::vector<int>{0});
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Field));
    EXPECT_NE(Prefs::GetString("Farm_SaveBuilderData").find(R"({"BuilderType":0,"Status":true})"), std::string::npos);

    Seconds(0.6f);
    EXPECT_TRUE(Approximately(building->transform()->localScale(), Vector3{2.f, 3.f, 2.f}));
    EXPECT_EQ(CoinsInFlight(), 0u);
    EXPECT_EQ(Money(), 300);
}

// Every payment ticks a little higher than the one before; the purchase ends in one fanfare, and a
// zone built again from the save at load plays none.
TEST_F(BuilderTest, APurchaseTicksRisingInPitchAndPlaysItsFanfareOnce) {
    SoundBank::Load();
    RecordingAudio& audio = Audio::UseRecording();
    SetMoney(500);
    Builder* zone = Zone(200);
    PutPlayerOn(zone);
    FramesUntil([&] { return zone->IsBuild(); }, 300);
    ASSERT_TRUE(zone->IsBuild());
    Seconds(1.f);
    EXPECT_EQ(audio.Count(SoundBank::Name(GameSound::Fanfare)), 1);
    std::vector<float> ticks;
    for (const RecordingAudio::Played& p : audio.played()) {
        if (p.clip == SoundBank::Name(GameSound::PayTick)) {
            ticks.push_back(p.pitch);
        }
    }
    ASSERT_EQ(ticks.size(), 19u); // 18 ticks and the last payment
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GT(ticks[i], ticks[i - 1]) << i;
    }
    EXPECT_NEAR(ticks.back(), 2.f, 1e-5f);

    audio.Clear();
    Builder* saved = Zone(100, BuilderType::BarnCow_1);
    saved->Build();
    Frames(5);
    EXPECT_EQ(audio.Count(SoundBank::Name(GameSound::Fanfare)), 0);
    Audio::UseSilent();
}

TEST_F(BuilderTest, LeavingKeepsTheReducedCostAndTheTickOfTheFullPrice) {
    SetMoney(1000);
    Builder* zone = Zone(200);
    Enter(zone);
    FramesUntil([&] { return zone->cost() <= 200 - 3 * 11; });
    Leave(zone);
    const int cost = zone->cost();
    const int money = Money();
    EXPECT_EQ(1000 - money, 200 - cost);
    Seconds(1.f);
    EXPECT_EQ(zone->cost(), cost);
    EXPECT_EQ(Money(), money);
    EXPECT_TRUE(Approximately(zone->transform()->localScale(), zone->defaultScale(), 1e-3f));

    // Back on the pad the tick is still a twentieth of the full price, not of the rest.
    Enter(zone);
    EXPECT_EQ(zone->cost(), cost - 11);
    EXPECT_EQ(Money(), money - 11);
    Seconds(0.5f);
    EXPECT_TRUE(Approximately(zone->transform()->localScale(), zone->playerEnteredScale(), 1e-2f));
}

TEST_F(BuilderTest, APartPaymentOutlivesTheSession) {
    SetMoney(1000);
    Builder* zone = Zone(200, BuilderType::BarnCow_1);
    Enter(zone);
    FramesUntil([&] { return zone->cost() <= 200 - 3 * 11; });
    Leave(zone);
    const int cost = zone->cost();
    const int money = Money();
    ASSERT_LT(cost, 200);

    // Quitting now: the store already holds both the money taken and the zone's rest.
    const std::string prefix = SaveManager::GetSceneIdentifier();
    EXPECT_EQ(Prefs::GetString(prefix + "SaveData"), "{\"Money\":" + std::to_string(money) + "}");
    zone->gameObject()->SetActive(false); // the old session's zone is gone
    SaveManager::LoadAllData();
    Builder* again = Zone(200, BuilderType::BarnCow_1);
    EXPECT_EQ(again->cost(), cost) << "the next session's zone asks only for the rest";

    // Finishing the purchase forgets the rest; a zone of a built type starts at its price.
    Enter(again);
    FramesUntil([&] { return again->isBought() && !built.empty(); });
    ASSERT_FALSE(built.empty());
    EXPECT_FALSE(Prefs::HasKey(prefix + "SaveBuilderCost" + std::to_string(static_cast<int>(BuilderType::BarnCow_1))));
    EXPECT_EQ(Money(), money - cost);
}

TEST_F(BuilderTest, APurchasePaidInFullCountsAsBoughtIfTheSessionEndsDuringTheHiding) {
    SetMoney(1000);
    Builder* zone = Zone(100, BuilderType::BarnCow_1);
    Enter(zone);
    FramesUntil([&] { return zone->cost() == 0; });
    ASSERT_TRUE(built.empty()) << "still hiding";
    zone->gameObject()->SetActive(false); // the session ends here
    SaveManager::LoadAllData();
    EXPECT_FALSE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_1));
    Zone(100, BuilderType::BarnCow_1);
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_1))
        << "saved as bought, for the build order to rebuild";
    EXPECT_EQ(Money(), 900);
}

TEST_F(BuilderTest, ShortOfOneTickTakesWhatThereIsAndWaits) {
    SetMoney(2);
    Builder* zone = Zone(200);
    Enter(zone);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(zone->cost(), 198);
    Seconds(1.f);
    EXPECT_EQ(zone->cost(), 198);
    EXPECT_TRUE(zone->isPaying());

    // Paying goes on once a whole slow tick is there.
    SetMoney(2);
    Seconds(0.5f);
    EXPECT_EQ(zone->cost(), 198);
    SetMoney(3);
    Frames(1);
    EXPECT_EQ(zone->cost(), 195);
    EXPECT_EQ(Money(), 0);
}

// Less money than one tick but more than the rest: only the rest is taken.
TEST_F(BuilderTest, ShortOfOneTickButAboveTheRestTakesOnlyTheRest) {
    SetMoney(1000);
    Builder* zone = Zone(200);
    Enter(zone);
    FramesUntil([&] { return zone->cost() == 2; });
    ASSERT_EQ(zone->cost(), 2);
    SetMoney(8);
    FramesUntil([&] { return zone->isBought(); }, 10);
    EXPECT_TRUE(zone->isBought());
    EXPECT_EQ(zone->cost(), 0);
    EXPECT_EQ(Money(), 6);
    Seconds(1.f);
    EXPECT_TRUE(zone->IsBuild());
    EXPECT_EQ(Money(), 6);
}

TEST_F(BuilderTest, CoinFliesFromThePlayerToThePadAndVanishes) {
    SetMoney(1000);
    Builder* zone = MakeZone(BuilderType::Field, 200, {6.f, 0.f, 0.f});
    zone->Init(&factory, ui);
    player->transform()->SetPosition({6.f, 0.f, 0.5f});
    FramesUntil([&] { return CoinsInFlight() > 0; }, 5);
    ASSERT_EQ(CoinsInFlight(), 1u);
    TakePlayerAway();
    GameObject* coin = nullptr;
    for (GameObject* root : scene()->rootObjects()) {
        if (root->name() == "Money") {
            coin = root;
        }
    }
    ASSERT_NE(coin, nullptr);
    Ref<GameObject> ref(coin);
    // Started one unit above the player's feet, it rises on its arc towards the pad.
    EXPECT_NEAR(coin->transform()->position().y, 1.f, 0.2f);
    Seconds(0.25f);
    ASSERT_TRUE(ref.IsValid());
    EXPECT_GT(ref->transform()->position().y, 1.5f);
    Seconds(0.35f);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(CoinsInFlight(), 0u);
}

TEST_F(BuilderTest, EveryTickPunchesTheLabel) {
    SetMoney(1000);
    Builder* zone = Zone(200);
    Transform* label = zone->moneyCostText()->transform();
    const Vector3 rest = zone->defaultMoneyScale();
    Enter(zone);
    Frames(1);
    EXPECT_GT(label->localScale().x, rest.x * 1.05f);
    Leave(zone);
    Seconds(0.4f);
    EXPECT_TRUE(Approximately(label->localScale(), rest, 1e-4f));
}

TEST_F(BuilderTest, OtherCollidersDoNotPay) {
    SetMoney(1000);
    Builder* zone = Zone(200);
    GameObject* crate = Create("Crate");
    crate->AddComponent<RigidBody>()->SetUseGravity(false);
    crate->AddComponent<BoxCollider>()->SetSize(Vector3{0.5f});
    crate->transform()->SetPosition({0.f, 1.f, 0.f});
    Seconds(0.5f);
    EXPECT_FALSE(zone->isPaying());
    EXPECT_EQ(Money(), 1000);
}

TEST_F(BuilderTest, TutorialEventsOfTheTypes) {
    const std::pair<BuilderType, int> rows[] = {
        {BuilderType::Field, 0},          {BuilderType::BarnCow_1, 2},      {BuilderType::BarnCow_2, -1},
        {BuilderType::BarnCow_3, -1},     {BuilderType::Bridge, 11},        {BuilderType::GrassWorker, 8},
        {BuilderType::MilkWorker, 10},    {BuilderType::BarnChicken_1, 13}, {BuilderType::BarnChicken_2, -1},
        {BuilderType::BarnChicken_3, -1}, {BuilderType::TownHall, 9},       {BuilderType::RyeWorker, 18},
        {BuilderType::EggsWorker, 20},    {BuilderType::Bridge_2, 21},      {BuilderType::TownHall_2, 19},
        {BuilderType::FieldRye, 12},
    };
    for (const auto& [type, event] : rows) {
        SCOPED_TRACE(BuilderTypeName(type));
        tutorEvents.clear();
        built.clear();
        Builder* zone = Zone(10, type);
        zone->Build();
        EXPECT_EQ(tutorEvents, event < 0 ? std::vector<int>{} : std::vector<int>{event});
        EXPECT_EQ(built, std::vector<BuilderType>{type});
        EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(type));
    }
}

// The tutorial event comes before OnBuilt, and the zone is already hidden and saved when both run.
TEST_F(BuilderTest, BuildOrderOfItsSteps) {
    Builder* zone = Zone(10, BuilderType::BarnCow_1);
    std::vector<std::string> seen;
    zone->OnTutorEvent.Add([&](int) {
        seen.push_back(std::string("tutor built=") + (zone->IsBuild() ? "1" : "0") +
                       " active=" + (zone->gameObject()->activeSelf() ? "1" : "0") + " saved=" +
                       (SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_1) ? "1" : "0"));
    });
    zone->OnBuilt.Add([&](BuilderType) { seen.push_back(std::string("built ") + (zone->IsBuild() ? "1" : "0")); });
    zone->Build();
    EXPECT_EQ(seen, (std::vector<std::string>{"tutor built=0 active=0 saved=1", "built 1"}));
}

} // namespace
} // namespace meadow::test
