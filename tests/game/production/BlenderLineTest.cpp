/*
 * Checks the milkshake line from intake to table, and the stacker's slot layout on its own. Most
 * line tests build and start the line, pour milk, then step time until the counts show the stage
 * they want. Milk grows in the intake, waits there, flies to the bowl and is blended, and several
 * tests destroy or deactivate something at one of these stages. One test alone starts the
 * conveyor; in the others finished milkshakes stay in the blender until taken by hand.
 */
#include "BlenderLineFixture.h"

#include "game/production/BlenderStacker.h"
#include "game/tutorial/TutorStep.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

TEST(BlenderStacker, FillsTwoByTwoLayers) {
    BlenderStacker stacker;
    stacker.CalculatePositions(6, 0.5f, 0.4f);
    // Depth fills first, then width, then height: index 3 closes the first layer at (0.5, 0, 0.5),
    // and index 4 opens the second at height 0.4.
    const Vector3 expected[] = {{0.f, 0.f, 0.f},   {0.f, 0.f, 0.5f}, {0.5f, 0.f, 0.f},
                                {0.5f, 0.f, 0.5f}, {0.f, 0.4f, 0.f}, {0.f, 0.4f, 0.5f}};
    ASSERT_EQ(stacker.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(stacker.GetPositionByIndex(i), expected[i]) << i;
    }
}

class BlenderLineTest : public BlenderLineFixture {};

TEST_F(BlenderLineTest, MilkBecomesMilkshakesAndTheItemsAreGone) {
    BuildLine();
    std::vector<int> events;
    blender->OnTutorEvent.Add([&events](int e) { events.push_back(e); });
    InitLine();
    Pour(3);
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 3; }));
    EXPECT_EQ(blender->milkAmount(), 0);
    EXPECT_EQ(collector->GetResourceAmount(), 0);
    Frames(1);
    EXPECT_EQ(CountRoots("Milk"), 0);
    int milkLeft = 0;
    // Poured milk starts under the intake, not at the root, so the root count alone could miss
    // leftovers; the whole scene is searched as well.
    scene()->Visit([&milkLeft](GameObject* go) {
        milkLeft += go->IsAlive() && go->name() == "Milk" ? 1 : 0;
        return true;
    });
    EXPECT_EQ(milkLeft, 0) << "delivered milk is destroyed";
    ASSERT_FALSE(events.empty());
    for (int e : events) {
        EXPECT_EQ(e, static_cast<int>(TutorStep::PourMilk));
    }
}

TEST_F(BlenderLineTest, TheBlenderWaitsUntilEveryIncomingMilkHasSettled) {
    growth = 0.6f;
    BuildLine();
    InitLine();
    // Growth takes 0.6 s. This milk settles at 0.6 and the one poured at 0.3 settles at 0.9, so
    // the check at 0.7 falls between the two.
    Pour(1);
    Seconds(0.3f);
    EXPECT_EQ(collector->growingCount(), 1);
    EXPECT_FALSE(collector->CheckResourceAmount());
    Pour(1);
    Seconds(0.4f); // the first has settled, the second still grows
    EXPECT_EQ(collector->GetResourceAmount(), 1);
    EXPECT_EQ(blender->flyingCount() + blender->milkAmount(), 0) << "nothing is taken while milk grows";
    ASSERT_TRUE(RunUntil([&] { return blender->flyingCount() + blender->milkAmount() > 0; }, 1.f));
    EXPECT_EQ(collector->growingCount(), 0);
}

TEST_F(BlenderLineTest, TheShakeRunsWhileMilkWaitsAndStopsAtRestWhenTheIntakeIsEmpty) {
    BuildLine();
    InitLine();
    EXPECT_FALSE(shaker->isShaking());
    Pour(1);
    EXPECT_TRUE(shaker->isShaking());
    Frames(3);
    ASSERT_TRUE(RunUntil([&] { return collector->GetResourceAmount() == 0; }));
    EXPECT_FALSE(shaker->isShaking());
    EXPECT_EQ(shaker->shakeObject()->rotation(), IdentityQuat());
    Frames(30); // the jolt of the milk dropping into the bowl ends on the rest pose
    Pour(1);
    EXPECT_TRUE(shaker->isShaking()) << "the next settled milk starts it again";
}

TEST_F(BlenderLineTest, TakingMilkshakesStopsTheEffectOnlyWhenTheBlenderIsEmpty) {
    BuildLine();
    InitLine();
    EXPECT_FALSE(blender->GetMilkShake()) << "an empty blender gives nothing";
    EXPECT_EQ(blender->milkshakeAmount(), 0);
    Pour(2);
    // One milkshake made and one milk left is the state that tells "a milkshake was taken" from
    // "the blender is empty"; only the second may stop the bubbles.
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 1 && blender->milkAmount() == 1; }));
    EXPECT_TRUE(bubbles->isPlaying());
    EXPECT_TRUE(blender->GetMilkShake());
    EXPECT_TRUE(bubbles->isPlaying()) << "milk is still in the bowl";
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 1; }));
    EXPECT_TRUE(blender->GetMilkShake());
    EXPECT_FALSE(bubbles->isPlaying());
}

TEST_F(BlenderLineTest, AFullBlenderLeavesMilkInTheIntake) {
    blenderCapacity = 2;
    BuildLine();
    InitLine();
    Pour(5);
    Seconds(5.f);
    EXPECT_TRUE(blender->IsFull());
    // Milk in the bowl and finished milkshakes share the capacity of 2, so 3 of the 5 poured stay
    // behind.
    EXPECT_EQ(blender->milkshakeAmount() + blender->milkAmount(), 2);
    EXPECT_EQ(collector->GetResourceAmount(), 3);
}

TEST_F(BlenderLineTest, MilkDestroyedWhileGrowingFreesItsSlot) {
    growth = 0.5f;
    BuildLine();
    InitLine();
    for (ResourceChunk* milk : Pour(2)) {
        Destroy(milk->gameObject());
    }
    // The intake gets two frames to drop the lost items. A growing count stuck above zero would
    // keep CheckResourceAmount false, and the blender would take nothing more.
    Frames(2);
    EXPECT_EQ(collector->growingCount(), 0);
    EXPECT_FALSE(collector->CheckResourceAmount());
    Pour(1);
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 1; }))
        << "the intake is not stuck waiting for milk that will never settle";
}

TEST_F(BlenderLineTest, MilkDestroyedOnItsWayToTheBowlFreesItsPlace) {
    blenderCapacity = 1;
    BuildLine();
    InitLine();
    std::vector<ResourceChunk*> poured = Pour(2);
    ASSERT_TRUE(RunUntil([&] { return blender->flyingCount() == 1; }));
    // Milk in flight already reserves its place: with a capacity of 1, one flying item makes the
    // blender full. If the lost one kept its reservation, the second milk would stay in the
    // intake.
    ASSERT_TRUE(blender->IsFull());
    Destroy(poured.back()->gameObject()); // the top of the intake flies first
    Frames(2);
    EXPECT_EQ(blender->flyingCount(), 0);
    EXPECT_EQ(blender->milkAmount(), 0) << "lost milk is not blended";
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 1; }))
        << "the blender takes the next milk instead of waiting for the lost one";
    EXPECT_EQ(collector->GetResourceAmount(), 0);
}

TEST_F(BlenderLineTest, ADeactivatedBlenderTakesNothingAndWorksOnWhenActiveAgain) {
    BuildLine();
    InitLine();
    // The intake sits on its own object and goes on accepting milk. No second Init follows the
    // reactivation, so the blender has to resume with the links it already has.
    blender->gameObject()->SetActive(false);
    Pour(2);
    Seconds(3.f);
    EXPECT_EQ(collector->GetResourceAmount(), 2);
    EXPECT_EQ(blender->flyingCount() + blender->milkAmount() + blender->milkshakeAmount(), 0);
    blender->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 2; }));
    EXPECT_EQ(collector->GetResourceAmount(), 0);
}

// The line's parts hold each other by handles: a part destroyed on its own leaves the others
// working with what they have.
TEST_F(BlenderLineTest, APartDestroyedAloneLeavesTheRestOfTheLineWorking) {
    for (const bool intakeGoes : {true, false}) {
        SCOPED_TRACE(intakeGoes ? "intake destroyed" : "blender destroyed");
        // Each case needs a fresh scene, as the one before it leaves a line with a part missing.
        Rebuild();
        BuildLine();
        InitLine();
        conveyor->Init(catalogue, blender, table);
        Pour(2);
        // Both items have left the intake by now, so in the blender case its amount counts only
        // the two poured afterwards.
        ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() + blender->milkAmount() == 2; }));
        if (intakeGoes) {
            Destroy(collector->gameObject());
            Frames(1);
            Seconds(8.f);
            EXPECT_EQ(blender->milkshakeAmount() + blender->milkAmount(), 0) << "the belt took what was made";
            // Two milk make two milkshakes, which fill two of the three cells.
            EXPECT_EQ(FullCells().size(), 2u);
        } else {
            // The shaker goes too, so the next Pour reaches an intake that has lost both of its
            // partners.
            Destroy(blender->gameObject());
            Frames(1);
            Pour(2);
            Seconds(3.f);
            EXPECT_EQ(collector->GetResourceAmount(), 2) << "the intake still takes milk, and keeps it";
        }
    }
}

} // namespace
} // namespace meadow::test
