/*
 * Checks the upgrade numbers from the bare formulas up to the stored levels. The price tests call
 * static functions and need no scene. The model tests put upgrade data in a container, whose Init
 * derives current values and prices from the levels held by SaveManager; a purchase through the
 * updater then raises one level, recomputes that type, saves and notifies. The last tests cover
 * the level list's own keys and the enum name tables. Levels and preferences are shared static
 * state, so they are cleared before use.
 */
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeSaveData.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace meadow {
namespace {

TEST(UpgradePrice, FollowsTheStepRuleWithOneFinalRounding) {
    struct Case {
        int defaultPrice;
        float step;
        int level;
        int expected;
    };
    // The price is multiplied by the step once per level and only the end result is raised to a
    // multiple of 10. Level 3 from 100 shows the difference: 150, 225, 337 gives 340, while
    // rounding at each level would go 150, 230, 345 and end at 350. A result that is already a
    // multiple stays as it is, so 100 remains 100 and 0 remains 0.
    const Case cases[] = {
        {100, 1.5f, 0, 100}, {100, 1.5f, 1, 150}, {100, 1.5f, 2, 230}, // 225 rounded up
        {100, 1.5f, 3, 340},                                           // 337 from the unrounded 225
        {50, 1.5f, 1, 80},                                             // 75
        {50, 1.5f, 2, 120},                                            // 112
        {50, 1.5f, 3, 170},                                            // 168
        {80, 1.5f, 3, 270},                                            // 120, 180, 270
        {150, 1.5f, 4, 760},                                           // 225, 337, 505, 757
        {45, 1.f, 0, 50},                                              // not a multiple of 10 already at level 0
        {45, 1.f, 7, 50},                                              // a step of 1 keeps the price
        {100, 1.f, 25, 100}, {0, 1.5f, 5, 0},     {10, 1.1f, 3, 20},   // 11, 12, 13
        {100, 1.1f, 2, 130},                                           // 110, 121 in single precision
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpgradeData::PriceAtLevel(c.defaultPrice, c.step, c.level), c.expected)
            << c.defaultPrice << " x" << c.step << " level " << c.level;
    }
}

TEST(UpgradePrice, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(UpgradeData::PriceAtLevel(100, 1.5f, 60), INT_MAX);
    // A level this high has to give the same cap. The cap is INT_MAX itself, which is not a
    // multiple of 10, so the rounding does not apply to it.
    EXPECT_EQ(UpgradeData::PriceAtLevel(100, 1.5f, 1000000000), INT_MAX);
    EXPECT_EQ(UpgradeData::PriceAtLevel(INT_MAX, 2.f, 1), INT_MAX);
    // Below the limit the result is still the next multiple of 10.
    int p = UpgradeData::PriceAtLevel(100, 1.5f, 40);
    // 100 x 1.5^40 is about 1.1 billion, roughly half of INT_MAX, so this price is large but must
    // not be capped.
    EXPECT_GT(p, 1000000000);
    EXPECT_EQ(p % 10, 0);
    // Values grow linearly, with no rounding: 20 + 3 x 4 = 32. Here 30 x INT_MAX does not fit in
    // an int, so the value is capped too.
    EXPECT_EQ(UpgradeData::ValueAtLevel(300, 30, INT_MAX), INT_MAX);
    EXPECT_EQ(UpgradeData::ValueAtLevel(20, 4, 3), 32);
}

class UpgradeModelTest : public test::SceneFixture {
protected:
    // Order matters: the store is emptied before LoadAllData, so levels start at 0, and the scene
    // is named before it because the name becomes the key prefix, as in "Farm_SaveUpgradesData0".
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
    }

    // The container keeps plain pointers, while owned keeps the objects alive. Moving the
    // unique_ptr does not move the object, so the pointer stored just before stays valid. Current
    // value and price are not set here; they come from Init.
    UpgradeData* Add(UpgradeTypes type, int value, int valueStep, int price, float priceStep) {
        auto data = std::make_unique<UpgradeData>();
        data->Type = type;
        data->DefaultValue = value;
        data->ValueUpgradeStep = valueStep;
        data->DefaultPrice = price;
        data->PriceUpgradeStep = priceStep;
        container._upgradeDatas.push_back(data.get());
        owned.push_back(std::move(data));
        return container._upgradeDatas.back();
    }

    // Declared before the container and so destroyed after it, which keeps the container's
    // pointers valid for its whole life.
    std::vector<std::unique_ptr<UpgradeData>> owned;
    UpgradeDataContainer container;
};

TEST_F(UpgradeModelTest, InitComputesFromLoadedLevelsOnce) {
    // The list is indexed by the enum's value, so index 1 is PlayerSpeed. Level 2 then gives 300 +
    // 2 x 30 = 360 and a price of 80, 120, 180.
    SaveManager::GetUpgradeSaveData()._upgrades[1] = 2;
    UpgradeData* capacity = Add(UpgradeTypes::PlayerCapacity, 20, 4, 50, 1.5f);
    UpgradeData* speed = Add(UpgradeTypes::PlayerSpeed, 300, 30, 80, 1.5f);
    EXPECT_FALSE(container.IsInitialised());
    // Lookups go through a map that Init fills, so before it even a type that was added is not
    // found.
    EXPECT_EQ(container.GetDataByType(UpgradeTypes::PlayerSpeed), nullptr);

    container.Init();
    EXPECT_EQ(container.GetDataByType(UpgradeTypes::PlayerSpeed), speed);
    EXPECT_EQ(container.GetDataByType(UpgradeTypes::Dogcapacity), nullptr);
    EXPECT_EQ(container.GetDataAmount(), 2);
    EXPECT_EQ(capacity->CurrentValue, 20);
    EXPECT_EQ(capacity->CurrentPrice, 50);
    EXPECT_EQ(speed->CurrentValue, 360);
    EXPECT_EQ(speed->CurrentPrice, 180);

    // The map and values stay with the asset: a second Init computes nothing.
    SaveManager::GetUpgradeSaveData()._upgrades[0] = 5;
    container.Init();
    EXPECT_EQ(capacity->CurrentValue, 20);
}

TEST_F(UpgradeModelTest, PurchaseRaisesLevelRecomputesOnlyThatTypeAndNotifiesOnce) {
    UpgradeData* capacity = Add(UpgradeTypes::PlayerCapacity, 20, 4, 50, 1.5f);
    UpgradeData* speed = Add(UpgradeTypes::PlayerSpeed, 300, 30, 80, 1.5f);
    container.Init();
    UpgradeUpdater updater;
    updater.Init(&container);

    int raised = 0;
    int speedSeen = 0;
    // The listener reads through the container during the notification. speedSeen starts at 0, so
    // 300 shows that the lookup worked at that moment and that the speed was not touched.
    updater.OnUpgrade.Add([&] {
        ++raised;
        speedSeen = container.GetDataByType(UpgradeTypes::PlayerSpeed)->CurrentValue;
    });
    updater.OnUpgraded(*capacity);

    EXPECT_EQ(raised, 1);
    EXPECT_EQ(speedSeen, 300);
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerCapacity), 1);
    // One level adds 4 to the value, and the price goes from 50 to 75, shown as 80. The second
    // purchase continues from 75, not 80: 112, shown as 120.
    EXPECT_EQ(capacity->CurrentValue, 24);
    EXPECT_EQ(capacity->CurrentPrice, 80);
    EXPECT_EQ(speed->CurrentValue, 300);
    // The level reaches the store at once, with the money already spent on it.
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData0", -1), 1);
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), Json::ToJson(SaveManager::GetSaveData()));

    updater.OnUpgraded(*capacity);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(capacity->CurrentValue, 28);
    EXPECT_EQ(capacity->CurrentPrice, 120);
}

TEST_F(UpgradeModelTest, MaxLevelIsReadFromTheStoredLevel) {
    UpgradeData* dog = Add(UpgradeTypes::Dogcapacity, 10, 2, 100, 1.5f);
    EXPECT_FALSE(dog->IsMaxLevel());
    dog->MaxLevel = 2;
    // Index 2 is Dogcapacity. Init is not called in this test, so the answer cannot come from
    // values computed earlier.
    SaveManager::GetUpgradeSaveData()._upgrades[2] = 2;
    EXPECT_TRUE(dog->IsMaxLevel());
}

TEST(UpgradeSaveDataTest, SavesAndLoadsOneIntegerKeyPerType) {
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    UpgradeSaveData levels;
    EXPECT_EQ(levels._upgrades, std::vector<int>(7, 0));
    levels.Upgrade(UpgradeTypes::SecondIslandWorkerSpeed);
    levels.Upgrade(UpgradeTypes::SecondIslandWorkerSpeed);
    levels.Upgrade(UpgradeTypes::Dogcapacity);
    levels.Save("A_");
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(Prefs::HasKey("A_SaveUpgradesData" + std::to_string(i)));
    }
    EXPECT_EQ(Prefs::GetInt("A_SaveUpgradesData6"), 2);
    EXPECT_EQ(Prefs::GetInt("A_SaveUpgradesData2"), 1);

    // A key that is absent (a type added later) loads as 0; the list is replaced, not appended to.
    Prefs::DeleteKey("A_SaveUpgradesData6");
    UpgradeSaveData loaded;
    loaded._upgrades = {9, 9, 9};
    loaded.Load("A_");
    EXPECT_EQ(loaded._upgrades, (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));

    UpgradeSaveData other;
    // Nothing was saved under this prefix, so all levels are 0: records with different prefixes do
    // not mix.
    other.Load("B_");
    EXPECT_EQ(other._upgrades, std::vector<int>(7, 0));
    // 7 is one past the last index; the lookup answers 0 instead of reading beyond the list.
    EXPECT_EQ(other.GetUpgradeValueByType(static_cast<UpgradeTypes>(7)), 0);
}

TEST(UpgradeTypeNames, MatchTheEnum) {
    EXPECT_STREQ(UpgradeTypeName(UpgradeTypes::PlayerCapacity), "PlayerCapacity");
    EXPECT_STREQ(UpgradeTypeName(UpgradeTypes::Dogcapacity), "Dogcapacity");
    EXPECT_STREQ(UpgradeTypeName(UpgradeTypes::SecondIslandWorkerSpeed), "SecondIslandWorkerSpeed");
    // The count is one past the last enumerator and gives an empty string, not null, so the result
    // can still be used as text.
    EXPECT_STREQ(UpgradeTypeName(static_cast<UpgradeTypes>(UPGRADE_TYPE_COUNT)), "");
    EXPECT_EQ(MeadowEnumNames(static_cast<UpgradeTypes*>(nullptr)).names.size(), size_t(UPGRADE_TYPE_COUNT));
    EXPECT_EQ(MeadowEnumNames(static_cast<BuilderType*>(nullptr)).names.size(), size_t(BUILDER_TYPE_COUNT));
    // Fixes the number itself: the comparison above would still pass if the names and the constant
    // changed together.
    EXPECT_EQ(BUILDER_TYPE_COUNT, 16);
    EXPECT_STREQ(BuilderTypeName(BuilderType::FieldRye), "FieldRye");
}

} // namespace
} // namespace meadow
