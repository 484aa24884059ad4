#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/storage/Prefs.h"
#include "game/construction/Builder.h"
#include "game/core/Startup.h"
#include "game/fields/Field.h"
#include "game/production/BakeryCake.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/production/CakeCollector.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/Stacker.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/RestaurantStartup.h"
#include "game/workers/GrassWorker.h"
#include "game/workers/IntakePoint.h"
#include "game/workers/MilkWorker.h"
#include "game/workers/WorkersFactory.h"
#include "support/FarmScene.h"
#include "support/Sanitizer.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace meadow::test {
namespace {

// The project's Farm scene started from a save with the given constructions built, on the game's
// own layers and navigation settings (the obstacles cut out of the islands' paths).
class WorkersFarmTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Assets::Clear();
        savedPhysics = PhysicsSettings::Current();
        savedNav = NavSettings::Current();
        const std::string file = std::string(MEADOW_ASSETS_DIR) + "/settings.json";
        PhysicsSettings physics;
        NavSettings nav;
        std::string error;
        ASSERT_TRUE(physics.LoadFile(file, error, true)) << error;
        ASSERT_TRUE(nav.LoadFile(file, physics, error)) << error;
        PhysicsSettings::SetCurrent(physics);
        NavSettings::SetCurrent(nav);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Assets::Clear();
        PhysicsSettings::SetCurrent(savedPhysics);
        NavSettings::SetCurrent(savedNav);
    }

    PhysicsSettings savedPhysics;
    NavSettings savedNav;

    static void Save(const std::vector<BuilderType>& built, int tutorStep = 30) {
        Prefs::SetInt("Tutor", tutorStep);
        test::SaveBought(built);
    }

    Startup* Load() {
        runtime->NewActiveScene("Farm", 1);
        std::string error;
        EXPECT_TRUE(SceneFile::Load("scenes/Farm.json", *scene(), error)) << error;
        Frames(1);
        Startup* startup = FindObjectOfType<Startup>();
        EXPECT_NE(startup, nullptr);
        zones.clear();
        for (Builder* zone : startup->builders()) {
            zones[zone->GetBuilderType()] = zone;
        }
        return startup;
    }

    template <class T> static size_t Count() { return FindObjectsOfType<T>().size(); }

    ResourceCollector* Feeder(BuilderType stall) {
        GameObject* building = zones.at(stall)->GetBuilding();
        return building ? building->GetComponentInChildren<ResourceCollector>(true) : nullptr;
    }

    // Steps until the condition holds or the seconds pass; whether it held.
    template <class F> bool RunUntil(F done, float seconds) {
        for (float t = 0.f; t < seconds; t += frameTime) {
            Frames(1);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    std::map<BuilderType, Builder*> zones;
};

const std::vector<BuilderType> FIRST_ISLAND = {BuilderType::Field,       BuilderType::BarnCow_1,
                                               BuilderType::BarnCow_2,   BuilderType::BarnCow_3,
                                               BuilderType::GrassWorker, BuilderType::MilkWorker};

// With nobody playing, the grass worker keeps every built feeder supplied and the milk worker
// keeps the blender fed, so the restaurant keeps selling, minute after minute.
TEST_F(WorkersFarmTest, FirstIslandWorkersKeepTheChainRunningForTenMinutes) {
    Save(FIRST_ISLAND);
    Load();
    ASSERT_EQ(Count<GrassWorker>(), 1u);
    ASSERT_EQ(Count<MilkWorker>(), 1u);
    std::vector<ResourceCollector*> feeders = {Feeder(BuilderType::BarnCow_1), Feeder(BuilderType::BarnCow_2),
                                               Feeder(BuilderType::BarnCow_3)};
    auto* blender = FindObjectOfType<BlenderCollector>();
    auto* cash = FindObjectOfType<CashStacker>();
    ASSERT_NE(blender, nullptr);
    ASSERT_NE(cash, nullptr);
    std::vector<int> fed(feeders.size(), 0);
    int milk = 0;
    int coins = 0;
    // Every two minutes each feeder and the blender got something, and visitors paid (ten minutes
    // in the release build, two under the sanitizer).
    const int windows = UNDER_SANITIZER ? 1 : 5;
    for (int window = 1; window <= windows; ++window) {
        Seconds(120.f);
        SCOPED_TRACE("minute " + std::to_string(window * 2));
        for (size_t i = 0; i < feeders.size(); ++i) {
            ASSERT_NE(feeders[i], nullptr);
            EXPECT_GT(feeders[i]->landedCount(), fed[i]) << "feeder " << i;
            fed[i] = feeders[i]->landedCount();
        }
        EXPECT_GT(blender->landedCount(), milk);
        milk = blender->landedCount();
        EXPECT_GT(cash->allCoins(), coins);
        coins = cash->allCoins();
    }
}

// A feeder that is hidden or destroyed while the worker walks to it is given up for another.
TEST_F(WorkersFarmTest, AFeederThatGoesAwayOnTheWayIsReplaced) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        Save({BuilderType::Field, BuilderType::BarnCow_1, BuilderType::BarnCow_2, BuilderType::GrassWorker});
        Load();
        auto* worker = FindObjectOfType<GrassWorker>();
        ASSERT_NE(worker, nullptr);
        ResourceCollector* first = Feeder(BuilderType::BarnCow_1);
        ResourceCollector* second = Feeder(BuilderType::BarnCow_2);
        const Vector3 secondPoint = worker->GetFreeCowCollector();
        // Full and out of the field, it heads for the later feeder that holds its whole load.
        ASSERT_TRUE(RunUntil(
            [&] {
                return worker->isMove() && worker->backStacker()->GetWeightBackpack() > 0 &&
                       Worker::GetSqrDistance(worker->targetPosition(), IntakePoint(*second)) < 0.01f;
            },
            60.f));
        (void)secondPoint;
        const int before = first->landedCount();
        if (destroy) {
            Destroy(second->gameObject());
        } else {
            zones.at(BuilderType::BarnCow_2)->GetBuilding()->SetActive(false);
        }
        Frames(2);
        EXPECT_LT(Worker::GetSqrDistance(worker->targetPosition(), IntakePoint(*first)), 0.01f)
            << "it turns to the other feeder at once";
        EXPECT_TRUE(RunUntil([&] { return first->landedCount() > before; }, 10.f));
    }
}

// A carrier whose stack is hidden while it circles it gives up the round, then waits at its point
// and says why; once the stack is back it carries again.
TEST_F(WorkersFarmTest, ACarrierWhoseStackGoesAwayWaitsAndSaysWhy) {
    Save(FIRST_ISLAND);
    Load();
    auto* carrier = FindObjectOfType<MilkWorker>();
    ASSERT_NE(carrier, nullptr);
    ASSERT_TRUE(RunUntil([&] { return carrier->status() == "loading" && carrier->isMove(); }, 120.f));
    GameObject* stack = carrier->milkStacker()->gameObject();
    stack->SetActive(false);
    Frames(2);
    // The round around the stack ends at once (its points lie within 3 m of it); what it
    // loaded goes to the blender.
    EXPECT_GT(Worker::GetSqrDistance(carrier->targetPosition(), stack->transform()->position()), 9.f);
    Seconds(6.f);
    EXPECT_NE(carrier->status().find("not there"), std::string::npos) << carrier->status();
    EXPECT_FALSE(carrier->isMove());
    stack->SetActive(true);
    auto* blender = FindObjectOfType<BlenderCollector>();
    const int before = blender->landedCount();
    EXPECT_TRUE(RunUntil([&] { return blender->landedCount() > before; }, 60.f));
}

// However often the game restarts, and whenever (during a harvest, during a delivery, after a
// purchase in play), every bought worker is there exactly once.
TEST_F(WorkersFarmTest, ARestartSpawnsExactlyOneOfEachBoughtWorker) {
    Save(FIRST_ISLAND);
    Load();
    auto counts = [] { return std::make_pair(Count<GrassWorker>(), Count<MilkWorker>()); };
    EXPECT_EQ(counts(), std::make_pair(size_t{1}, size_t{1}));

    Seconds(3.f); // harvesting
    Load();
    EXPECT_EQ(counts(), std::make_pair(size_t{1}, size_t{1}));

    auto* carrier = FindObjectOfType<MilkWorker>();
    ASSERT_TRUE(RunUntil(
        [&] { return carrier->status() == "delivering" && carrier->backStacker()->GetWeightBackpack() > 0; }, 120.f));
    Load();
    EXPECT_EQ(counts(), std::make_pair(size_t{1}, size_t{1}));
    Load();
    EXPECT_EQ(counts(), std::make_pair(size_t{1}, size_t{1}));

    // Second island workers bought in play join them, once each, and stay once each.
    zones.at(BuilderType::Bridge)->Build();
    zones.at(BuilderType::RyeWorker)->Build();
    zones.at(BuilderType::EggsWorker)->Build();
    Frames(2);
    EXPECT_EQ(Count<GrassWorker>(), 2u);
    EXPECT_EQ(Count<MilkWorker>(), 2u);
    Load();
    EXPECT_EQ(Count<GrassWorker>(), 2u);
    EXPECT_EQ(Count<MilkWorker>(), 2u);
    std::vector<WorkerGroupType> groups;
    for (Worker* w : FindObjectsOfType<Worker>()) {
        groups.push_back(w->workerGroupType());
    }
    EXPECT_EQ(std::count(groups.begin(), groups.end(), WorkerGroupType::SecondIsland), 2);
}

// The rye field is a field of rye; the rye worker feeds the chickens, which lay; the eggs worker
// waits by its stack while nothing takes eggs, says why, and carries to an intake once one exists.
TEST_F(WorkersFarmTest, TheRyeWorkerFeedsTheChickensAndTheEggsWorkerServesTheBakeryOnceItIsOpen) {
    Save({BuilderType::Field, BuilderType::Bridge, BuilderType::FieldRye, BuilderType::BarnChicken_1,
          BuilderType::RyeWorker, BuilderType::EggsWorker});
    Load();
    // Closed, the bakery takes nothing: the eggs worker has nowhere to carry its eggs.
    auto* restaurant = FindObjectOfType<RestaurantStartup>();
    ASSERT_NE(restaurant, nullptr);
    restaurant->gameObject()->SetActive(false);
    Field* rye = zones.at(BuilderType::FieldRye)->GetBuilding()->GetComponentInParent<Field>();
    ASSERT_NE(rye, nullptr);
    EXPECT_GT(rye->standingCount(), 100);
    ResourceCollector* trough = Feeder(BuilderType::BarnChicken_1);
    ASSERT_NE(trough, nullptr);
    ASSERT_TRUE(trough->Accepts(ResourceType::Rye));
    auto* eggs = FindObjectOfType<MilkWorker>();
    ASSERT_NE(eggs, nullptr);
    Stacker* eggStack = eggs->milkStacker();
    ASSERT_NE(eggStack, nullptr);
    EXPECT_TRUE(RunUntil([&] { return eggStack->currentResourceAmount() > 0; }, 90.f)) << "the chickens lay";
    EXPECT_GT(trough->landedCount(), 0);
    Seconds(2.f * MilkWorker::WAIT_DELAY);
    EXPECT_NE(eggs->status().find("Eggs"), std::string::npos) << eggs->status();
    EXPECT_EQ(eggs->backStacker()->GetWeightBackpack(), 0);

    // The bakery opens: the worker finds its egg collector and fills it, and the bakery bakes
    // with what arrives.
    restaurant->gameObject()->SetActive(true);
    CakeCollector* intake = nullptr;
    for (CakeCollector* collector : restaurant->gameObject()->GetComponentsInChildren<CakeCollector>()) {
        intake = collector->Accepts(ResourceType::Eggs) ? collector : intake;
    }
    ASSERT_NE(intake, nullptr);
    auto* bakery = restaurant->GetComponentInChildren<BakeryCake>();
    ASSERT_NE(bakery, nullptr);
    EXPECT_TRUE(RunUntil([&] { return intake->landedCount() > 0; }, 60.f)) << eggs->status();
    EXPECT_TRUE(RunUntil([&] { return bakery->recipe().front().GetCount() > 0; }, 10.f))
        << "the eggs go on into the bakery";
}

} // namespace
} // namespace meadow::test
