#include "ProductionFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/production/BakeryCake.h"
#include "game/production/CakeCollector.h"
#include "game/production/Conveyor.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/ResourceTable.h"
#include "game/tutorial/TutorStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

ResourceToBakeCake Ingredient(ResourceType type, int amount) {
    ResourceToBakeCake entry;
    entry.ResourceType = type;
    entry.Amount = amount;
    return entry;
}

// A bakery built in code: one collector for eggs and one for corn beside it, times short enough
// to count passes. Items are dropped straight into a collector, as if their flight from a carried
// stack had just ended.
class BakeryTest : public ProductionFixture {
protected:
    CakeCollector* MakeCollector(ResourceType type, Vector3 at, int capacity = 12) {
        GameObject* go = Create(std::string(ResourceTypeName(type)) + "Collector");
        go->transform()->SetPosition(at);
        auto* collector = go->AddComponent<CakeCollector>();
        collector->SetResourceTypes({type});
        collector->SetCapacity(capacity);
        collector->SetStackPoint(Create("StackPoint", go)->transform());
        collector->Init();
        return collector;
    }

    void Build(std::vector<ResourceToBakeCake> recipe = {Ingredient(ResourceType::Eggs, 2),
                                                         Ingredient(ResourceType::Corn, 2)},
               int capacity = 6) {
        eggs = MakeCollector(ResourceType::Eggs, {-2.f, 0.f, 0.f});
        corn = MakeCollector(ResourceType::Corn, {2.f, 0.f, 0.f});
        GameObject* go = Create("Bakery");
        go->transform()->SetPosition({0.f, 0.f, 3.f});
        GameObject* oven = Create("Oven", go);
        bakery = go->AddComponent<BakeryCake>();
        bakery->Configure(std::move(recipe), oven->transform(), capacity, 0.1f, 0.5f, 0.2f);
        bakery->OnTutorEvent.Add([this](int e) { events.push_back(e); });
    }

    void Start() { bakery->Init({eggs, corn}); }

    std::vector<ResourceChunk*> Drop(CakeCollector* collector, int count) {
        std::vector<ResourceChunk*> dropped;
        for (int i = 0; i < count; ++i) {
            GameObject* item =
                Instantiate(catalogue->GetPrefabByType(collector->GetResourceType()), collector->transform());
            EXPECT_NE(item, nullptr);
            if (item) {
                dropped.push_back(item->GetComponent<ResourceChunk>());
                collector->AddResource(dropped.back());
            }
        }
        return dropped;
    }

    int Count(ResourceType type) const {
        for (const ResourceToBakeCake& entry : bakery->recipe()) {
            if (entry.ResourceType == type) {
                return entry.GetCount();
            }
        }
        return -1;
    }

    // Every item that can fly has flown and every complete recipe has been baked.
    void Settle() { Seconds(4.f); }

    CakeCollector* eggs = nullptr;
    CakeCollector* corn = nullptr;
    BakeryCake* bakery = nullptr;
    std::vector<int> events;
};

TEST_F(BakeryTest, BakesExactlyOneCakePerFullRecipeAndLeavesTheRestInTheCollectors) {
    struct Case {
        int eggs, corn;
        int cakes, eggsLeft, cornLeft, eggsCounted, cornCounted;
    };
    // Two eggs and two corn a cake: what one cake cannot use waits in its collector, or counts
    // toward the next cake once the bakery has taken it.
    const Case cases[] = {
        {2, 2, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 2, 1}, {3, 2, 1, 0, 0, 1, 0},
        {5, 2, 1, 1, 0, 2, 0}, {4, 4, 2, 0, 0, 0, 0}, {0, 3, 0, 0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.eggs) + " eggs, " + std::to_string(c.corn) + " corn");
        Build();
        Start();
        Drop(eggs, c.eggs);
        Drop(corn, c.corn);
        Settle();
        EXPECT_EQ(bakery->cakeAmount(), c.cakes);
        EXPECT_EQ(eggs->GetResourceAmount(), c.eggsLeft);
        EXPECT_EQ(corn->GetResourceAmount(), c.cornLeft);
        EXPECT_EQ(Count(ResourceType::Eggs), c.eggsCounted);
        EXPECT_EQ(Count(ResourceType::Corn), c.cornCounted);
        EXPECT_EQ(bakery->flyingCount(), 0);
        // Every item that reached the oven raised its task's event, and is gone.
        const int arrivedEggs = c.eggs - c.eggsLeft;
        const int arrivedCorn = c.corn - c.cornLeft;
        EXPECT_EQ(std::count(events.begin(), events.end(), static_cast<int>(TutorStep::PourEggs)), arrivedEggs);
        EXPECT_EQ(std::count(events.begin(), events.end(), static_cast<int>(TutorStep::PourCorn)), arrivedCorn);
        EXPECT_EQ(static_cast<int>(events.size()), arrivedEggs + arrivedCorn);
        EXPECT_EQ(CountRoots("Eggs") + CountRoots("Corn"), 0);
        events.clear();
        Rebuild();
    }
}

TEST_F(BakeryTest, AnIngredientOnItsWayWhenACakeIsBakedCountsOnceTowardTheNext) {
    // Three eggs a cake, one corn: the corn is complete long before the eggs, and each cake's
    // corn is taken while the eggs of the one before are still arriving.
    Build({Ingredient(ResourceType::Eggs, 3), Ingredient(ResourceType::Corn, 1)});
    Start();
    Drop(eggs, 6);
    Drop(corn, 3);
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 2);
    EXPECT_EQ(corn->GetResourceAmount(), 0);
    EXPECT_EQ(Count(ResourceType::Corn), 1) << "the third corn waits for three more eggs";
    EXPECT_EQ(Count(ResourceType::Eggs), 0);
    Drop(eggs, 3);
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 3);
    EXPECT_EQ(Count(ResourceType::Corn), 0);
}

TEST_F(BakeryTest, AnIngredientDestroyedOnItsWayIsTakenAgain) {
    Build();
    const std::vector<ResourceChunk*> dropped = Drop(eggs, 3);
    Drop(corn, 2);
    // The first pass takes the top egg and corn at once; that egg never reaches the oven.
    Start();
    ASSERT_EQ(bakery->flyingCount(), 2);
    ASSERT_EQ(dropped.back()->transform()->parent()->gameObject()->name(), "Oven");
    Destroy(dropped.back()->gameObject());
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 1) << "the third egg stands in for the lost one";
    EXPECT_EQ(eggs->GetResourceAmount(), 0);
    EXPECT_EQ(Count(ResourceType::Eggs), 0);
}

TEST_F(BakeryTest, AFullBakeryTakesNothingUntilACakeIsTaken) {
    Build({Ingredient(ResourceType::Eggs, 1), Ingredient(ResourceType::Corn, 1)}, 1);
    Start();
    Drop(eggs, 3);
    Drop(corn, 3);
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 1);
    EXPECT_TRUE(bakery->IsFull());
    EXPECT_EQ(eggs->GetResourceAmount(), 2);
    EXPECT_EQ(corn->GetResourceAmount(), 2);
    EXPECT_TRUE(bakery->GetCake());
    EXPECT_FALSE(bakery->GetCake()) << "no second cake was ready";
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 1);
    EXPECT_EQ(eggs->GetResourceAmount(), 1);
}

TEST_F(BakeryTest, ARecipeKindWithoutACollectorIsReportedAndNeverTaken) {
    Build({Ingredient(ResourceType::Eggs, 1), Ingredient(ResourceType::Rice, 1)});
    Log::Clear();
    Start();
    bool reported = false;
    for (const LogLine& line : Log::Buffer()) {
        reported |= line.text.find("no collector serves Rice") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    Drop(eggs, 2);
    Settle();
    EXPECT_EQ(bakery->cakeAmount(), 0);
    EXPECT_EQ(Count(ResourceType::Eggs), 1);
}

TEST_F(BakeryTest, TheBeltCarriesEachCakeToTheTableAndLeavesTheRestInTheBakeryWhileTheTableIsFull) {
    Build({Ingredient(ResourceType::Eggs, 1), Ingredient(ResourceType::Corn, 1)});
    GameObject* tableGo = Create("Table");
    tableGo->transform()->SetPosition({0.f, 0.f, -6.f});
    GameObject* cell = Create("Cell_0", tableGo);
    auto* table = tableGo->AddComponent<ResourceTable>();
    table->Configure({cell->transform()}, Template::Find("TableCellEffect"));
    GameObject* belt = Create("Belt");
    std::vector<Transform*> points;
    for (int i = 0; i < 2; ++i) {
        GameObject* point = Create("P" + std::to_string(i), belt);
        point->transform()->SetPosition({0.f, 0.8f, -static_cast<float>(i)});
        points.push_back(point->transform());
    }
    auto* conveyor = belt->AddComponent<Conveyor>();
    conveyor->Configure(ResourceType::Cake, points, 0.5f);
    Start();
    table->Init();
    conveyor->Init(catalogue, bakery, table);
    Drop(eggs, 4);
    Drop(corn, 4);
    Seconds(10.f);
    ResourceChunk* served = table->resource(0);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->ResourceType, ResourceType::Cake);
    // One cake on the table, one on each of the two slots; the fourth waits in the bakery.
    EXPECT_TRUE(conveyor->IsFull());
    EXPECT_EQ(bakery->cakeAmount(), 1);
}

} // namespace
} // namespace meadow::test
