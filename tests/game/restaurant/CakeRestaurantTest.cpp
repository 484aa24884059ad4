/*
 * Plays one full day of cake sales in the running Farm scene, from dropped ingredients to money in
 * the save data. SetUp starts the scene and looks up the objects that the steps share, Drop fills
 * a collector, and RunUntil advances the game while adding up sales it reads from the log. Sales
 * are noticed nowhere else, so frames in which a cake may be sold have to pass through RunUntil.
 * The test then moves the player onto the pickup and compares the money with the number sold.
 */
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/production/BakeryCake.h"
#include "game/production/CakeCollector.h"
#include "game/production/Conveyor.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/RestaurantStartup.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace meadow::test {
namespace {

constexpr float FRAME = 1.f / 60.f;

// The project's Farm scene as a new game: ingredients are dropped straight into the bakery's
// collectors, and its own visitors buy the cakes on its navigation mesh.
class CakeRestaurantTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(StartFarmScene(runtime, error)) << error;
        runtime->Frame(FRAME);
        startup = FindObjectOfType<Startup>();
        ASSERT_TRUE(startup && startup->isLoaded());
        auto* restaurant = FindObjectOfType<RestaurantStartup>();
        ASSERT_NE(restaurant, nullptr);
        GameObject* root = restaurant->gameObject();
        bakery = root->GetComponentInChildren<BakeryCake>();
        pile = root->GetComponentInChildren<CashStacker>();
        pickup = root->GetComponentInChildren<CashTrigger>();
        player = FindObjectOfType<PlayerController>();
        ASSERT_TRUE(bakery && pile && pickup && player);
        eggs = bakery->CollectorFor(ResourceType::Eggs);
        corn = bakery->CollectorFor(ResourceType::Corn);
        ASSERT_TRUE(eggs && corn) << "one collector per ingredient";
        price = startup->resourcePrefabsContainer()->GetResPriceByType(ResourceType::Cake);
        ASSERT_GT(price, 0);
        // Lines logged while the scene started are dropped here, so RunUntil counts sales from
        // zero.
        Log::Clear();
    }
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }

    void Drop(CakeCollector* collector, int count) {
        const Template item = startup->resourcePrefabsContainer()->GetPrefabByType(collector->GetResourceType());
        for (int i = 0; i < count; ++i) {
            GameObject* go = Instantiate(item, collector->transform());
            // A fatal assertion leaves only this helper: the test body goes on after a failed
            // drop.
            ASSERT_NE(go, nullptr);
            collector->AddResource(go->GetComponent<ResourceChunk>());
        }
    }

    // Steps until done or the seconds pass, counting the cakes paid for on the way.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // The seconds are game time in steps of 1/60, so a limit of 20 means about 1200 frames.
        // The condition is tested before each frame and once more after the last, so a result
        // reached on the final frame still counts.
        for (float t = 0.f; t < seconds; t += FRAME) {
            if (done()) {
                return true;
            }
            runtime->Frame(FRAME);
            for (const LogLine& line : Log::Buffer()) {
                // Comparing rfind at position 0 with 0 is a prefix test. The count hangs on this
                // exact log text: if the wording changes, sold stays 0 and the first wait times
                // out.
                sold += line.text.rfind("resourceChunk.ResourceType -> Cake", 0) == 0 ? 1 : 0;
            }
            // Emptied after each frame, or the same sale would be counted again on the next one.
            Log::Clear();
        }
        return done();
    }

    std::unique_ptr<Runtime> runtime;
    Startup* startup = nullptr;
    BakeryCake* bakery = nullptr;
    CakeCollector* eggs = nullptr;
    CakeCollector* corn = nullptr;
    CashStacker* pile = nullptr;
    CashTrigger* pickup = nullptr;
    PlayerController* player = nullptr;
    int price = 0;
    int sold = 0;
};

TEST_F(CakeRestaurantTest, VisitorsBuyEveryBakedCakeAndThePickupCreditsWhatTheyPaid) {
    // Two recipes and a half: two cakes, and what is left of the third waits.
    Drop(eggs, 5);
    Drop(corn, 4);
    ASSERT_TRUE(RunUntil([&] { return sold == 2 && pile->allCoins() == 2 * price; }, 90.f))
        << sold << " sold, " << pile->allCoins() << " coins on the pile";
    // A condition that is never met simply lets 20 seconds pass, time in which a surplus cake
    // would show up as a third sale.
    RunUntil([] { return false; }, 20.f);
    EXPECT_EQ(sold, 2) << "one cake per full recipe";
    EXPECT_EQ(bakery->cakeAmount(), 0);
    // Two cakes use four of the five eggs, which leaves one.
    EXPECT_EQ(bakery->recipe().front().GetCount(), 1) << "the fifth egg waits for the next cake";

    const int before = SaveManager::GetSaveData().Money;
    player->transform()->SetPosition(pickup->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return pile->allCoins() == 0; }, 5.f));
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + sold * price) << "every cake sold is credited";
    RunUntil([&] { return pickup->runningSweeps() == 0 && pickup->flyingResources().empty(); }, 10.f);
    // The amount is compared again after the coins have flown, because a second credit on landing
    // would only show now.
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + sold * price) << "once";
}

} // namespace
} // namespace meadow::test
