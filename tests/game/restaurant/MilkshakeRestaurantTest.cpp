/*
 * Follows milk from the player's back through the blender to the table, and the milkshakes from
 * there to coins and credited money, in the project's Farm scene. A bot walks the player while
 * RunUntil steps the frames, so movement, pouring and collecting run through the game's own code.
 * One fixture closes the visitor queue and the test takes products off the table itself; the
 * derived one leaves the queue open and lets the scene's visitors buy. Both end by walking into
 * the pickup and checking that the money rises once.
 */
#include "app/Bot.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/VisitorQueue.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace meadow::test {
namespace {

constexpr float FRAME = 1.f / 60.f;

// The project's Farm scene as a new game: the player carries milk to the blender and the tests
// stand in for the visitors, whose queue is closed, unless a test keeps the restaurant open.
class MilkshakeRestaurantTest : public ::testing::Test {
protected:
    // Read by SetUp, so it has to be set in a constructor. A change in the test body would come
    // too late.
    bool visitorsCome = false;

    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // looked-up pointers without checking them again.
        ASSERT_TRUE(StartFarmScene(runtime, error)) << error;
        bot = std::make_unique<app::Bot>(*runtime);
        runtime->Frame(FRAME);
        Startup* startup = FindObjectOfType<Startup>();
        ASSERT_TRUE(startup && startup->isLoaded());
        player = FindObjectOfType<PlayerController>();
        collector = FindObjectOfType<BlenderCollector>();
        blender = FindObjectOfType<Blender>();
        table = FindObjectOfType<ResourceTable>();
        pile = FindObjectOfType<CashStacker>();
        pickup = FindObjectOfType<CashTrigger>();
        ASSERT_TRUE(player && collector && blender && table && pile && pickup);
        VisitorQueue* queue = FindObjectOfType<VisitorQueue>();
        ASSERT_NE(queue, nullptr);
        queue->gameObject()->SetActive(visitorsCome);
    }
    void TearDown() override {
        // The bot was built on a reference to the runtime, so it goes first.
        bot.reset();
        runtime.reset();
        Input::Reset();
    }

    bool RunUntil(const std::function<bool()>& done, float limit) {
        // The condition runs before each frame and once after the last, so it may do work of its
        // own: WalkTo steers in it and the cell test records in it.
        for (float t = 0.f; t < limit; t += FRAME) {
            if (done()) {
                return true;
            }
            runtime->Frame(FRAME);
        }
        return done();
    }
    bool WalkTo(const Vector3& target) {
        // The bot is called once per frame until it reports arrival. Giving up after 30 seconds of
        // game time returns false, so a blocked path fails the test instead of hanging it.
        return RunUntil([&] { return bot->WalkTo(target, 0.3f); }, 30.f);
    }

    void CarryMilk(int count) {
        BackStacker* carried = player->GetComponent<BackStacker>();
        ASSERT_NE(carried, nullptr);
        for (int i = 0; i < count; ++i) {
            GameObject* milk = Instantiate(Template::Find("Milk"), player->transform()->position(), IdentityQuat());
            // This returns from CarryMilk only. The weight check after the call in the first test
            // would then notice the missing milk.
            ASSERT_NE(milk, nullptr);
            carried->AddResource(milk, ResourceType::Milk, true);
        }
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<app::Bot> bot;
    PlayerController* player = nullptr;
    BlenderCollector* collector = nullptr;
    Blender* blender = nullptr;
    ResourceTable* table = nullptr;
    CashStacker* pile = nullptr;
    CashTrigger* pickup = nullptr;
};

TEST_F(MilkshakeRestaurantTest, CarriedMilkIsServedInCellOrderAndWalkingIntoThePickupCreditsEveryPrice) {
    CarryMilk(3);
    BackStacker* carried = player->GetComponent<BackStacker>();
    // Three milks weigh 6, so each one counts 2 towards the backpack.
    ASSERT_EQ(carried->GetWeightBackpack(), 6);
    std::vector<int> poured;
    blender->OnTutorEvent.Add([&poured](int e) { poured.push_back(e); });

    ASSERT_TRUE(WalkTo(collector->transform()->position()));
    std::vector<int> fillOrder;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Each frame adds the cells that are newly full, and the find keeps a cell from being
            // listed twice. Cells filled within one frame are listed by index, so the order is
            // only observed from frame to frame. It relies on the closed queue, as nobody empties
            // a cell meanwhile.
            for (int i = 0; i < table->CellCount(); ++i) {
                if (table->resource(i) && std::find(fillOrder.begin(), fillOrder.end(), i) == fillOrder.end()) {
                    fillOrder.push_back(i);
                }
            }
            return fillOrder.size() == 3;
        },
        30.f));
    EXPECT_EQ(fillOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(carried->GetWeightBackpack(), 0);
    EXPECT_FALSE(poured.empty());

    // Visitors take each product from the lowest full cell and pay for the kind they took.
    const int before = SaveManager::GetSaveData().Money;
    int prices = 0;
    GameObject* visitor = runtime->activeScene()->CreateGameObject("Visitor");
    visitor->transform()->SetPosition(table->GetFreeCellPosition(0) + Vector3(0.f, 0.f, -2.f));
    for (int served = 0; served < 3; ++served) {
        const int cell = table->GetFullCellIndex();
        // GetResourceForIndex takes the product off the table, so the lowest full cell moves up by
        // one each round: 0, 1, 2.
        ASSERT_EQ(cell, served);
        ResourceChunk* product = table->GetResourceForIndex(cell);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->ResourceType, ResourceType::MilkShake);
        // Each milkshake pays 10, so the three sales must bring 30 coins to the pile.
        prices += 10;
        pile->Spawn(product->ResourceType, visitor->transform());
        // Once taken, the product no longer belongs to the table, so the test, in the visitor's
        // place, destroys it after its kind has been used for the sale.
        Destroy(product->gameObject());
    }
    ASSERT_TRUE(RunUntil([&] { return pile->allCoins() == prices; }, 10.f));

    ASSERT_TRUE(WalkTo(pickup->transform()->position()));
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + prices);
    // The stored text is compared whole, so the record must hold the money and nothing else.
    EXPECT_EQ(Prefs::GetString("Farm_SaveData", ""), "{\"Money\":" + std::to_string(before + prices) + "}");
    RunUntil([&] { return pickup->runningSweeps() == 0 && pickup->flyingResources().empty(); }, 10.f);
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + prices) << "credited once";
}

class MilkshakeRestaurantOpenTest : public MilkshakeRestaurantTest {
protected:
    // The base constructor has set the flag to false by now, and SetUp runs only after this one,
    // so the queue stays active.
    MilkshakeRestaurantOpenTest() { visitorsCome = true; }
};

// The whole line with the scene's own visitors: three milk poured become three milkshakes, which
// visitors buy, and walking into the pickup credits exactly their prices, once.
TEST_F(MilkshakeRestaurantOpenTest, PouredMilkIsBoughtByVisitorsAndThePickupCreditsTheirPrices) {
    CarryMilk(3);
    ASSERT_TRUE(WalkTo(collector->transform()->position()));
    const int price = 10;
    // True while a sale is still delivering coins. Without it the wait could end at 30 coins with
    // another sale already under way.
    auto paying = [&] { return !pile->flyingResources().empty() || pile->cointInSpawnRoutine() > 0; };
    ASSERT_TRUE(RunUntil([&] { return pile->allCoins() == 3 * price && !paying(); }, 180.f))
        << "coins on the pile: " << pile->allCoins();
    // Nothing more is made, so nothing more is sold.
    RunUntil([] { return false; }, 20.f);
    EXPECT_EQ(pile->allCoins(), 3 * price);
    // No full cell is left, so each milkshake made was also taken.
    EXPECT_EQ(table->GetFullCellIndex(), ResourceTable::NO_CELL);

    const int before = SaveManager::GetSaveData().Money;
    ASSERT_TRUE(WalkTo(pickup->transform()->position()));
    // The result is not checked: the wait only gives late credits time to appear before the money
    // is compared.
    RunUntil([&] { return pickup->runningSweeps() == 0 && pickup->flyingResources().empty(); }, 10.f);
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + 3 * price);
    EXPECT_EQ(pile->allCoins(), 0);
}

} // namespace
} // namespace meadow::test
