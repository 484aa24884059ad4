/*
 * Exercises a Stacker, a grid of slots that creates items and hands them over to carriers in
 * range. Items are created into empty slots, grow for a short time and become usable; a periodic
 * scan then moves usable items to the listed carriers as far as their reach and capacity allow.
 * The helpers follow that order: MakeStack builds the grid, Fill creates items and waits until
 * they are ready, CarrierAt lists a carrier, and NextScan runs frames up to the next scan. Tests
 * that use Rebuild must make their stack and carriers again afterwards, since the old scene is
 * gone.
 */
#include "ResourcesFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/resources/Stacker.h"
#include "game/resources/StackerTrigger.h"
#include "game/tutorial/TutorStep.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace meadow::test {
namespace {

class StackerTest : public ResourcesFixture {
protected:
    // Woken once its fields are set, as a scene file does it.
    Stacker* MakeStack(ResourceType to = ResourceType::Milk, Vector3 at = {5.f, 0.f, 5.f}) {
        // Holds back waking until EndConstruction, so the stack wakes with its catalogue, label
        // and curves in place. The slot test reads "0/48" without running a frame, which relies on
        // this.
        scene()->BeginConstruction();
        GameObject* go = Create("Stack");
        go->transform()->SetPosition(at);
        GameObject* point = Create("StackPoint", go);
        point->transform()->SetLocalPosition({0.f, 0.1f, 0.f});
        label = go->AddComponent<Text>();
        auto* stack = go->AddComponent<Stacker>();
        stack->Configure(catalogue.get(), to, point->transform());
        EXPECT_TRUE(SetField(*stack, "_amountText", label));
        EXPECT_TRUE(SetField(*stack, "_sacleCurve", AnimationCurve::Linear01()));
        EXPECT_TRUE(SetField(*stack, "_rotationCurve", AnimationCurve::Linear01()));
        // Carriers standing on the stack reach every slot used here; the reach test sets its own.
        EXPECT_TRUE(SetField(*stack, "_distanceToCollect", 5.f));
        scene()->EndConstruction();
        return stack;
    }

    // Creates n items and lets them finish appearing.
    void Fill(Stacker* stack, int n) {
        for (int i = 0; i < n; ++i) {
            stack->CreateNewResource();
        }
        // Slightly longer than the appearance takes, so the items are usable when this returns.
        Seconds(0.35f);
    }

    // A carrier standing on the stack, holding `grass` half-row units already.
    BackStacker* CarrierAt(Stacker* stack, const std::string& name, int grass = 0) {
        // Standing at the stack's own position keeps the carrier within the reach of 5 set in
        // MakeStack. The grass is loaded before AddStacker, so the carrier's starting weight is
        // settled when the first scan sees it.
        BackStacker* carrier = MakeCarrier(name, stack->transform()->position());
        for (int i = 0; i < grass; ++i) {
            Add(carrier, ResourceType::GreenGrass);
        }
        stack->AddStacker(carrier);
        return carrier;
    }

    // Frames until the next hand-over scan has run.
    void NextScan() {
        // Steps at least one frame even when the current frame is already a scan frame, so two
        // calls in a row cover two separate scans. With a scan every 6 frames, a call at frame 12
        // returns after frame 18.
        do {
            Frames(1);
        } while (Time::frameCount() % Stacker::HAND_OVER_FRAMES != 0);
    }

    Text* label = nullptr;
};

TEST_F(StackerTest, SlotsFillLayersColumnByColumnThenRowsThenUpward) {
    Stacker* stack = MakeStack();
    // The default grid has 4 columns, 4 rows and 3 layers: 4 * 4 * 3 = 48. The slot list has its
    // full length from the start, with empty entries for free slots.
    EXPECT_EQ(stack->Capacity(), 48);
    EXPECT_EQ(stack->resources().size(), 48u);
    EXPECT_EQ(label->text(), "0/48");

    // With unit items at a stack point in the origin's place.
    stack->Configure(catalogue.get(), ResourceType::Milk, nullptr);
    stack->transform()->SetPosition(Vec3::zero);
    struct Case {
        int slot;
        Vector3 at;
    };
    // Unit items are spaced 1.4 apart, the column running along +x and the row along -z. Slot 15
    // is column 3, row 3 of the bottom layer: x = -2.9 + 3 * 1.4 = 1.3 and z = 2.9 - 3 * 1.4 =
    // -1.3. Slot 16 starts the second layer, back at the first corner and one item height up.
    const Case cases[] = {
        {0, {-2.9f, 0.f, 2.9f}}, {1, {-1.5f, 0.f, 2.9f}},  {3, {1.3f, 0.f, 2.9f}},
        {4, {-2.9f, 0.f, 1.5f}}, {15, {1.3f, 0.f, -1.3f}}, {16, {-2.9f, 1.f, 2.9f}},
    };
    for (const Case& c : cases) {
        Vector3 p = stack->SlotPosition(c.slot, Vec3::one);
        EXPECT_NEAR(p.x, c.at.x, 1e-4f) << c.slot;
        EXPECT_NEAR(p.y, c.at.y, 1e-4f) << c.slot;
        EXPECT_NEAR(p.z, c.at.z, 1e-4f) << c.slot;
    }

    // A 3 x 2 layer has six distinct places; the next layer stands one item higher.
    stack->SetGrid(3, 2, 2);
    EXPECT_EQ(stack->resources().size(), 12u);
    std::set<std::tuple<float, float, float>> places;
    for (int i = 0; i < 6; ++i) {
        Vector3 p = stack->SlotPosition(i, {0.6f, 0.6f, 0.6f});
        places.insert({p.x, p.y, p.z});
        // A layer holds 3 * 2 = 6 slots, so slot i + 6 is directly above slot i.
        EXPECT_FLOAT_EQ(stack->SlotPosition(i + 6, {0.6f, 0.6f, 0.6f}).y, p.y + 0.6f);
    }
    // The set drops equal positions, so six entries mean that no two slots of the layer coincide.
    EXPECT_EQ(places.size(), 6u);
}

TEST_F(StackerTest, NewItemsAppearInTheLowestEmptySlotAndAreReadyOnlyAfterward) {
    Stacker* stack = MakeStack();
    stack->CreateNewResource();
    ResourceChunk* item = stack->resources()[0].get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ResourceType, ResourceType::Milk);
    EXPECT_EQ(item->transform()->parent(), stack->transform());
    EXPECT_EQ(label->text(), "1/48");
    // Placed by the item's scale before it shrank to appear (the milk template's 0.6).
    Vector3 slot = stack->SlotPosition(0, Vector3(0.6f));
    EXPECT_NEAR(item->transform()->position().x, slot.x, 1e-4f);
    EXPECT_NEAR(item->transform()->position().y, slot.y, 1e-4f);
    EXPECT_NEAR(item->transform()->position().z, slot.z, 1e-4f);
    EXPECT_LT(item->transform()->localScale().x, 0.1f) << "grows from nothing";
    EXPECT_FALSE(stack->IsUsable(0));

    BackStacker* carrier = CarrierAt(stack, "Carrier");
    // Twelve consecutive frames contain two scans, so the item is passed over because it is not
    // ready, not because no scan came by.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        ASSERT_EQ(carrier->GetWeightBackpack(), 0) << "still appearing at frame " << i;
    }
    Seconds(0.2f);
    EXPECT_NEAR(item->transform()->localScale().x, 0.6f, 1e-4f);
    EXPECT_LT(Angle(item->transform()->rotation(), IdentityQuat()), 1.f);
    NextScan();
    // One milk weighs two half-row units.
    EXPECT_EQ(carrier->GetWeightBackpack(), 2);
    EXPECT_EQ(stack->currentResourceAmount(), 0);
    EXPECT_EQ(label->text(), "0/48");
}

TEST_F(StackerTest, HandOverRunsOnEverySixthFrameHighestSlotsFirst) {
    Stacker* stack = MakeStack();
    Fill(stack, 3);
    std::vector<ResourceChunk*> slots{stack->resources()[0].get(), stack->resources()[1].get(),
                                      stack->resources()[2].get()};
    BackStacker* carrier = CarrierAt(stack, "Carrier");
    // Stops on the very frame in which the weight changes, so the frame count checked next is that
    // of the scan itself.
    while (carrier->GetWeightBackpack() == 0) {
        Frames(1);
    }
    EXPECT_EQ(Time::frameCount() % 6, 0u);
    ASSERT_EQ(carrier->resources().size(), 3u);
    // The scan walks from the highest slot down, so the item from slot 2 arrives first and lies at
    // the bottom of the carrier's stack.
    EXPECT_EQ(carrier->resources()[0].get(), slots[2]);
    EXPECT_EQ(carrier->resources()[2].get(), slots[0]);

    // Holes are refilled from the bottom.
    Fill(stack, 1);
    EXPECT_TRUE(stack->resources()[0]);
    EXPECT_FALSE(stack->resources()[1]);
}

TEST_F(StackerTest, ReachIsHorizontalAndRefillsAfterAHandOverUseTheLowestHole) {
    Stacker* stack = MakeStack();
    ASSERT_TRUE(SetField(*stack, "_distanceToCollect", 1.5f));
    Fill(stack, 1);
    Vector3 item = stack->resources()[0]->transform()->position();
    // These carriers are placed relative to the item, because reach is measured to the item and
    // not to the centre of the stack.
    BackStacker* far = MakeCarrier("Far", item + Vector3(1.6f, 0.f, 0.f));
    // The ground distance is sqrt(1 + 1) = 1.41, below the reach of 1.5, while the 8 units of
    // height would rule it out if they counted. The first carrier stays listed and out of reach,
    // and does not block this one.
    BackStacker* above = MakeCarrier("Above", item + Vector3(1.f, 8.f, 1.f));
    stack->AddStacker(far);
    NextScan();
    EXPECT_EQ(far->GetWeightBackpack(), 0) << "1.6 away";
    stack->AddStacker(above);
    NextScan();
    EXPECT_EQ(above->GetWeightBackpack(), 2) << "1.41 away on the ground, height ignored";
}

// An item is taken only if the new weight stays below the limit of 40. From 38, the milk in slot 1
// would give exactly 40 and is skipped, then the grass in slot 0 gives 39 and is taken. From 37,
// two grass items give 39 and the third would reach 40. An item that does not fit does not end the
// scan, so lighter ones in lower slots still get their turn.
TEST_F(StackerTest, HandOverStopsShortOfTheLimitAndSkipsWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::vector<ResourceType> items; // slot order
        int carried;                     // half-row units already on the carrier
        int expectedWeight;
    };
    const auto G = ResourceType::GreenGrass;
    const auto M = ResourceType::Milk;
    const Case cases[] = {
        {"39 of 40: nothing", {G, G, G}, 39, 39},
        {"one unit free, full-row items: nothing", {M, M}, 39, 39},
        {"two units free: the full-row item skipped, the lower half taken", {G, M}, 38, 39},
        {"room for two of three", {G, G, G}, 37, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        Stacker* stack = MakeStack();
        for (ResourceType type : c.items) {
            // Configure changes the kind for the next item only, which lets one stack hold mixed
            // kinds. Child 0 is the stack point, created before the items that are parented to the
            // stack.
            stack->Configure(catalogue.get(), type, stack->transform()->GetChild(0));
            stack->CreateNewResource();
        }
        Seconds(0.35f);
        BackStacker* carrier = CarrierAt(stack, "Carrier", c.carried);
        NextScan();
        // A second scan shows that the result is final and not merely one step of a slower
        // transfer.
        NextScan();
        EXPECT_EQ(carrier->GetWeightBackpack(), c.expectedWeight);
        EXPECT_FALSE(carrier->IsFull(0));
    }
}

// Both carriers are served within one scan. The first goes from 36 to 38 and refuses the next
// milk, as 40 is not below the limit; the other three go to the second carrier, 3 * 2 = 6.
TEST_F(StackerTest, FirstCarrierInIsServedFirstAndTheSecondFromWhatIsLeft) {
    Stacker* stack = MakeStack();
    Fill(stack, 4);
    BackStacker* first = CarrierAt(stack, "First", 36);
    BackStacker* second = CarrierAt(stack, "Second");
    NextScan();
    EXPECT_EQ(first->GetWeightBackpack(), 38) << "one milk fits below the limit";
    EXPECT_EQ(second->GetWeightBackpack(), 6);
    EXPECT_EQ(stack->currentResourceAmount(), 0);
}

TEST_F(StackerTest, MilkAndEggsBatchesReportOnceEach) {
    struct Case {
        ResourceType type;
        std::vector<int> events;
    };
    const Case cases[] = {
        {ResourceType::Milk, {static_cast<int>(TutorStep::CollectMilk)}},
        {ResourceType::Eggs, {static_cast<int>(TutorStep::CollectEggs)}},
        {ResourceType::Rye, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ResourceTypeName(c.type));
        Rebuild();
        Stacker* stack = MakeStack(c.type);
        // Refers to the fixture's own list, which Rebuild clears, so each row starts without
        // events. The listener has to be added again for each new stack.
        std::vector<int>& raised = Record(*stack);
        Fill(stack, 3);
        CarrierAt(stack, "Carrier");
        NextScan();
        // The extra scan finds an empty stack and must not raise the event again. Three items
        // handed over together count as one batch, hence at most one event in the table.
        NextScan();
        EXPECT_EQ(stack->currentResourceAmount(), 0);
        EXPECT_EQ(raised, c.events);
    }
}

TEST_F(StackerTest, DuplicateEntryIsLoggedAndIgnored) {
    Stacker* stack = MakeStack();
    BackStacker* carrier = MakeCarrier();
    stack->AddStacker(carrier);
    stack->AddStacker(carrier);
    EXPECT_EQ(stack->backstackersInRange().size(), 1u);
    EXPECT_TRUE(Log::Contains(Stacker::DUPLICATE_WARNING));
    stack->RemoveStacker(carrier);
    // Removing a carrier that is no longer listed has no effect.
    stack->RemoveStacker(carrier);
    EXPECT_TRUE(stack->backstackersInRange().empty());
}

TEST_F(StackerTest, KeyFourFillsTheStack) {
    // The runtime owns the system; this pointer into it only serves to script key presses.
    auto* script = &runtime->AddSystem(std::make_unique<ScriptedInputSystem>())->script;
    Stacker* stack = MakeStack();
    stack->SetGrid(2, 2, 2);
    Fill(stack, 3);
    script->TapKey(Key::Alpha4);
    Frames(1);
    EXPECT_TRUE(stack->IsFull());
    // The grid holds 2 * 2 * 2 = 8, so one key press adds the five missing items within a single
    // frame.
    EXPECT_EQ(stack->currentResourceAmount(), 8);
    Frames(1);
    EXPECT_EQ(stack->currentResourceAmount(), 8);
}

// Hiding interrupts the growth after three frames. Showing the stack completes it at once: the
// item is usable and at its full 0.6 scale before another frame runs. The contents survive as
// well, so waking again must not reset the slots or the count.
TEST_F(StackerTest, AppearanceCutShortByHidingIsFinishedWhenShownAgain) {
    Stacker* stack = MakeStack();
    stack->CreateNewResource();
    Frames(3);
    stack->gameObject()->SetActive(false);
    Frames(30);
    stack->gameObject()->SetActive(true);
    EXPECT_TRUE(stack->IsUsable(0));
    EXPECT_NEAR(stack->resources()[0]->transform()->localScale().x, 0.6f, 1e-4f);
    EXPECT_EQ(stack->resources().size(), 48u);
    EXPECT_EQ(label->text(), "1/48");
}

// The trigger sits on a child object and finds its stack through the parent. Carriers are listed
// by real physics overlap here, and the log check shows that one entry is not reported twice.
TEST_F(StackerTest, TriggerReportsCarriersOfItsStack) {
    Stacker* stack = MakeStack();
    GameObject* volume = Create("Trigger", stack->gameObject());
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({4.f, 2.f, 4.f});
    auto* trigger = volume->AddComponent<StackerTrigger>();
    BackStacker* carrier = MakeCarrier("Walker", {-20.f, 0.f, 0.f});
    carrier->gameObject()->AddComponent<BoxCollider>();
    carrier->gameObject()->AddComponent<RigidBody>()->SetIsKinematic(true);
    Frames(2);
    EXPECT_EQ(trigger->parentStacker(), stack);
    carrier->transform()->SetPosition(stack->transform()->position());
    Frames(3);
    ASSERT_EQ(stack->backstackersInRange().size(), 1u);
    carrier->transform()->SetPosition({-20.f, 0.f, 0.f});
    Frames(3);
    EXPECT_TRUE(stack->backstackersInRange().empty());
    EXPECT_FALSE(Log::Contains(Stacker::DUPLICATE_WARNING));
}

} // namespace
} // namespace meadow::test
