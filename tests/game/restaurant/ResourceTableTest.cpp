/*
 * Checks how the table hands out its cells: the lowest free one is filled first, the lowest full
 * one is served first, and an effect plays on a cell while it holds a product. MakeTable builds a
 * table of any size, Product makes a milkshake, and Give puts one into the next free cell. The
 * remaining tests cover the edges: no cells, a cell at the world origin, a product that has no
 * place, and a second Init.
 */
#include "RestaurantFixture.h"

#include "engine/assets/Instantiate.h"
#include "engine/render/ParticleEffect.h"
#include "game/restaurant/ResourceTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

class ResourceTableTest : public RestaurantFixture {
protected:
    // The cells are children of the table, one unit apart along x and 0.9 up, so moving the table
    // moves them too. The points are configured before Init, which the tests rely on for the
    // effects.
    ResourceTable* MakeTable(int cells, Vector3 at = {0.f, 0.f, 5.f}) {
        GameObject* go = Create("Table");
        go->transform()->SetPosition(at);
        std::vector<Transform*> points;
        for (int i = 0; i < cells; ++i) {
            GameObject* cell = Create("Cell_" + std::to_string(i), go);
            cell->transform()->SetLocalPosition({static_cast<float>(i), 0.9f, 0.f});
            points.push_back(cell->transform());
        }
        auto* table = go->AddComponent<ResourceTable>();
        table->Configure(points, Template::Find("TableCellEffect"));
        table->Init();
        return table;
    }

    ResourceChunk* Product() {
        GameObject* go = Instantiate(catalogue->GetPrefabByType(ResourceType::MilkShake));
        return go ? go->GetComponent<ResourceChunk>() : nullptr;
    }

    // On a full table the index is NO_CELL, and the table then destroys the product.
    void Give(ResourceTable* table) { table->GiveResouceByIndex(Product(), table->GetFreeCellIndex()); }
};

TEST_F(ResourceTableTest, CellsFillAndServeFromTheLowestAndEachEffectFollowsItsCell) {
    ResourceTable* table = MakeTable(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(table->particle(i), nullptr);
        EXPECT_FALSE(table->particle(i)->isPlaying());
        EXPECT_EQ(table->particle(i)->transform()->position(), table->GetFreeCellPosition(i));
    }
    std::vector<int> given;
    for (int i = 0; i < 3; ++i) {
        given.push_back(table->GetFreeCellIndex());
        Give(table);
    }
    EXPECT_EQ(given, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(table->CheckFreeCell());
    EXPECT_EQ(table->GetFreeCellIndex(), ResourceTable::NO_CELL);
    EXPECT_EQ(table->GetFullCellIndex(), 0);

    ResourceChunk* first = table->resource(0);
    // Position and product are read before GetResourceForIndex, because that call empties the cell
    // and stops its effect.
    EXPECT_EQ(table->GetPositionForindex(0), first->transform()->position());
    EXPECT_EQ(table->GetResourceForIndex(0), first);
    EXPECT_FALSE(table->particle(0)->isPlaying());
    EXPECT_TRUE(table->particle(1)->isPlaying());
    EXPECT_TRUE(table->particle(2)->isPlaying());
    EXPECT_EQ(table->GetFullCellIndex(), 1);
    EXPECT_EQ(table->GetFreeCellIndex(), 0) << "the next product goes to cell 0 again";
}

TEST_F(ResourceTableTest, ATableWithoutCellsHasNoFreeAndNoFullCell) {
    ResourceTable* table = MakeTable(0);
    EXPECT_FALSE(table->CheckFreeCell());
    EXPECT_EQ(table->GetFreeCellIndex(), ResourceTable::NO_CELL);
    EXPECT_EQ(table->GetFullCellIndex(), ResourceTable::NO_CELL);
    // Index 0 is already out of range here, and the answer must be null.
    EXPECT_EQ(table->GetResourceForIndex(0), nullptr);
}

TEST_F(ResourceTableTest, ACellAtTheWorldOriginIsAFreeCell) {
    ResourceTable* table = MakeTable(2, {0.f, -0.9f, 0.f});
    // The table's height of -0.9 cancels the cell's 0.9, which puts cell 0 exactly at (0, 0, 0). A
    // zero position is therefore a real place and cannot serve as a sign for "no cell".
    EXPECT_EQ(table->GetFreeCellPosition(0), Vec3::zero);
    EXPECT_EQ(table->GetFreeCellIndex(), 0);
    EXPECT_TRUE(table->CheckFreeCell());
}

TEST_F(ResourceTableTest, AProductForNoCellOrAFullCellIsDestroyedAndTheCellKeepsItsOwn) {
    ResourceTable* table = MakeTable(1);
    Give(table);
    ResourceChunk* kept = table->resource(0);
    ResourceChunk* stray = Product();
    table->GiveResouceByIndex(stray, 0);
    ResourceChunk* lost = Product();
    table->GiveResouceByIndex(lost, ResourceTable::NO_CELL);
    // The cell must not swap its product for the newcomer, nor leave the newcomer behind in the
    // scene.
    EXPECT_EQ(table->resource(0), kept);
    EXPECT_FALSE(stray->IsAlive());
    EXPECT_FALSE(lost->IsAlive());
}

TEST_F(ResourceTableTest, InitialisedAgainTheTableKeepsOneEffectPerCell) {
    ResourceTable* table = MakeTable(3);
    Give(table);
    table->Init();
    Frames(1);
    // Effects added on top of the first set would make six. The second Init also forgets the
    // product given before, so cell 0 is free again.
    EXPECT_EQ(table->transform()->gameObject()->GetComponentsInChildren<ParticleEffect>(true).size(), 3u);
    EXPECT_EQ(table->GetFreeCellIndex(), 0);
}

} // namespace
} // namespace meadow::test
