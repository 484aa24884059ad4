/*
 * These tests drive the line blender, belt, table one tick at a time and check where each product
 * stands. A product enters the belt at slot 0, moves up one slot per tick, flies from the last
 * slot to a free table cell and is registered there on the following tick. When the table is full,
 * products back up along the belt and then in the blender. Most tests start the belt only after
 * the blender holds its milkshakes, so the tick count runs from a known moment.
 */
#include "BlenderLineFixture.h"

#include "engine/render/Material.h"
#include "game/core/StringsContainer.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

class ConveyorTest : public BlenderLineFixture {
protected:
    // The line with milkshakes ready in the blender and the belt started.
    void StartWithMilkshakes(int count, Vector3 tableAt = {0.f, 0.f, -6.f}) {
        // The belt is started last. If it ran during the pouring it would take milkshakes away,
        // and the blender might never show the full count that RunUntil waits for.
        BuildLine(tableAt);
        InitLine();
        Pour(count);
        ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == count; }));
        conveyor->Init(catalogue, blender, table);
    }

    // Returns -1 once the product has left the belt, which is how the tests tell a product in
    // flight from one in a slot.
    int SlotOf(ResourceChunk* product) const {
        const auto& slots = conveyor->resourceChunks();
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] == product) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(ConveyorTest, AProductTakesOneTickPerSlotAndReachesTheTableATickAfterLeaving) {
    StartWithMilkshakes(1);
    ResourceChunk* product = conveyor->resourceChunks().front().get();
    ASSERT_NE(product, nullptr) << "taken at the first tick";
    EXPECT_EQ(blender->milkshakeAmount(), 0);
    EXPECT_EQ(product->ResourceType, ResourceType::MilkShake);
    // The half tick keeps each later check midway between two ticks, so frame rounding cannot move
    // a check across a tick.
    Seconds(TICK / 2.f); // looked at between ticks
    for (int slot = 1; slot <= 3; ++slot) {
        Seconds(TICK);
        EXPECT_EQ(SlotOf(product), slot);
    }
    Seconds(TICK);
    EXPECT_EQ(SlotOf(product), -1);
    EXPECT_EQ(conveyor->flyResourceChunk(), product);
    EXPECT_EQ(conveyor->cashFreeCell(), 0);
    // The flight starts at tick 4 and lasts 0.9 of a tick, so it ends at 4.9. This check falls at
    // 4.5 + 0.42 = 4.92, after the landing but before tick 5 registers the product.
    Seconds(0.42f * TICK);
    EXPECT_EQ(table->GetFullCellIndex(), -1) << "registered at the next tick";
    EXPECT_LT(glm::length(product->transform()->position() - table->GetFreeCellPosition(0)), 1e-3f)
        << "the flight lasts 0.9 of a tick";
    Seconds(0.5f * TICK);
    EXPECT_EQ(table->resource(0), product);
    EXPECT_EQ(conveyor->flyResourceChunk(), nullptr);
}

TEST_F(ConveyorTest, TheTableFillsCellsInOrderAndRefillsTheLowestFreeCell) {
    StartWithMilkshakes(4);
    std::vector<std::vector<int>> seen;
    ASSERT_TRUE(RunUntil([&] {
        std::vector<int> full = FullCells();
        // Only changes are recorded, so a state that lasts many frames appears once and the list
        // shows the order of filling.
        if (seen.empty() || seen.back() != full) {
            seen.push_back(full);
        }
        return full.size() == 3;
    }));
    const std::vector<std::vector<int>> expected = {{}, {0}, {0, 1}, {0, 1, 2}};
    EXPECT_EQ(seen, expected);

    // Someone takes the first product: the fourth, waiting on the last slot, goes to cell 0.
    Seconds(2.f * TICK);
    ResourceChunk* waiting = conveyor->resourceChunks().back().get();
    ASSERT_NE(waiting, nullptr) << "a full table leaves the product on the belt";
    ResourceChunk* taken = table->GetResourceForIndex(0);
    ASSERT_NE(taken, nullptr);
    Destroy(taken->gameObject());
    ASSERT_TRUE(RunUntil([&] { return table->resource(0) != nullptr; }, 3.f * TICK));
    EXPECT_EQ(table->resource(0), waiting);
}

TEST_F(ConveyorTest, ACellAtTheWorldOriginIsServed) {
    StartWithMilkshakes(1, Vec3::zero);
    ASSERT_EQ(table->GetFreeCellPosition(0), Vec3::zero);
    EXPECT_TRUE(RunUntil([&] { return table->resource(0) != nullptr; }, 6.f * TICK));
}

TEST_F(ConveyorTest, AFullTableQueuesProductsOnTheBeltAndAFullBeltLeavesTheRestInTheBlender) {
    // Eight milkshakes end up as 3 on the table, 4 on the belt and 1 in the blender. The capacity
    // is set before StartWithMilkshakes builds the line.
    blenderCapacity = 10;
    StartWithMilkshakes(8);
    Seconds(12.f * TICK);
    EXPECT_EQ(FullCells().size(), 3u);
    EXPECT_TRUE(conveyor->IsFull());
    EXPECT_EQ(blender->milkshakeAmount(), 1);
}

TEST_F(ConveyorTest, ABeltWithAnEmptySlotStaysStillAndTakesNothing) {
    BuildLine();
    InitLine();
    Pour(1);
    ASSERT_TRUE(RunUntil([&] { return blender->milkshakeAmount() == 1; }));
    // The second slot is null. Configure comes before Init, so the belt starts with the broken
    // slot list already in place.
    conveyor->Configure(ResourceType::MilkShake, {conveyor->transform(), nullptr}, TICK);
    conveyor->Init(catalogue, blender, table);
    Seconds(4.f * TICK);
    EXPECT_TRUE(conveyor->resourceChunks().empty());
    EXPECT_EQ(blender->milkshakeAmount(), 1);
}

TEST_F(ConveyorTest, TheBeltScrollsAndLosingFocusPutsItBack) {
    BuildLine();
    Material* belt = Material::GetOrCreate("TestConveyorBelt", ShaderKind::Belt);
    belt->SetTextureOffset(StringsContainer::BaseMap, Vector2(0.f));
    // With no slots and no Init the belt carries nothing, yet it still scrolls. At 0.25 per second
    // the offset is 0.25 after one second, and the tolerance of 0.02 allows for 0.08 s of frame
    // timing.
    conveyor->Configure(ResourceType::MilkShake, {}, TICK, belt, 0.25f);
    Seconds(1.f);
    EXPECT_NEAR(belt->GetTextureOffset(StringsContainer::BaseMap).y, 0.25f, 0.02f);
    EXPECT_EQ(belt->GetTextureOffset(StringsContainer::BaseMap).x, 0.f);
    runtime->SetFocus(false);
    EXPECT_EQ(belt->GetTextureOffset(StringsContainer::BaseMap), Vector2(0.f));
}

} // namespace
} // namespace meadow::test
