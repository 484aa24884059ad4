#include "ResourcesFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "game/tutorial/TutorStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

constexpr float ROW = 0.5f;

// The place of an item of unit scale starting at weight unit w, under its anchor: one column,
// ROW per two units.
Vector3 Place(int size, int w) {
    return {size >= 3 ? -0.5f : 0.f, ROW * 0.5f * static_cast<float>(w), -0.5f};
}

int SizeOf(ResourceType type) {
    return type == ResourceType::Milk || type == ResourceType::Eggs ? 2 : 1;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

using BackStackerTest = ResourcesFixture;

TEST_F(BackStackerTest, HalfRowItemsFillTheGapsThatFullRowItemsLeave) {
    const auto G = ResourceType::GreenGrass;
    const auto M = ResourceType::Milk;
    struct Case {
        const char* name;
        std::vector<ResourceType> adds;
        std::vector<int> order; // add indices in stack order
        std::vector<int> units; // start unit of each add
    };
    const Case cases[] = {
        {"halves in rows of two", {G, G, G, G, G}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"half, full, half", {G, M, G}, {0, 2, 1}, {0, 2, 1}},
        {"full, half, full, half", {M, G, M, G}, {0, 1, 3, 2}, {0, 2, 4, 3}},
        {"half, full, full, half", {G, M, M, G}, {0, 3, 1, 2}, {0, 2, 4, 1}},
        {"no gap left: appended", {G, M, G, G}, {0, 2, 1, 3}, {0, 2, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackStacker* stacker = MakeCarrier(c.name);
        std::vector<ResourceChunk*> added;
        int weight = 0;
        for (ResourceType type : c.adds) {
            added.push_back(Add(stacker, type));
            weight += SizeOf(type);
            EXPECT_EQ(stacker->GetWeightBackpack(), weight);
        }
        ASSERT_EQ(stacker->resources().size(), c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(stacker->resources()[i].get(), added[static_cast<size_t>(c.order[i])]) << "position " << i;
        }
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i]->transform()->parent(), stacker->backpackPoint());
            ExpectNear(added[i]->FinishPosition, Place(SizeOf(c.adds[i]), c.units[i]), "add " + std::to_string(i));
        }
    }
}

// However kinds mix, the stack reads as one pile: every item in the same column, none lower than
// the top of the one under it (its share of a row), also once one is taken from the middle.
TEST_F(BackStackerTest, MixedKindsStandInOneColumnEachAboveTheOneUnder) {
    const auto G = ResourceType::GreenGrass;
    const auto M = ResourceType::Milk;
    const std::vector<ResourceType> mixes[] = {{M, G, G, M, G}, {G, M, G, G, M, G}, {G, G, G, M, M, G}};
    for (const auto& mix : mixes) {
        BackStacker* stacker = MakeCarrier();
        for (ResourceType type : mix) {
            Add(stacker, type);
        }
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as added" : "after a take from the middle");
            Frames(60); // flights and glides land
            const auto& items = stacker->resources();
            ASSERT_GE(items.size(), 2u);
            float lowest = 0.f;
            for (const auto& ref : items) {
                const Vector3 at = ref->transform()->localPosition();
                EXPECT_NEAR(at.x, 0.f, 1e-4f);
                EXPECT_NEAR(at.z, -0.5f, 1e-4f) << "one column, its front against the anchor";
                EXPECT_GE(at.y, lowest - 1e-4f);
                lowest = at.y + ROW * 0.5f * static_cast<float>(SizeOf(ref->ResourceType));
            }
            // The kind of the last item is on top; the other kind's topmost is further down.
            const ResourceType other = items.back()->ResourceType == M ? G : M;
            ASSERT_NE(stacker->PickLastResourceOfType({other}), nullptr);
        }
    }
}

TEST_F(BackStackerTest, ItemFliesAlongTheArcOntoItsPlaceFromWhereItWas) {
    BackStacker* stacker = MakeCarrier();
    ASSERT_TRUE(SetField(*stacker, "_yAnimationCurve", AnimationCurve::Hill()));
    GameObject* item = MakeItem(ResourceType::GreenGrass, {3.f, 0.f, 3.f});
    stacker->AddResource(item, ResourceType::GreenGrass, true);
    ResourceChunk* chunk = item->GetComponent<ResourceChunk>();

    // Taken over where it lay, in the anchor's space, turned 45..90 degrees about the vertical.
    ExpectNear(chunk->StartPosition, {3.f, -1.f, 3.f}, "start");
    ExpectNear(item->transform()->position(), {3.f, 0.f, 3.f}, "not moved yet");
    float yaw = EulerAngles(chunk->StartRotation).y;
    EXPECT_GE(yaw, 45.f - 1e-3f);
    EXPECT_LE(yaw, 90.f + 1e-3f);
    EXPECT_EQ(stacker->resourcesToMove().size(), 1u);

    // Half way (t = 0.5 after a third of a second) it is raised by the curve times the power.
    Frames(20);
    float t = chunk->t;
    Vector3 straight = Lerp(chunk->StartPosition, chunk->FinishPosition, t);
    EXPECT_NEAR(item->transform()->localPosition().y, straight.y + AnimationCurve::Hill().Evaluate(t) * 2.f, 1e-4f);
    EXPECT_GT(item->transform()->localPosition().y, straight.y + 0.5f);

    // Two thirds of a second in all.
    Frames(21);
    EXPECT_GE(chunk->t, 1.f);
    EXPECT_TRUE(stacker->resourcesToMove().empty());
    ExpectNear(item->transform()->localPosition(), Place(1, 0), "landed");
}

TEST_F(BackStackerTest, FullnessStopsAtTheLimitAndReportsIt) {
    BackStacker* stacker = MakeCarrier();
    std::vector<int>& raised = Record(*stacker);
    ASSERT_EQ(stacker->capacity(), 40) << "from the upgrade's current value";
    for (int i = 0; i < 39; ++i) {
        Add(stacker, ResourceType::GreenGrass);
    }
    EXPECT_FALSE(stacker->IsFull());
    EXPECT_FALSE(stacker->IsFull(0));
    // The weighted test is true when the added weight would reach the limit exactly.
    EXPECT_TRUE(stacker->IsFull(1));
    EXPECT_TRUE(raised.empty());

    Add(stacker, ResourceType::GreenGrass);
    EXPECT_TRUE(stacker->IsFull());
    EXPECT_TRUE(stacker->IsFull());
    EXPECT_TRUE(stacker->IsFull(0));
    EXPECT_EQ(raised, (std::vector<int>{1, 1})) << "CollectGrass each time it is asked, never by IsFull(w)";

    // A caller that skips the test can push past the limit: the rows go on upward.
    ResourceChunk* extra = Add(stacker, ResourceType::GreenGrass);
    ExpectNear(extra->FinishPosition, Place(1, 40), "above the limit");
}

// A full stack says so: its label shows above the top item, facing the way the file turned it
// however the carrier turns, and hides once an item is taken.
TEST_F(BackStackerTest, AFullStackShowsItsLabelAboveTheTopItem) {
    BackStacker* stacker = MakeCarrier("Carrier", {2.f, 0.f, 0.f});
    GameObject* label = Create("MaxLabel", stacker->gameObject());
    label->transform()->SetLocalPosition({0.f, 2.f, 0.f});
    label->transform()->SetLocalEulerAngles({54.f, 0.f, 0.f});
    const Quaternion facing = label->transform()->rotation();
    stacker->SetMaxLabel(label);
    EXPECT_FALSE(label->activeSelf());

    for (int i = 0; i < 39; ++i) {
        Add(stacker, ResourceType::GreenGrass);
    }
    Frames(60); // every flight lands
    EXPECT_FALSE(label->activeSelf());
    ResourceChunk* top = Add(stacker, ResourceType::GreenGrass);
    stacker->transform()->SetEulerAngles({0.f, 90.f, 0.f});
    Frames(60);
    ASSERT_TRUE(label->activeSelf());
    const Vector3 at = label->transform()->position();
    const Vector3 topAt = top->transform()->position();
    EXPECT_NEAR(at.y, topAt.y + BackStacker::MAX_LABEL_GAP, 1e-4f) << "the stack is taller than the label's place";
    EXPECT_NEAR(at.x, topAt.x, 1e-4f);
    EXPECT_NEAR(at.z, topAt.z, 1e-4f);
    EXPECT_TRUE(Approximately(label->transform()->rotation() * Vec3::forward, facing * Vec3::forward, 1e-4f));

    ASSERT_NE(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), nullptr);
    Frames(1);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(BackStackerTest, WithTheDogTheUnitsBeyondTheOwnCapacityGoOnItsBack) {
    BackStacker* stacker = MakeCarrier();
    GameObject* dog = Create("DogBackpack");
    dog->transform()->SetPosition({2.f, 0.5f, 0.f});
    stacker->InitDog(dog->transform(), 10);
    std::vector<ResourceChunk*> items;
    for (int i = 0; i < 42; ++i) {
        items.push_back(Add(stacker, ResourceType::GreenGrass));
    }
    EXPECT_EQ(items[39]->transform()->parent(), stacker->backpackPoint());
    ExpectNear(items[39]->FinishPosition, Place(1, 39), "last own unit");
    EXPECT_EQ(items[40]->transform()->parent(), dog->transform()) << "the 41st unit";
    ExpectNear(items[40]->FinishPosition, Place(1, 0), "unit 0 of the dog's rows");
    ExpectNear(items[41]->FinishPosition, Place(1, 1), "unit 1 of the dog's rows");
    EXPECT_FALSE(stacker->IsFull());
    EXPECT_TRUE(stacker->IsFull(8)) << "the limit is own plus dog capacity";

    // A full-row item that starts beyond the capacity goes to the dog as well.
    ResourceChunk* milk = Add(stacker, ResourceType::Milk);
    EXPECT_EQ(milk->transform()->parent(), dog->transform());
    ExpectNear(milk->FinishPosition, Place(2, 2), "dog units 2..3");
}

TEST_F(BackStackerTest, TakingPicksTheTopmostMatchAndLaysOutOnlyWhenNeeded) {
    BackStacker* stacker = MakeCarrier();
    std::vector<int>& raised = Record(*stacker);
    ResourceChunk* rye = Add(stacker, ResourceType::Rye);
    ResourceChunk* grassA = Add(stacker, ResourceType::GreenGrass);
    ResourceChunk* milk = Add(stacker, ResourceType::Milk);
    ResourceChunk* grassB = Add(stacker, ResourceType::GreenGrass);
    Frames(45);
    ASSERT_TRUE(stacker->resourcesToMove().empty());

    // The top item: nothing else moves.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), grassB);
    for (const auto& item : stacker->resources()) {
        EXPECT_FALSE(stacker->IsGliding(item.get()));
    }
    EXPECT_EQ(grassB->transform()->parent(), stacker->backpackPoint()) << "left for the taker to re-parent";

    // A lower item: everything above glides down into the gap.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::Rye, ResourceType::Eggs}), rye);
    EXPECT_TRUE(stacker->IsGliding(grassA));
    EXPECT_TRUE(stacker->IsGliding(milk));
    Seconds(0.6f);
    ExpectNear(grassA->transform()->localPosition(), Place(1, 0), "grass down to unit 0");
    ExpectNear(milk->transform()->localPosition(), Place(2, 2), "milk stays on units 2..3");
    EXPECT_EQ(stacker->GetWeightBackpack(), 3);
    EXPECT_TRUE(raised.empty());

    // No match: nothing is taken and the stack is laid out again.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::Eggs}), nullptr);
    EXPECT_TRUE(stacker->IsGliding(milk));
    EXPECT_EQ(stacker->resources().size(), 2u);

    // Emptying the stack reports FeedCow, once.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::Milk, ResourceType::GreenGrass}), milk);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), grassA);
    EXPECT_EQ(raised, (std::vector<int>{static_cast<int>(TutorStep::FeedCow)}));
    EXPECT_EQ(stacker->GetWeightBackpack(), 0);

    // An empty stack has nothing to give and reports nothing.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), nullptr);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(BackStackerTest, ItemTakenDuringItsFlightOrGlideIsLeftAlone) {
    BackStacker* stacker = MakeCarrier();
    ResourceChunk* bottom = Add(stacker, ResourceType::GreenGrass);
    ResourceChunk* flying = Add(stacker, ResourceType::GreenGrass);
    Frames(5);
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), flying);
    EXPECT_TRUE(stacker->resourcesToMove().size() == 1u && stacker->resourcesToMove()[0] == bottom);

    // The taker moves it; the stack does not move it back.
    flying->transform()->SetParent(nullptr, true);
    flying->transform()->SetPosition({9.f, 9.f, 9.f});
    Frames(60);
    ExpectNear(flying->transform()->position(), {9.f, 9.f, 9.f}, "where the taker put it");

    // The same for an item taken while gliding after a re-layout.
    ResourceChunk* top = Add(stacker, ResourceType::Rye);
    Frames(45);
    stacker->PickLastResourceOfType({ResourceType::GreenGrass});
    ASSERT_TRUE(stacker->IsGliding(top));
    stacker->PickLastResourceOfType({ResourceType::Rye});
    EXPECT_FALSE(stacker->IsGliding(top));
    top->transform()->SetParent(nullptr, true);
    top->transform()->SetPosition({-9.f, 9.f, 9.f});
    Frames(60);
    ExpectNear(top->transform()->position(), {-9.f, 9.f, 9.f}, "the glide was stopped");
}

TEST_F(BackStackerTest, ReLayoutMovesEachItemOnceAndRedirectsFlightsInProgress) {
    BackStacker* stacker = MakeCarrier();
    ResourceChunk* half = Add(stacker, ResourceType::GreenGrass);
    Frames(45);
    ResourceChunk* milk = Add(stacker, ResourceType::Milk);
    ExpectNear(milk->FinishPosition, Place(2, 2), "on units 2..3");
    Frames(10);

    // Taking the half-row item from under the flying milk: the flight lands on the new place
    // and no glide fights it.
    EXPECT_EQ(stacker->PickLastResourceOfType({ResourceType::GreenGrass}), half);
    ExpectNear(milk->FinishPosition, Place(2, 0), "redirected to units 0..1");
    EXPECT_FALSE(stacker->IsGliding(milk));
    Frames(40);
    ExpectNear(milk->transform()->localPosition(), Place(2, 0), "landed on the new place");

    // Re-layouts in quick succession: one glide per item, the latest.
    std::vector<ResourceChunk*> halves;
    for (int i = 0; i < 4; ++i) {
        halves.push_back(Add(stacker, ResourceType::GreenGrass));
    }
    Frames(45);
    size_t before = stacker->runningRoutineCount();
    stacker->PickLastResourceOfType({ResourceType::Milk});
    stacker->PickLastResourceOfType({ResourceType::Eggs});
    stacker->PickLastResourceOfType({ResourceType::Eggs});
    EXPECT_EQ(stacker->runningRoutineCount(), before + halves.size());
    Seconds(0.6f);
    for (size_t i = 0; i < halves.size(); ++i) {
        ExpectNear(halves[i]->transform()->localPosition(), Place(1, static_cast<int>(i)), "half " + std::to_string(i));
    }
}

TEST_F(BackStackerTest, CapacityUpgradeMovesItemsBetweenTheDogAndTheCharacter) {
    BackStacker* stacker = MakeCarrier();
    GameObject* dog = Create("DogBackpack");
    stacker->InitDog(dog->transform(), 10);
    std::vector<ResourceChunk*> items;
    for (int i = 0; i < 46; ++i) {
        items.push_back(Add(stacker, ResourceType::GreenGrass));
    }
    Frames(45);
    ASSERT_EQ(items[40]->transform()->parent(), dog->transform());

    // Upgrading PlayerCapacity to 44 takes four of the dog's items back at once.
    updater.OnUpgraded(playerCapacity);
    EXPECT_EQ(stacker->capacity(), 44);
    for (int i = 40; i < 44; ++i) {
        EXPECT_EQ(items[static_cast<size_t>(i)]->transform()->parent(), stacker->backpackPoint()) << i;
    }
    EXPECT_EQ(items[44]->transform()->parent(), dog->transform());
    Seconds(0.6f);
    ExpectNear(items[43]->transform()->localPosition(), Place(1, 43), "back on the character");
    ExpectNear(items[44]->transform()->localPosition(), Place(1, 0), "first of the dog's");
    EXPECT_NEAR(Angle(items[43]->transform()->localRotation(), IdentityQuat()), 0.f, 2.f);

    // Another stack's upgrade leaves this one's capacity as it is.
    updater.OnUpgraded(workerCapacity);
    EXPECT_EQ(stacker->capacity(), 44);
}

TEST_F(BackStackerTest, CapacityFollowsTheUpgradeOfItsOwnKindOfCarrier) {
    GameObject* go = Create("Worker");
    auto* stacker = go->AddComponent<BackStacker>();
    stacker->SetBackpackType(BackpackType::FirstIslandWorker);
    EXPECT_EQ(stacker->capacity(), 40) << "before Init";
    stacker->Init(catalogue.get(), nullptr, &updater, &container);
    EXPECT_EQ(stacker->capacity(), 6);
    EXPECT_EQ(stacker->currentBackpackPoint(), go->transform()) << "no anchor set: its own node";
    updater.OnUpgraded(workerCapacity);
    EXPECT_EQ(stacker->capacity(), 8);

    // A dismissed worker's stack no longer listens, and an upgrade after it is harmless.
    Destroy(go);
    Frames(1);
    updater.OnUpgraded(workerCapacity);
}

TEST_F(BackStackerTest, TractorCarriesEverythingWithoutTheDogSplit) {
    BackStacker* stacker = MakeCarrier();
    GameObject* dog = Create("DogBackpack");
    GameObject* cargo = Create("Cargo");
    cargo->transform()->SetPosition({0.f, 2.f, 5.f});
    stacker->InitDog(dog->transform(), 10);
    std::vector<ResourceChunk*> items;
    for (int i = 0; i < 44; ++i) {
        items.push_back(Add(stacker, ResourceType::GreenGrass));
    }
    Frames(45);

    stacker->MoveResourcesToNewPoint(cargo->transform(), false);
    EXPECT_FALSE(stacker->isDivideStackers());
    EXPECT_EQ(stacker->currentBackpackPoint(), cargo->transform());
    for (ResourceChunk* item : items) {
        EXPECT_EQ(item->transform()->parent(), cargo->transform());
    }
    // Adding while driving continues the rows upward on the cargo point.
    ResourceChunk* more = Add(stacker, ResourceType::GreenGrass);
    EXPECT_EQ(more->transform()->parent(), cargo->transform());
    ExpectNear(more->FinishPosition, Place(1, 44), "rows continue upward");
    Seconds(0.7f);
    ExpectNear(items[43]->transform()->localPosition(), Place(1, 43), "no split");

    stacker->MoveResourcesToNewPoint(cargo->transform(), true);
    EXPECT_EQ(stacker->currentBackpackPoint(), stacker->backpackPoint());
    EXPECT_EQ(items[39]->transform()->parent(), stacker->backpackPoint());
    EXPECT_EQ(items[40]->transform()->parent(), dog->transform());
    EXPECT_EQ(more->transform()->parent(), dog->transform());
}

TEST_F(BackStackerTest, AnItemWithoutAChunkIsRefused) {
    BackStacker* stacker = MakeCarrier();
    GameObject* plain = Create("Plain");
    stacker->AddResource(plain, ResourceType::GreenGrass, true);
    EXPECT_TRUE(stacker->resources().empty());
    EXPECT_EQ(stacker->GetWeightBackpack(), 0);
    EXPECT_EQ(plain->transform()->parent(), nullptr);
}

} // namespace
} // namespace meadow::test
