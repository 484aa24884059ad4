/*
 * Drives a ResourceCollector through pulling, flight, landing and consumption in a scene that
 * advances frame by frame. A test builds a collector and loaded carriers, puts the carriers in
 * range, mostly by calling the trigger handlers directly, then lets time pass and compares carrier
 * weights, flights, count and label. A carrier has to be in range before time advances, because a
 * pass takes items from the stacks listed at that moment. Two small subclasses hook into the
 * overridable steps: one records fill levels, the other decides what becomes of a landed item.
 */
#include "ResourcesFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/resources/ResourceCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

// Records the fill levels it is shown.
class VisualCollector : public ResourceCollector {
public:
    void UpdateVisual(float percentage) override { levels.push_back(percentage); }
    std::vector<float> levels;
};

// Shows its items, so it keeps them.
class KeepingCollector : public ResourceCollector {
public:
    // Replaces the landing step, so the item has to be counted here explicitly for the amount to
    // follow. Storing the chunk rather than destroying it keeps the references in kept valid after
    // landing.
    void AddResource(ResourceChunk* resChunk) override {
        CountResource();
        kept.emplace_back(resChunk);
    }
    std::vector<Ref<ResourceChunk>> kept;
};

class ResourceCollectorTest : public ResourcesFixture {
protected:
    // The parent stands away from the origin so that local and world positions differ: the
    // feeder's local (0, 0.5, 2) is (10, 0.5, 2) in the world. Carriers left at the origin are
    // therefore outside the 3 x 2 x 3 trigger and get listed only through a direct call. A second
    // call in one test points label at the newer collector's text.
    template <class T = ResourceCollector> T* MakeCollector(int capacity = 10) {
        GameObject* barn = Create("Barn");
        barn->transform()->SetPosition({10.f, 0.f, 0.f});
        GameObject* go = Create("Feeder", barn);
        go->transform()->SetLocalPosition({0.f, 0.5f, 2.f});
        auto* trigger = go->AddComponent<BoxCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetSize({3.f, 2.f, 3.f});
        label = go->AddComponent<Text>();
        auto* collector = go->AddComponent<T>();
        collector->SetResourceTypes({ResourceType::GreenGrass, ResourceType::Rye});
        collector->SetCapacity(capacity);
        collector->SetAmountTextLabel(label);
        // The hill shape lifts a flying item above its straight path; the arc expectation in the
        // first test depends on it.
        EXPECT_TRUE(SetField(*collector, "_yFlyingCurve", AnimationCurve::Hill()));
        return collector;
    }

    // A carrier with n grass items already on its back.
    BackStacker* Loaded(const std::string& name, int n, Vector3 position = Vec3::zero) {
        BackStacker* stacker = MakeCarrier(name, position);
        stacker->gameObject()->AddComponent<BoxCollider>();
        for (int i = 0; i < n; ++i) {
            Add(stacker, ResourceType::GreenGrass);
        }
        return stacker;
    }

    // Hands the carrier's own collider to the handler, so no physics step or rigid body is
    // involved. The stack needs a BoxCollider, which Loaded adds, because the component is
    // dereferenced here.
    static void Enter(ResourceCollector* collector, BackStacker* stacker) {
        collector->OnTriggerEnter(*stacker->GetComponent<BoxCollider>());
    }
    static void Exit(ResourceCollector* collector, BackStacker* stacker) {
        collector->OnTriggerExit(*stacker->GetComponent<BoxCollider>());
    }

    Text* label = nullptr;
};

TEST_F(ResourceCollectorTest, PullsOneItemPerStackAndPassAndFliesItToItself) {
    ResourceCollector* collector = MakeCollector();
    Frames(1);
    EXPECT_EQ(label->text(), "0/10");
    BackStacker* a = Loaded("A", 3);
    // Read before the pass, since the item leaves this list once it is pulled. The last element is
    // the top of the stack.
    ResourceChunk* top = a->resources().back().get();
    Enter(collector, a);
    Enter(collector, a);
    EXPECT_EQ(collector->backpacksInRange().size(), 1u) << "each stack at most once";

    // One pass: the topmost accepted item leaves, re-parented under the collector's parent.
    Frames(2);
    EXPECT_EQ(a->GetWeightBackpack(), 2);
    ASSERT_EQ(collector->flyingResources().size(), 1u);
    EXPECT_EQ(collector->flyingResources()[0].get(), top);
    // The item becomes a sibling of the collector, so the collector's localPosition can be used
    // unchanged as the landing point.
    EXPECT_EQ(top->transform()->parent(), collector->transform()->parent());
    EXPECT_EQ(top->FinishPosition, collector->transform()->localPosition());
    // Nothing has landed and one item is in the air: 10 - 0 - 1 = 9.
    EXPECT_EQ(collector->GetEmptyCellForResource(), 9) << "flights count against the room";

    // It arcs over the straight line and lands after one second.
    Frames(25);
    // Where the item would be at progress t without the height curve.
    Vector3 straight = Lerp(top->StartPosition, top->FinishPosition, top->t);
    EXPECT_GT(top->transform()->localPosition().y, straight.y + 0.5f);
    Seconds(1.f);
    EXPECT_EQ(collector->GetResourceAmount(), 3);
    EXPECT_EQ(label->text(), "3/10");
    EXPECT_TRUE(collector->flyingResources().empty());
    EXPECT_EQ(a->GetWeightBackpack(), 0);
}

// Fills 9 of 10 places, then lets two stacks compete for the last one. The pass finds room and
// takes one item from B and one from C, so the count becomes 9 + 2 = 11 and the free room 10 - 11
// = -1. Callers that read the free room must cope with a negative number.
TEST_F(ResourceCollectorTest, FullnessIsTestedOncePerPassSoTwoStacksOvershoot) {
    ResourceCollector* collector = MakeCollector(10);
    BackStacker* a = Loaded("A", 9);
    Enter(collector, a);
    Seconds(2.f);
    ASSERT_EQ(collector->GetResourceAmount(), 9);
    Exit(collector, a);

    BackStacker* b = Loaded("B", 3);
    BackStacker* c = Loaded("C", 3);
    Enter(collector, b);
    Enter(collector, c);
    Seconds(2.f);
    EXPECT_EQ(collector->GetResourceAmount(), 11) << "one from each stack in the last pass before full";
    EXPECT_EQ(b->GetWeightBackpack(), 2);
    EXPECT_EQ(c->GetWeightBackpack(), 2);
    EXPECT_TRUE(collector->IsFull());
    EXPECT_EQ(collector->GetEmptyCellForResource(), -1);
}

TEST_F(ResourceCollectorTest, ItemsInFlightLandAfterTheirStackLeaves) {
    ResourceCollector* collector = MakeCollector();
    BackStacker* a = Loaded("A", 5);
    Enter(collector, a);
    Frames(4);
    Exit(collector, a);
    // How many items four frames take is left open; the later expectations are relative to this
    // number.
    int taken = 5 - a->GetWeightBackpack();
    ASSERT_GE(taken, 1);
    Frames(30);
    EXPECT_EQ(a->GetWeightBackpack(), 5 - taken) << "nothing more is taken once it left";
    Seconds(1.f);
    EXPECT_EQ(collector->GetResourceAmount(), taken);
}

TEST_F(ResourceCollectorTest, LandedItemsAreDestroyedUnlessTheCollectorKeepsThem) {
    ResourceCollector* plain = MakeCollector();
    BackStacker* a = Loaded("A", 2);
    // Copied before the pull so that the items can be asked about afterwards: a Ref tests false
    // once its object is destroyed.
    std::vector<Ref<ResourceChunk>> items(a->resources().begin(), a->resources().end());
    Enter(plain, a);
    Seconds(1.5f);
    EXPECT_EQ(plain->GetResourceAmount(), 2);
    EXPECT_EQ(plain->landedCount(), 2);
    for (const auto& item : items) {
        EXPECT_FALSE(item) << "counted, then gone";
    }

    auto* keeping = MakeCollector<KeepingCollector>();
    BackStacker* b = Loaded("B", 2, {0.f, 0.f, 20.f});
    Enter(keeping, b);
    Seconds(1.5f);
    EXPECT_EQ(keeping->GetResourceAmount(), 2);
    ASSERT_EQ(keeping->kept.size(), 2u);
    for (const auto& item : keeping->kept) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->transform()->localPosition(), keeping->transform()->localPosition());
    }
}

// The unaccepted milk lies on top, so the collector has to search below it instead of giving up at
// the topmost item.
TEST_F(ResourceCollectorTest, OnlyAcceptedKindsAreTaken) {
    ResourceCollector* collector = MakeCollector();
    BackStacker* a = MakeCarrier("A");
    a->gameObject()->AddComponent<BoxCollider>();
    Ref<ResourceChunk> rye(Add(a, ResourceType::Rye));
    Add(a, ResourceType::Milk);
    // With two accepted kinds the first one in the list is reported, whatever the carrier brings.
    EXPECT_EQ(collector->GetResourceType(), ResourceType::GreenGrass);
    Enter(collector, a);
    Seconds(1.5f);
    EXPECT_EQ(collector->GetResourceAmount(), 1);
    EXPECT_FALSE(rye) << "the rye under the milk";
    ASSERT_EQ(a->resources().size(), 1u);
    EXPECT_EQ(a->resources()[0]->ResourceType, ResourceType::Milk);
}

TEST_F(ResourceCollectorTest, ConsumptionNeedsACountAndShowsTheNewLevel) {
    auto* collector = MakeCollector<VisualCollector>();
    Frames(1);
    // Exactly one visual update has run by now, with the level 0 / 10.
    EXPECT_EQ(collector->levels, (std::vector<float>{0.f}));
    // A removal that the count cannot cover returns false and leaves the label as it was.
    EXPECT_FALSE(collector->RemoveResource(1, true));
    EXPECT_EQ(label->text(), "0/10");

    BackStacker* a = Loaded("A", 3);
    Enter(collector, a);
    Seconds(1.5f);
    ASSERT_EQ(collector->GetResourceAmount(), 3);
    EXPECT_FLOAT_EQ(collector->levels.back(), 0.3f);

    EXPECT_TRUE(collector->RemoveResource(1, true));
    EXPECT_EQ(collector->GetResourceAmount(), 2);
    EXPECT_EQ(label->text(), "2/10");
    EXPECT_FLOAT_EQ(collector->levels.back(), 0.2f);
    // The shop counter takes the whole count without a label update.
    EXPECT_TRUE(collector->RemoveResource(2, false));
    EXPECT_EQ(collector->GetResourceAmount(), 0);
    EXPECT_EQ(label->text(), "2/10");
    EXPECT_FLOAT_EQ(collector->levels.back(), 0.f);
}

// Disabling stops the passes but keeps the carrier listed: once enabled again, the collector pulls
// the remaining items without a second Enter.
TEST_F(ResourceCollectorTest, WorksWithoutALabelAndStopsTakingWhileDisabled) {
    ResourceCollector* collector = MakeCollector();
    collector->SetAmountTextLabel(nullptr);
    BackStacker* a = Loaded("A", 6);
    Enter(collector, a);
    Frames(2);
    collector->SetEnabled(false);
    int left = a->GetWeightBackpack();
    Frames(20);
    EXPECT_EQ(a->GetWeightBackpack(), left);
    collector->SetEnabled(true);
    Seconds(2.f);
    EXPECT_EQ(a->GetWeightBackpack(), 0);
    EXPECT_EQ(collector->GetResourceAmount(), 6);
}

// Here physics reports entry and exit instead of the direct calls. The carrier gets a kinematic
// body and is moved by SetPosition, with a few frames after each move for the trigger events to
// arrive.
TEST_F(ResourceCollectorTest, TriggerVolumeListsCarriersThatWalkIn) {
    ResourceCollector* collector = MakeCollector();
    BackStacker* a = Loaded("A", 1, {0.f, 0.f, 0.f});
    auto* body = a->gameObject()->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    Frames(2);
    EXPECT_TRUE(collector->backpacksInRange().empty());
    a->transform()->SetPosition(collector->transform()->position());
    Frames(3);
    ASSERT_EQ(collector->backpacksInRange().size(), 1u);
    a->transform()->SetPosition({-10.f, 0.f, 0.f});
    Frames(3);
    EXPECT_TRUE(collector->backpacksInRange().empty());
}

} // namespace
} // namespace meadow::test
