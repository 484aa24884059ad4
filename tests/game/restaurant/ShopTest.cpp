/*
 * Checks a shop that buys what its intake collector receives and shows the money as coins. Receive
 * adds items without running a frame, so a whole batch meets the shop at once on the next one. The
 * money is credited and stored at that sale; the coins then pass through three counted stages,
 * flying to the counter, lying on it and flying to the player, and credit nothing themselves. The
 * tests move the player in and out of reach and compare coins, items sold and money.
 */
#include "game/restaurant/Shop.h"
#include "RestaurantFixture.h"
#include "game/resources/ResourceCollector.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

// A counter at the origin: the intake collector buys grass, coins land on a 10 cm area a metre
// up, and the shop's volume is 6 m wide around it.
class ShopTest : public RestaurantFixture {
protected:
    void SetUp() override {
        // The base supplies the store, catalogue and factory. Its pile and pickup are not made, as
        // the shop works without them.
        RestaurantFixture::SetUp();
        GameObject* playerGo = Create("Player");
        playerGo->transform()->SetPosition(FAR);
        playerGo->AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        playerGo->AddComponent<RigidBody>()->SetIsKinematic(true);
        player = playerGo->AddComponent<PlayerController>();

        GameObject* shopGo = Create("Shop");
        auto* volume = shopGo->AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({6.f, 2.f, 6.f});
        // The volume spans 3 m to each side of the origin in x and z, and its centre is raised so
        // that it stands on the ground.
        volume->SetCenter({0.f, 1.f, 0.f});
        GameObject* intakeGo = Create("Intake", shopGo);
        intakeGo->transform()->SetPosition({0.f, 0.f, 20.f}); // out of the player's way
        intake = intakeGo->AddComponent<ResourceCollector>();
        intake->SetResourceTypes({ResourceType::GreenGrass});
        intake->SetCapacity(100);
        GameObject* spawn = Create("SpawnPoint", shopGo);
        spawn->transform()->SetPosition({0.f, 1.5f, 0.f});
        GameObject* area = Create("CoinArea", shopGo);
        area->transform()->SetPosition({0.f, 1.f, 0.f});
        area->transform()->SetLocalScale({0.1f, 0.02f, 0.1f});
        shop = shopGo->AddComponent<Shop>();
        shop->SetParts(intake, spawn->transform(), area->transform());
        // Init follows SetParts and the player's creation, because it works with both.
        shop->Init(catalogue, player, nullptr);
        Frames(1);
    }

    void Receive(int items) {
        for (int i = 0; i < items; ++i) {
            GameObject* item = factory.Spawn(intake->transform()->position(), ResourceType::GreenGrass);
            intake->AddResource(item->GetComponent<ResourceChunk>());
        }
    }
    // Hides the base helper of the same name, which would move the base's own player pointer, null
    // in these tests.
    void Place(const Vector3& at) {
        player->transform()->SetPosition(at);
        Frames(3);
    }
    int Money() const { return SaveManager::GetSaveData().Money; }

    static constexpr Vector3 FAR{30.f, 0.f, 30.f};
    // Declared again here, so the shop tests use this pointer and not the one in the base class.
    PlayerController* player = nullptr;
    ResourceCollector* intake = nullptr;
    Shop* shop = nullptr;
};

TEST_F(ShopTest, ItemsReceivedInOneFrameAreBoughtAtOnceOneCoinEachThenCoinsPopOnePerFrame) {
    Receive(10);
    ASSERT_EQ(intake->GetResourceAmount(), 10);
    Frames(1);
    EXPECT_EQ(intake->GetResourceAmount(), 0);
    EXPECT_EQ(shop->itemsSold(), 10);
    EXPECT_EQ(Money(), START_MONEY + 10) << "credited at the sale, one coin per item";
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), "{\"Money\":60}") << "and written with it";
    // The first coin pops in the same frame as the sale; four more frames bring it to 1 + 4 = 5,
    // with none landed yet.
    EXPECT_EQ(shop->coinsToCounter(), 1);
    Frames(4);
    EXPECT_EQ(shop->coinsToCounter(), 5);
    Seconds(1.f);
    EXPECT_EQ(shop->coinsToCounter(), 0);
    EXPECT_EQ(shop->coinsOnCounter(), 10) << "the coins wait on the counter";
    Seconds(5.f);
    EXPECT_EQ(shop->coinsOnCounter(), 10) << "for the player, indefinitely";
}

TEST_F(ShopTest, CoinsGlideToAPlayerWithinReachEvenAfterHeLeavesAndOnlyShowTheMoney) {
    Receive(4);
    Seconds(1.5f);
    ASSERT_EQ(shop->coinsOnCounter(), 4);
    // Four items have been sold by now, so this is 50 + 4 = 54, and it must stay so until the last
    // coin has landed.
    const int money = Money();

    // 2.5 m from the coins: out of reach, inside the volume.
    Place({0.f, 0.f, 2.5f});
    EXPECT_TRUE(shop->isPlayerStay());
    Frames(10);
    EXPECT_EQ(shop->coinsOnCounter(), 4);

    // 1.9 m: they set off, and keep going when he walks out of the volume.
    Place({0.f, 0.f, 1.9f});
    EXPECT_EQ(shop->coinsOnCounter(), 0);
    EXPECT_EQ(shop->coinsToPlayer(), 4);
    Place(FAR * 0.2f);
    // A fifth of FAR is (6, 0, 6), outside the 3 m reach of the volume, while the four coins are
    // still on their way.
    EXPECT_FALSE(shop->isPlayerStay());
    Seconds(4.f);
    EXPECT_EQ(shop->coinsToPlayer(), 0) << "every coin reached him";
    EXPECT_EQ(Money(), money) << "the money was his at the sale: a landing credits nothing more";
}

// Whatever the rhythm of sales, the money credited is the count of items sold.
TEST_F(ShopTest, TheCoinsCreditedEqualTheItemsSold) {
    const int start = Money();
    int received = 0;
    // The remainder gives pauses of 1, 3, 0, 3, 2 and 3 frames. Seven items need seven frames to
    // pop their coins, so the next two arrive while the earlier coins are still coming out. The
    // batch of 0 checks that receiving nothing sells nothing.
    for (int batch : {1, 3, 0, 7, 2, 15}) {
        Receive(batch);
        received += batch;
        Frames(batch % 4);
    }
    Place({0.f, 0.f, 1.f});
    Seconds(6.f);
    EXPECT_EQ(shop->itemsSold(), received);
    EXPECT_EQ(Money() - start, received);
    // All three stages are empty, so no coin is stuck. The batches add up to 28 items and 28 coins
    // of money.
    EXPECT_EQ(shop->coinsToCounter() + shop->coinsOnCounter() + shop->coinsToPlayer(), 0);
}

} // namespace
} // namespace meadow::test
