/*
 * These tests check how a stall turns feeder items into products, and how feeders show their fill
 * level. The assembler moves items from the feeder into its own count, and at three it puts one
 * product on the stack and starts again from zero. Most tests feed first and then wait out
 * WARM_UP, because a stall begins after a random delay. Tests of the feeder's visuals switch the
 * assembler off or build a feeder without one, so nothing eats the items being measured.
 */
#include "ProductionFixture.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

class CowStallTest : public ProductionFixture {
protected:
    // Past the longest random start (3 s) and a few passes.
    static constexpr float WARM_UP = 3.2f;
};

TEST_F(CowStallTest, ThreeItemsMakeOneProduct) {
    Stacker* milk = MakeStack(ResourceType::Milk);
    Assembler* stall = MakeCowStall(milk);
    Feed(cowFeeder, 3);
    Seconds(WARM_UP);
    EXPECT_EQ(milk->currentResourceAmount(), 1);
    EXPECT_EQ(cowFeeder->GetResourceAmount(), 0);
    EXPECT_EQ(stall->assembledResources(), 0);
}

TEST_F(CowStallTest, TwoItemsWaitForAThird) {
    Stacker* milk = MakeStack(ResourceType::Milk);
    Assembler* stall = MakeCowStall(milk);
    Feed(cowFeeder, 2);
    Seconds(WARM_UP);
    EXPECT_EQ(milk->currentResourceAmount(), 0);
    // Both items have already moved into the stall's count, so an empty feeder does not mean they
    // became a product.
    EXPECT_EQ(cowFeeder->GetResourceAmount(), 0);
    // An empty feeder leaves the partial count as it is.
    Seconds(1.f);
    EXPECT_EQ(stall->assembledResources(), 2);
    Feed(cowFeeder, 1);
    // Three frames are enough here because the random start is already over.
    Frames(3);
    EXPECT_EQ(milk->currentResourceAmount(), 1);
    EXPECT_EQ(stall->assembledResources(), 0);
}

TEST_F(CowStallTest, AFullStackTakesNothingFromTheFeeder) {
    Stacker* milk = MakeStack(ResourceType::Milk, 1, 1, 1);
    Assembler* stall = MakeCowStall(milk);
    Feed(cowFeeder, 10);
    // Three of the ten items make the one product that fills the single slot, leaving 7. The count
    // stays at 0 because a full stack stops the taking itself, not just the delivery.
    Seconds(WARM_UP + 1.f);
    EXPECT_TRUE(milk->IsFull());
    EXPECT_EQ(cowFeeder->GetResourceAmount(), 7);
    EXPECT_EQ(stall->assembledResources(), 0);
}

TEST_F(CowStallTest, AHiddenStallDoesNothingAndKeepsItsCount) {
    Stacker* milk = MakeStack(ResourceType::Milk);
    Assembler* stall = MakeCowStall(milk);
    Feed(cowFeeder, 2);
    Seconds(WARM_UP);
    ASSERT_EQ(stall->assembledResources(), 2);

    stall->gameObject()->SetActive(false);
    Feed(cowFeeder, 1);
    Seconds(WARM_UP);
    EXPECT_EQ(cowFeeder->GetResourceAmount(), 1);
    EXPECT_EQ(milk->currentResourceAmount(), 0);

    stall->gameObject()->SetActive(true);
    // The two items counted before hiding and the one left in the feeder make three. Waiting the
    // full WARM_UP again keeps the check valid even if the stall draws a new start delay.
    Seconds(WARM_UP);
    EXPECT_EQ(milk->currentResourceAmount(), 1);
    EXPECT_EQ(cowFeeder->GetResourceAmount(), 0);
}

TEST_F(CowStallTest, TheCowEatsWhileTheFeederHoldsAnything) {
    Stacker* milk = MakeStack(ResourceType::Milk);
    MakeCowStall(milk)->SetEnabled(false); // the feeder alone
    Frames(1);
    EXPECT_FALSE(cowAnimator->GetBool("Eat"));
    Feed(cowFeeder, 1);
    Frames(1);
    EXPECT_TRUE(cowAnimator->GetBool("Eat"));
    cowFeeder->RemoveResource(1, true);
    Frames(1);
    EXPECT_FALSE(cowAnimator->GetBool("Eat"));
}

TEST_F(CowStallTest, FodderHeightFollowsTheFillLevel) {
    Stacker* milk = MakeStack(ResourceType::Milk);
    MakeCowStall(milk)->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(cowFeeder->startObjectScale().y, 0.4f);
    EXPECT_FLOAT_EQ(cowFeeder->scaleTarget(), 0.f);
    Feed(cowFeeder, 5);
    // Five of ten items is half full, and half of the starting height 0.4 is 0.2.
    EXPECT_FLOAT_EQ(cowFeeder->scaleTarget(), 0.2f);
    const float before = fodder->transform()->localScale().y;
    Frames(1);
    // One frame moves a share of dt x 2.5 of the way.
    EXPECT_NEAR(fodder->transform()->localScale().y, before + (0.2f - before) * (2.5f / 60.f), 1e-4f);
    // Each frame closes 1/24 of the remaining gap, so after 180 frames less than a thousandth of
    // it is left, well inside the tolerance.
    Seconds(3.f);
    EXPECT_NEAR(fodder->transform()->localScale().y, 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(fodder->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(fodder->transform()->localScale().z, 1.f);
}

TEST_F(CowStallTest, RyeRisesInTheTrough) {
    GameObject* trough = Create("Trough");
    auto* feeder = trough->AddComponent<ChickenCollector>();
    feeder->SetResourceTypes({ResourceType::Rye});
    feeder->SetCapacity(4);
    GameObject* rye = Create("Rye", trough);
    rye->transform()->SetLocalPosition({0.3f, 0.5f, -0.2f});
    GameObject* empty = Create("Empty", trough);
    empty->transform()->SetLocalPosition({0.f, 0.1f, 0.f});
    GameObject* full = Create("Full", trough);
    full->transform()->SetLocalPosition({0.f, 0.9f, 0.f});
    // The Empty and Full markers give the heights for no items and for a full trough; only their y
    // matters, as the rye keeps its own x and z.
    feeder->SetVisual(rye->transform(), empty->transform(), full->transform(), AnimationCurve::Linear01());
    Seconds(3.f);
    EXPECT_NEAR(rye->transform()->localPosition().y, 0.1f, 1e-3f);
    Feed(feeder, 3);
    // Three of four items is 0.75 of the way from 0.1 to 0.9: 0.1 + 0.75 x 0.8 = 0.7.
    EXPECT_FLOAT_EQ(feeder->positionTarget(), 0.7f);
    Seconds(3.f);
    EXPECT_NEAR(rye->transform()->localPosition().y, 0.7f, 1e-3f);
    EXPECT_FLOAT_EQ(rye->transform()->localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(rye->transform()->localPosition().z, -0.2f);
}

} // namespace
} // namespace meadow::test
