#include "ConstructionFixture.h"
#include "engine/core/Log.h"
#include "game/construction/BuildersOrderController.h"
#include "game/production/ChickenBarn.h"
#include "game/production/CowsBarn.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace meadow::test {
namespace {

// Reports tutorial progress the way the carried stacks and output stacks do.
class FakeExecutor : public Component, public ITutorEventsExecutor {};

using Types = std::set<BuilderType>;

// Every zone of the map, both barns with three stalls whose stall objects are the zones'
// buildings, a tutor and the build order, initialised in the composition root's order.
class BuildOrderTest : public ConstructionFixture {
protected:
    void MakeMap() {
        for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
            const auto type = static_cast<BuilderType>(i);
            zones.push_back(MakeZone(type, 10, {3.f * static_cast<float>(i), 0.f, -20.f}, false));
        }
        cows = Create("CowBarn")->AddComponent<CowsBarn>();
        cows->SetQueues(Stalls({BuilderType::BarnCow_1, BuilderType::BarnCow_2, BuilderType::BarnCow_3}),
                        ZoneObjects({BuilderType::BarnCow_1, BuilderType::BarnCow_2, BuilderType::BarnCow_3}));
        chickens = Create("ChickenBarn")->AddComponent<ChickenBarn>();
        const std::vector<BuilderType> chickenTypes{BuilderType::BarnChicken_1, BuilderType::BarnChicken_2,
                                                    BuilderType::BarnChicken_3};
        chickens->SetQueues(Stalls(chickenTypes), ZoneObjects(chickenTypes));
        executor = Create("Executor")->AddComponent<FakeExecutor>();
        order = Create("BuildOrder")->AddComponent<BuildersOrderController>();
    }

    // A start of the game at the tutorial step with these constructions saved as built.
    void Load(int step, const Types& saved) {
        for (BuilderType type : saved) {
            SaveManager::Build(type);
        }
        MakeTutor(step);
        MakeMap();
        for (Builder* zone : zones) {
            zone->Init(&factory, ui);
        }
        tutor->Init(nullptr, ui);
        order->Init(zones, tutor);
    }

    Builder* Zone(BuilderType type) const { return zones[static_cast<size_t>(type)]; }

    std::vector<GameObject*> ZoneObjects(const std::vector<BuilderType>& types) const {
        std::vector<GameObject*> out;
        for (BuilderType t : types) {
            out.push_back(Zone(t)->gameObject());
        }
        return out;
    }
    std::vector<GameObject*> Stalls(const std::vector<BuilderType>& types) const {
        std::vector<GameObject*> out;
        for (BuilderType t : types) {
            out.push_back(Zone(t)->GetBuilding());
        }
        return out;
    }

    Types Offered() const {
        Types out;
        for (Builder* zone : zones) {
            if (zone->gameObject()->activeSelf()) {
                out.insert(zone->GetBuilderType());
            }
        }
        return out;
    }
    Types Standing() const {
        Types out;
        for (Builder* zone : zones) {
            if (zone->GetBuilding()->activeSelf()) {
                out.insert(zone->GetBuilderType());
            }
        }
        return out;
    }
    static Types AllBut(const Types& left) {
        Types out;
        for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
            if (!left.count(static_cast<BuilderType>(i))) {
                out.insert(static_cast<BuilderType>(i));
            }
        }
        return out;
    }

    std::vector<Builder*> zones;
    CowsBarn* cows = nullptr;
    ChickenBarn* chickens = nullptr;
    FakeExecutor* executor = nullptr;
    BuildersOrderController* order = nullptr;
};

using B = BuilderType;

TEST_F(BuildOrderTest, OfferedAtEachStartOfTheGame) {
    struct Row {
        const char* name;
        int step;
        Types saved;
        Types offered;
        bool barnsInitialised;
    };
    const Types boughtLate{B::Field, B::BarnCow_1, B::BarnCow_2, B::GrassWorker, B::TownHall, B::BarnChicken_1};
    const Row rows[] = {
        {"first start", 0, {}, {B::Field}, false},
        // Restarts in the grass and cow steps bring the bought field back.
        {"grass step", 1, {B::Field}, {}, false},
        {"cow step", 2, {B::Field}, {B::BarnCow_1}, false},
        {"feeding step",
         3,
         {B::Field, B::BarnCow_1},
         AllBut({B::Field, B::BarnCow_1, B::BarnCow_3, B::BarnChicken_2, B::BarnChicken_3}),
         true},
        {"after the tutorial", TUTOR_STEP_COUNT, boughtLate,
         AllBut(
             {B::Field, B::BarnCow_1, B::BarnCow_2, B::GrassWorker, B::TownHall, B::BarnChicken_1, B::BarnChicken_3}),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        zones.clear();
        Load(row.step, row.saved);
        EXPECT_EQ(Offered(), row.offered);
        EXPECT_EQ(Standing(), row.saved);
        EXPECT_EQ(Log::Contains("AbstractBarn.init"), row.barnsInitialised);
        // Rebuilt constructions only remember their tutorial events: the step stays.
        EXPECT_EQ(tutor->GetCurrentStep(), row.step);
        for (BuilderType type : row.saved) {
            EXPECT_TRUE(Zone(type)->IsBuild()) << BuilderTypeName(type);
        }
    }
}

TEST_F(BuildOrderTest, StallQueueAtLoad) {
    Load(TUTOR_STEP_COUNT, {B::Field, B::BarnCow_1, B::BarnCow_2});
    // Stall 1 is built: its zone stays hidden and its stall stands.
    EXPECT_FALSE(Zone(B::BarnCow_2)->gameObject()->activeSelf());
    EXPECT_TRUE(Zone(B::BarnCow_2)->GetBuilding()->activeSelf());
    // Stall 2 is offered because stall 1's rebuild ran after the queue listened to it.
    EXPECT_TRUE(Zone(B::BarnCow_3)->gameObject()->activeSelf());
    EXPECT_FALSE(Zone(B::BarnCow_3)->GetBuilding()->activeSelf());
    // Buying it brings its stall.
    Zone(B::BarnCow_3)->Build();
    EXPECT_TRUE(Zone(B::BarnCow_3)->GetBuilding()->activeSelf());
    EXPECT_FALSE(Zone(B::BarnCow_3)->gameObject()->activeSelf());
}

TEST_F(BuildOrderTest, FirstSessionWalksThroughTheTutorialZones) {
    Load(0, {});
    EXPECT_EQ(Offered(), Types{B::Field});

    Zone(B::Field)->Build();
    EXPECT_EQ(tutor->GetCurrentStep(), 1);
    EXPECT_EQ(Offered(), Types{});

    executor->OnTutorEvent(static_cast<int>(TutorStep::CollectGrass));
    EXPECT_EQ(tutor->GetCurrentStep(), 2);
    EXPECT_EQ(Offered(), Types{B::BarnCow_1});
    EXPECT_FALSE(Log::Contains("AbstractBarn.init"));

    // Buying the first stall completes the cow task; the feeding step opens every zone and sets up
    // the stall queues, which then hear this very purchase and offer the second stall.
    Zone(B::BarnCow_1)->Build();
    EXPECT_EQ(tutor->GetCurrentStep(), 3);
    EXPECT_EQ(Offered(), AllBut({B::Field, B::BarnCow_1, B::BarnCow_3, B::BarnChicken_2, B::BarnChicken_3}));
    EXPECT_TRUE(Zone(B::BarnCow_1)->GetBuilding()->activeSelf());
    EXPECT_FALSE(Zone(B::BarnCow_2)->GetBuilding()->activeSelf());

    Zone(B::BarnCow_2)->Build();
    EXPECT_TRUE(Zone(B::BarnCow_3)->gameObject()->activeSelf());
    EXPECT_FALSE(Zone(B::BarnCow_2)->gameObject()->activeSelf());
}

TEST_F(BuildOrderTest, FirstStallBoughtByPayment) {
    Load(2, {B::Field});
    SetMoney(100);
    PutPlayerOn(Zone(B::BarnCow_1));
    // These zones have no trigger volume: the pad is entered through its relay.
    Zone(B::BarnCow_1)->GetComponentInChildren<BuilderTrigger>()->OnPlayerEntered(player);
    Seconds(1.5f);
    EXPECT_TRUE(Zone(B::BarnCow_1)->IsBuild());
    EXPECT_EQ(Money(), 90);
    EXPECT_TRUE(Zone(B::BarnCow_2)->gameObject()->activeSelf());
    EXPECT_EQ(tutor->GetCurrentStep(), 3);
}

TEST_F(BuildOrderTest, ABarnOfOneStallLeavesItsZoneAlone) {
    Load(TUTOR_STEP_COUNT, {});
    GameObject* stall = Zone(B::BarnCow_1)->GetBuilding();
    GameObject* zone = Zone(B::BarnCow_1)->gameObject();
    auto* single = Create("SingleBarn")->AddComponent<CowsBarn>();
    single->SetQueues({stall}, {zone, Zone(B::BarnCow_2)->gameObject()});
    const size_t handlers = Zone(B::BarnCow_1)->OnBuilt.count();
    single->Init();
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(Zone(B::BarnCow_1)->OnBuilt.count(), handlers);
}

TEST_F(BuildOrderTest, ActiveNextBuilderOffersTheFirstUnbuiltZone) {
    Load(TUTOR_STEP_COUNT, {B::Field, B::BarnCow_1});
    order->ActiveNextBuilder();
    EXPECT_EQ(Offered(), Types{B::BarnCow_2});
    order->SetActiveAllBuilders(false);
    EXPECT_EQ(Offered(), Types{});
}

} // namespace
} // namespace meadow::test
