#include "engine/core/RoutineFailures.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/fields/FieldFixture.h"
#include "game/upgrades/UpgradeTypes.h"
#include "game/workers/GrassWorker.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

// A harvesting worker built in code on a walkable floor, with the island's speed and capacity
// upgrades, and no stalls to feed.
class WorkerTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        speed.Type = UpgradeTypes::FirstIslandWorkerSpeed;
        speed.DefaultValue = 250;
        otherSpeed.Type = UpgradeTypes::SecondIslandWorkerSpeed;
        otherSpeed.DefaultValue = 100;
        container._upgradeDatas = {&capacity, &speed, &otherSpeed};
        container.UpgradeTypeMap.reset();
        container.Init();
    }

    GrassWorker* MakeWorker(Vector3 at, int stackCapacity) {
        capacity.DefaultValue = stackCapacity;
        capacity.CalculateCurentValues();
        GameObject* go = Create("Harvester");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        go->AddComponent<CapsuleCollider>()->SetIsTrigger(true);
        auto* agent = go->AddComponent<NavAgent>();
        auto* stack = go->AddComponent<BackStacker>();
        stack->SetBackpackType(BackpackType::FirstIslandWorker);
        stack->SetBackpackPoint(Create("Anchor", go)->transform());
        stack->Init(&catalogue, &factory, &updater, &container);
        auto* cutter = go->AddComponent<GrassCutter>();
        cutter->BackStacker = stack;
        cutter->SawSize = 0.5f;
        cutter->SetCutPoints({go->transform()});
        auto* worker = go->AddComponent<GrassWorker>();
        worker->SetParts(WorkerGroupType::FirstIsland, stack, agent);
        return worker;
    }

    void Surface(Vector3 center, Vector3 size) {
        GameObject* go = Create("Surface");
        go->transform()->SetPosition(center);
        go->AddComponent<NavSurface>()->SetSize(size);
    }

    UpgradeData speed;
    UpgradeData otherSpeed;
};

// An empty field gives -1 for the nearest plant: the worker waits and asks again instead of
// reading cell -1, and harvests as soon as its field has plants.
TEST_F(WorkerTest, AFieldWithNoStandingPlantIsSearchedAgainLater) {
    RoutineFailures::Clear();
    MakeGround({12.f, 0.f, 0.f}, {24.f, 0.f, 12.f});
    Surface({5.f, 0.f, 0.f}, {40.f, 6.f, 20.f});
    Field* bare = MakeField({-8.f, 0.f, 0.f}, {4.f, 4.f}); // no ground under it: no plant
    bare->Init(&factory);
    ASSERT_EQ(bare->GetNearestGrass({-8.f, 0.f}), -1);
    Field* planted = MakeField({14.f, 0.f, 0.f}, {4.f, 4.f});
    planted->Init(&factory);
    ASSERT_GT(planted->standingCount(), 0);
    GameObject* entrance = Create("Entrance");
    entrance->transform()->SetPosition({8.f, 0.f, 0.f});

    GrassWorker* worker = MakeWorker({8.f, 0.f, 0.f}, 6);
    worker->InitGrassWorker(entrance->transform(), bare, {});
    worker->Init(&updater, &container);
    Seconds(3.f);
    EXPECT_FALSE(RoutineFailures::Any()) << RoutineFailures::First();
    EXPECT_EQ(worker->grassIndex(), -1);
    EXPECT_EQ(worker->backStacker()->GetWeightBackpack(), 0);
    // It waits where it is: cell -1 would have sent it to the world's origin.
    EXPECT_LT(Worker::GetSqrDistance(worker->transform()->position(), entrance->transform()->position()), 1.5f);
    EXPECT_FALSE(worker->isMove());

    worker->InitGrassWorker(entrance->transform(), planted, {});
    Seconds(8.f);
    EXPECT_FALSE(RoutineFailures::Any()) << RoutineFailures::First();
    EXPECT_GT(worker->backStacker()->GetWeightBackpack(), 0) << "it harvests once plants stand";
}

// The field runs on past the end of the walkable mesh: the plants beyond the saw's reach from its
// edge are left for others instead of walking to the nearest one again and again for good.
TEST_F(WorkerTest, PlantsOutOfReachOfTheMeshAreLeftForOthers) {
    RoutineFailures::Clear();
    MakeGround({12.f, 0.f, 0.f}, {24.f, 0.f, 12.f});
    Surface({5.f, 0.f, 0.f}, {16.f, 6.f, 20.f}); // walkable up to x 13
    Field* field = MakeField({16.f, 0.f, 0.f}, {8.f, 4.f});
    field->Init(&factory);
    const int planted = field->standingCount();
    ASSERT_GT(planted, 0);
    GameObject* entrance = Create("Entrance");
    entrance->transform()->SetPosition({8.f, 0.f, 0.f});

    GrassWorker* worker = MakeWorker({8.f, 0.f, 0.f}, 200);
    worker->InitGrassWorker(entrance->transform(), field, {});
    worker->Init(&updater, &container);
    Seconds(60.f);
    EXPECT_FALSE(RoutineFailures::Any()) << RoutineFailures::First();
    const int carried = worker->backStacker()->GetWeightBackpack();
    EXPECT_GT(carried, 0) << "the plants by the mesh's edge are cut";
    EXPECT_LT(field->standingCount(), planted);
    EXPECT_FALSE(worker->outOfReach().empty());
    // With nothing more within reach it leaves the field with what it cut.
    EXPECT_EQ(worker->grassIndex(), -1);
    EXPECT_LT(Worker::GetSqrDistance(worker->transform()->position(), entrance->transform()->position()), 1.5f);
}

// The speed follows the worker's own island's upgrade, in the player's unit (per physics step).
TEST_F(WorkerTest, SpeedFollowsItsIslandsUpgradeOnly) {
    MakeGround({0.f, 0.f, 0.f}, {10.f, 0.f, 10.f});
    Surface({0.f, 0.f, 0.f}, {12.f, 6.f, 12.f});
    GrassWorker* worker = MakeWorker({0.f, 0.f, 0.f}, 6);
    worker->InitGrassWorker(nullptr, nullptr, {});
    worker->Init(&updater, &container);
    EXPECT_FLOAT_EQ(worker->movementSpeed(), 250.f);
    EXPECT_FLOAT_EQ(worker->agent()->speed(), 250.f * Time::fixedDeltaTime());

    otherSpeed.DefaultValue = 400;
    otherSpeed.CalculateCurentValues();
    updater.OnUpgrade.Invoke();
    EXPECT_FLOAT_EQ(worker->movementSpeed(), 250.f) << "the other island's upgrade";
    speed.DefaultValue = 300;
    speed.CalculateCurentValues();
    updater.OnUpgrade.Invoke();
    EXPECT_FLOAT_EQ(worker->movementSpeed(), 300.f);
    EXPECT_FLOAT_EQ(worker->agent()->speed(), 300.f * Time::fixedDeltaTime());
}

// Of the built feeders with room: the one served longest ago among those that hold the whole
// load (the later of equals, so with no history the last that fits), else the first with room.
TEST(GrassWorkerFeederChoice, LongestUnservedThatFitsElseFirstWithRoom) {
    struct Case {
        std::vector<int> freePlaces;
        int weight;
        std::vector<int> lastServed;
        int expected;
    };
    const std::vector<Case> cases = {
        {{2, 5}, 4, {}, 1},
        {{5, 6}, 4, {}, 1},
        {{1, 3}, 4, {}, 0},
        {{0, 3}, 4, {}, 1},
        {{0, 0, 0}, 1, {}, -1},
        {{}, 1, {}, -1},
        {{-2, 5, 4}, 4, {}, 2},
        {{12, 12, 12}, 10, {-1, -1, 0}, 1},
        {{12, 12, 12}, 10, {-1, 1, 0}, 0},
        {{12, 12, 12}, 10, {2, 1, 0}, 2},
        {{12, 3, 12}, 10, {2, -1, 0}, 2},
        {{3, 2}, 10, {5, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.freePlaces) + " weight " + std::to_string(c.weight) + " served " +
                     ::testing::PrintToString(c.lastServed));
        EXPECT_EQ(GrassWorker::ChooseFeeder(c.freePlaces, c.weight, c.lastServed), c.expected);
    }
}

} // namespace
} // namespace meadow::test
