/*
 * Checks the cash pile and its pickup with a scene built by hand: sales turn into coins that fly
 * to the stacks, and a pickup turns the pile into money. Most tests start a sale with Spawn, let
 * game time pass with Seconds or Settle, then compare three separate things: the coins owed, the
 * coin objects alive and the money in memory or in the store. The waits are worked out from the
 * fixture's spawn rate and flight time, so they have to change together with those constants.
 * MakePile comes before MakePickup, since the pickup is given the pile.
 */
#include "RestaurantFixture.h"

#include "game/tutorial/TutorStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

class CashPileTest : public RestaurantFixture {
protected:
    // The handler captures this fixture and appends to the shared list, so events are kept in
    // order of arrival.
    std::vector<int>& Listen(ITutorEventsExecutor& executor) {
        executor.OnTutorEvent.Add([this](int e) { events.push_back(e); });
        return events;
    }
    // Every coin of every sale has landed.
    void Settle() { Seconds(static_cast<float>(MILKSHAKE_PRICE * 2) * SPAWN_RATE + COIN_FLIGHT + 0.1f); }
    // Long enough for any sweep of a 12-place pile and the last flights to the player.
    void Sweep() { Seconds(4.f * 0.2f + 12.f * 0.05f + 1.f); }

    std::vector<int> events;
};

TEST_F(CashPileTest, ASaleMakesThePriceInCoinsSpawnRateApartAndEachLandsOnce) {
    MakePile();
    Listen(*pile);
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    EXPECT_EQ(CountAlive("Money"), 1) << "the first coin at once";
    // The first coin is made inside Spawn itself, which leaves 10 - 1 = 9 to come.
    EXPECT_EQ(pile->cointInSpawnRoutine(), MILKSHAKE_PRICE - 1);
    Seconds(SPAWN_RATE * 4.5f);
    // After 0.45 s the coins of 0, 0.1, 0.2, 0.3 and 0.4 s exist. Stopping half a step between two
    // coins keeps the count clear of rounding in the frame times.
    EXPECT_EQ(CountAlive("Money"), 5);
    Settle();
    EXPECT_EQ(CountAlive("Money"), MILKSHAKE_PRICE);
    EXPECT_EQ(pile->allCoins(), MILKSHAKE_PRICE);
    EXPECT_EQ(pile->coins().size(), static_cast<size_t>(MILKSHAKE_PRICE));
    EXPECT_EQ(pile->cointInSpawnRoutine(), 0);
    EXPECT_EQ(events, std::vector<int>(MILKSHAKE_PRICE, static_cast<int>(TutorStep::Wait)));
    // Three stacks of three hold only nine, so the tenth coin needs the fourth stack however the
    // coins are spread.
    EXPECT_EQ(ActiveMarkers(), 4) << "ten coins reach into every stack";
}

TEST_F(CashPileTest, TheSaleTakesThePayersPositionOnceAndOutlivesThePayer) {
    MakePile();
    GameObject* seat = Create("Seat");
    Transform* payer = MakePayer({-3.f, 0.f, -2.f});
    payer->SetParent(seat->transform(), true);
    const Vector3 from = payer->position();
    pile->Spawn(ResourceType::MilkShake, payer);
    EXPECT_EQ(payer->parent(), seat->transform()) << "the payer is not re-parented";
    ASSERT_EQ(pile->flyingResources().size(), 1u);
    // Flights are kept in the stack point's local space. The payer at (-3, 0, -2) seen from the
    // point at (4, 1, 0) is (-7, -1, -2), and one unit up gives (-7, 0, -2).
    const Vector3 expectedStart = pile->stackPoint()->InverseTransformPoint(from) + Vec3::up;
    EXPECT_LT(glm::length(pile->flyingResources()[0]->StartPosition - expectedStart), 1e-4f);

    Seconds(SPAWN_RATE * 2.5f);
    payer->SetPosition({30.f, 0.f, 30.f});
    Frames(1);
    ResourceChunk* moved = pile->flyingResources().back().get();
    ASSERT_NE(moved, nullptr);
    EXPECT_LT(glm::length(moved->StartPosition - expectedStart), 1e-4f) << "the payer is not read again";
    // The payer goes while the sale is still running, so the coins that remain have to be made
    // without it.
    Destroy(payer->gameObject());
    Settle();
    EXPECT_EQ(pile->allCoins(), MILKSHAKE_PRICE) << "every coin of the price is made and counted";
}

TEST_F(CashPileTest, AFullPileCountsEveryCoinButKeepsOnlyThoseWithAPlace) {
    MakePile();
    ASSERT_EQ(pile->currentMaxCoinAmount(), 12);
    pile->Spawn(ResourceType::Cake, MakePayer());
    Seconds(static_cast<float>(CAKE_PRICE) * SPAWN_RATE + COIN_FLIGHT + 0.1f);
    // The pile owes all 30 coins although it has room for 12 objects: the amount must not be taken
    // from the coins that can be seen.
    EXPECT_EQ(pile->allCoins(), CAKE_PRICE);
    EXPECT_EQ(pile->coins().size(), 12u);
    Frames(1);
    EXPECT_EQ(CountAlive("Money"), 12) << "coins without a place are destroyed on landing";
}

TEST_F(CashPileTest, EveryLayoutHoldsBetweenTheLowestAndTheHighestStacks) {
    MakePile(1, 3);
    for (int i = 0; i < 30; ++i) {
        // Four stacks of height 1 to 3 give 4 x 1 = 4 up to 4 x 3 = 12 places. GetMoney is called
        // between the checks so that the limits are also tested on the layout that follows each
        // handover.
        EXPECT_GE(pile->currentMaxCoinAmount(), 4);
        EXPECT_LE(pile->currentMaxCoinAmount(), 12);
        pile->GetMoney();
    }
}

TEST_F(CashPileTest, APickupCreditsTheWholePileAtOnceInTheStoreThenSweepsTheCoins) {
    MakePile();
    MakePickup();
    Listen(*pickup);
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    Settle();
    ASSERT_TRUE(pickup->PickUp());
    EXPECT_EQ(Money(), START_MONEY + MILKSHAKE_PRICE);
    EXPECT_EQ(StoredMoney(), MoneyRecord(START_MONEY + MILKSHAKE_PRICE)) << "written when the pile hands itself over";
    EXPECT_EQ(events, std::vector<int>{static_cast<int>(TutorStep::CollectMoney)});
    EXPECT_EQ(pile->allCoins(), 0);
    EXPECT_TRUE(pile->coins().empty());

    // Four stacks and ten coins: at least 4 x 0.2 s + 10 x 0.05 s.
    Seconds(4.f * 0.2f + 10.f * 0.05f - 0.1f);
    // At 1.2 s the sweep is 0.1 s short of its minimum of 1.3 s, so it must still be running.
    EXPECT_EQ(pickup->runningSweeps(), 1);
    Sweep();
    EXPECT_EQ(pickup->runningSweeps(), 0);
    EXPECT_TRUE(pickup->flyingResources().empty());
    EXPECT_EQ(CountAlive("Money"), 0) << "each coin is destroyed on reaching the player";
    EXPECT_EQ(ActiveMarkers(), 0);
    EXPECT_EQ(Money(), START_MONEY + MILKSHAKE_PRICE) << "the flying coins are only a picture";
}

TEST_F(CashPileTest, APickupDuringASaleTakesWhatIsMadeAndLeavesTheRestForTheNext) {
    MakePile();
    MakePickup();
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    Seconds(SPAWN_RATE * 3.5f);
    const int made = CountAlive("Money");
    // At 0.35 s the coins of 0, 0.1, 0.2 and 0.3 s have been made. With a flight of 0.3 s the
    // later ones are still in the air, and the pickup has to credit them as well.
    ASSERT_EQ(made, 4);
    ASSERT_FALSE(pile->flyingResources().empty()) << "some coins are caught flying";
    ASSERT_TRUE(pickup->PickUp());
    EXPECT_EQ(Money(), START_MONEY + made);
    EXPECT_EQ(StoredMoney(), MoneyRecord(START_MONEY + made));
    EXPECT_TRUE(pile->flyingResources().empty());

    Settle();
    // Six coins are left of the ten: the pickup does not cancel the sale in progress.
    EXPECT_EQ(pile->allCoins(), MILKSHAKE_PRICE - made) << "the rest of the sale lands in the new layout";
    ASSERT_TRUE(pickup->PickUp());
    Sweep();
    EXPECT_EQ(Money(), START_MONEY + MILKSHAKE_PRICE);
    EXPECT_EQ(CountAlive("Money"), 0);
}

TEST_F(CashPileTest, ASecondPickupOwesNothingAndAQuitDuringTheSweepKeepsTheMoney) {
    MakePile();
    MakePickup();
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    pile->Spawn(ResourceType::Cake, MakePayer({2.f, 0.f, -2.f}));
    Seconds(static_cast<float>(CAKE_PRICE) * SPAWN_RATE + COIN_FLIGHT + 0.1f);
    // Both sales run side by side, so the longer one sets the wait of 3.4 s. The 40 coins owed are
    // far more than the 12 places.
    const int owed = MILKSHAKE_PRICE + CAKE_PRICE;
    ASSERT_TRUE(pickup->PickUp());
    EXPECT_FALSE(pickup->PickUp()) << "nothing arrived since";
    EXPECT_EQ(Money(), START_MONEY + owed);
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        ASSERT_EQ(StoredMoney(), MoneyRecord(START_MONEY + owed)) << "a quit at frame " << frame << " of the sweep";
    }
    // Loading again replaces the money in memory with the stored record, so the next check reads
    // what a restart would find.
    SaveManager::LoadAllData();
    EXPECT_EQ(Money(), START_MONEY + owed);
}

TEST_F(CashPileTest, WalkingIntoThePickupCollectsAndWalkingInAgainCollectsOnlyWhatCameSince) {
    MakePile();
    MakePickup();
    Frames(2);
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    Settle();
    Place({4.f, 0.f, -3.f});
    EXPECT_EQ(Money(), START_MONEY + MILKSHAKE_PRICE);
    // The volume reaches from z = -4 to z = -2, so this step leaves it and the next Place is a
    // fresh entry.
    Place({0.f, 0.f, 10.f});
    Place({4.f, 0.f, -3.f});
    EXPECT_EQ(Money(), START_MONEY + MILKSHAKE_PRICE) << "an empty pile pays nothing";
    Place({0.f, 0.f, 10.f});
    pile->Spawn(ResourceType::MilkShake, MakePayer());
    Settle();
    Place({4.f, 0.f, -3.f});
    EXPECT_EQ(Money(), START_MONEY + 2 * MILKSHAKE_PRICE);
}

TEST_F(CashPileTest, ALongDayOfSalesAndPickupsLeavesNothingBehind) {
    MakePile();
    MakePickup();
    Frames(1);
    // Taken before the first payer exists: payers, coins and sweeps of all 20 rounds must be gone
    // for the counts to match again.
    const int before = CountObjects();
    for (int day = 0; day < 20; ++day) {
        Transform* payer = MakePayer();
        pile->Spawn(ResourceType::MilkShake, payer);
        Seconds(SPAWN_RATE * 5.f);
        Destroy(payer->gameObject());
        pickup->PickUp(); // mid-sale: the rest waits for the next pickup
        Settle();
        pickup->PickUp();
        Sweep();
    }
    EXPECT_EQ(Money(), START_MONEY + 20 * MILKSHAKE_PRICE);
    EXPECT_EQ(CountObjects(), before);
}

} // namespace
} // namespace meadow::test
