// The upgrade panel of the real Farm scene, headless on the default 540 x 960 screen, driven by
// taps through the UI hit testing.
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/construction/Builder.h"
#include "game/construction/TownHall.h"
#include "game/construction/TriggerEntering.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeBlockerStatus.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradePanelCell.h"
#include "game/upgrades/UpgradeUIController.h"
#include "game/workers/AnimalsController.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace meadow {
namespace {

// The time step of one simulated frame. Frame counts in these tests convert through it: the 25
// frames after a tap are about 0.42 s, and 70 frames are about 1.17 s.
constexpr float FRAME = 1.f / 60.f;
using PanelType = UIController::UIPanelType;

// Every test gets its own runtime with the scene loaded on an emptied store, so money and levels
// start as in a new game. The raw pointers are borrowed from that scene and must not be used once
// TearDown has reset the runtime.
class UpgradePanelTest : public ::testing::Test {
protected:
    // The order matters: the in-memory store is opened and emptied before the scene loads, so no
    // record of an earlier test reaches the start of the game. The lookups come after the first
    // frame. A failed ASSERT here makes gtest skip the test body, which is why the tests use the
    // checked pointers without testing them again.
    void SetUp() override {
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        std::string error;
        input = test::LoadFarmScene(runtime, error);
        ASSERT_NE(input, nullptr) << error;
        runtime->Frame(FRAME);
        startup = FindObjectOfType<Startup>();
        ui = FindObjectOfType<UIController>();
        ASSERT_NE(ui, nullptr);
        panel = ui->GetPanel<UpgradeUIController>();
        ASSERT_NE(panel, nullptr);
        joystick = FindObjectOfType<FloatingJoystick>();
        container = startup->upgradeDataContainer();
    }
    // The runtime goes first, then the input state, which is static and would otherwise carry over
    // into the next test.
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    // A tap as a thumb makes it; the tweens of the panel settle in the frames after.
    void Tap(Transform* t) {
        // Only a screen position is handed over, not the button itself, so whatever lies on top at
        // that point receives the tap. The panel and tab holding the target must therefore be open
        // already.
        input->script.Tap(RectTransform::Of(t->gameObject())->GetScreenRect().center());
        Frames(25);
    }
    // Searches the cells one by one and returns null if no cell has the type. The callers
    // dereference the result unchecked, so they may only ask for types that have a definition in
    // the scene.
    UpgradePanelCell* Cell(UpgradeTypes type) const {
        for (UpgradePanelCell* cell : panel->GetUpgradePanelCells()) {
            if (cell->UpgradeType == type) {
                return cell;
            }
        }
        return nullptr;
    }
    // The balance becomes exactly this amount: the tests start with 50 and later expect the figure
    // passed here, with nothing added to it. The refresh is needed so that the cells judge their
    // buttons by the new balance.
    void SetMoney(int money) {
        SaveManager::AddMoney(money, true);
        panel->UpdatePanelsValue();
    }
    Transform* InGameUpgradesButton() const { return ui->GetPanel<IngamePanel>()->transform()->Find("UpgradesButton"); }

    std::unique_ptr<Runtime> runtime;
    ScriptedInputSystem* input = nullptr;
    Startup* startup = nullptr;
    UIController* ui = nullptr;
    UpgradeUIController* panel = nullptr;
    FloatingJoystick* joystick = nullptr;
    UpgradeDataContainer* container = nullptr;
};

TEST_F(UpgradePanelTest, OneCellPerDefinitionInItsTabWithTheDefinitionsFigures) {
    // Fatal on purpose, since the loop below uses one index for both lists and would read past the
    // end of the shorter one.
    ASSERT_EQ(panel->GetUpgradePanelCells().size(), container->GetUpgradeDatas().size());
    ASSERT_EQ(panel->scrolls().size(), 2u);
    for (size_t i = 0; i < container->GetUpgradeDatas().size(); ++i) {
        const UpgradeData* data = container->GetUpgradeDatas()[i];
        const UpgradePanelCell* cell = panel->GetUpgradePanelCells()[i];
        SCOPED_TRACE(data->NameText);
        EXPECT_EQ(cell->UpgradeType, data->Type) << "in the definitions' order";
        // Tab 0 is for the player group, and every other group is expected in tab 1.
        const auto& tab = panel->scrolls()[data->GroupType == UpgradeGroupType::Player ? 0 : 1];
        EXPECT_EQ(cell->transform()->parent(), tab.Content) << "in its group's tab";
        EXPECT_EQ(cell->NameText->text(), data->NameText);
        // Nothing has been bought yet, so the value shown is the bare default, without any upgrade
        // step.
        EXPECT_EQ(cell->CurrentValueText->text(), std::to_string(data->DefaultValue));
        EXPECT_EQ(cell->UpgradeValueText->text(), "+" + std::to_string(data->ValueUpgradeStep));
        EXPECT_EQ(cell->PriceText->text(), std::to_string(data->CurrentPrice));
    }
}

TEST_F(UpgradePanelTest, TheInGameButtonOpensThePlayerTabAndTheCloseButtonGivesTheJoystickBack) {
    Tap(InGameUpgradesButton());
    ASSERT_EQ(ui->currentUIPanel(), PanelType::Upgrades);
    EXPECT_FALSE(joystick->IsUsable());
    EXPECT_EQ(panel->currentGroupType(), UpgradeGroupType::Player);
    EXPECT_TRUE(panel->scrolls()[0].Panel->activeSelf());
    EXPECT_FALSE(panel->scrolls()[1].Panel->activeSelf());
    // The balance a new game gives on the emptied store.
    EXPECT_EQ(panel->moneyText()->text(), "50");

    Tap(panel->scrolls()[1].SwitchButton->transform());
    EXPECT_EQ(panel->currentGroupType(), UpgradeGroupType::Worker);
    EXPECT_FALSE(panel->scrolls()[0].Panel->activeSelf());
    EXPECT_TRUE(panel->scrolls()[1].Panel->activeSelf());

    Tap(panel->closeButton()->transform());
    EXPECT_EQ(ui->currentUIPanel(), PanelType::Ingame);
    EXPECT_TRUE(joystick->IsUsable());

    // Every opening starts on the player tab, whatever was selected last.
    Tap(InGameUpgradesButton());
    EXPECT_EQ(panel->currentGroupType(), UpgradeGroupType::Player);
}

// Taps on buy buttons raise values and prices as the definitions say; what the player cannot
// afford is greyed and a tap on it spends nothing.
TEST_F(UpgradePanelTest, BuyingByTapsRaisesValueAndPriceAndGreysWhatIsUnaffordable) {
    // These point at the live definitions, not at copies: the current value and price read through
    // them change with each purchase, while the defaults and steps used to work out the
    // expectations stay as they are.
    const UpgradeData* capacity = container->GetDataByType(UpgradeTypes::PlayerCapacity);
    const UpgradeData* speed = container->GetDataByType(UpgradeTypes::PlayerSpeed);
    UpgradePanelCell* capacityCell = Cell(UpgradeTypes::PlayerCapacity);
    UpgradePanelCell* speedCell = Cell(UpgradeTypes::PlayerSpeed);
    Tap(InGameUpgradesButton());

    // Exactly the price of the first level of capacity.
    const int first = UpgradeData::PriceAtLevel(capacity->DefaultPrice, capacity->PriceUpgradeStep, 0);
    SetMoney(first);
    ASSERT_LT(first, speed->CurrentPrice) << "the fixture needs speed out of reach";
    EXPECT_TRUE(capacityCell->isBuyButtonAvailable());
    EXPECT_FALSE(speedCell->isBuyButtonAvailable());
    Tap(speedCell->BuyButton->transform());
    EXPECT_EQ(SaveManager::GetSaveData().Money, first) << "a greyed button spends nothing";

    // A balance equal to the price is enough, and buying leaves exactly 0.
    Tap(capacityCell->BuyButton->transform());
    EXPECT_EQ(SaveManager::GetSaveData().Money, 0);
    // The record counts levels bought and does not hold the resulting value: 1 here, while the
    // cell shows the default plus one step.
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerCapacity), 1);
    EXPECT_EQ(capacityCell->CurrentValueText->text(),
              std::to_string(capacity->DefaultValue + capacity->ValueUpgradeStep));
    EXPECT_EQ(capacityCell->UpgradeValueText->text(), "+" + std::to_string(capacity->ValueUpgradeStep));
    EXPECT_EQ(capacityCell->PriceText->text(),
              std::to_string(UpgradeData::PriceAtLevel(capacity->DefaultPrice, capacity->PriceUpgradeStep, 1)));
    EXPECT_FALSE(capacityCell->isBuyButtonAvailable()) << "recomputed with the money left";
    EXPECT_EQ(panel->moneyText()->text(), "0");
    EXPECT_EQ(ui->GetPanel<IngamePanel>()->moneyText()->text(), "0");
    // With a balance of 0 the second tap must leave the level at 1.
    Tap(capacityCell->BuyButton->transform());
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerCapacity), 1);

    // Three levels of speed in a row: each at the price the rule gives for its level.
    SetMoney(100000);
    int spent = 0;
    for (int level = 0; level < 3; ++level) {
        // Each purchase is charged at the level held before it, so the three taps cost the prices
        // of levels 0, 1 and 2. The sum is kept apart from the game's own balance, so a wrong
        // price shows at the very level where it was charged.
        spent += UpgradeData::PriceAtLevel(speed->DefaultPrice, speed->PriceUpgradeStep, level);
        Tap(speedCell->BuyButton->transform());
        EXPECT_EQ(SaveManager::GetSaveData().Money, 100000 - spent) << "level " << level;
    }
    EXPECT_EQ(speed->CurrentValue, speed->DefaultValue + 3 * speed->ValueUpgradeStep);
    EXPECT_EQ(speedCell->CurrentValueText->text(), std::to_string(speed->CurrentValue));

    // The store holds what the game holds, written at the purchase.
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData1", -1), 3);
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData0", -1), 1);
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), Json::ToJson(SaveManager::GetSaveData()));
}

// A speed at its top level is shown as such and sold no more, whatever the money.
TEST_F(UpgradePanelTest, AnUpgradeAtItsTopLevelIsNotForSale) {
    UpgradeData* speed = container->GetDataByType(UpgradeTypes::PlayerSpeed);
    // Without a positive top level, the line below would store a negative level or one that is not
    // just under the limit.
    ASSERT_GT(speed->MaxLevel, 0);
    // Writing the level straight into the record skips the purchase, so the value and price
    // derived from it have to be recalculated by hand. That happens before SetMoney, whose refresh
    // then shows the new figures.
    SaveManager::GetUpgradeSaveData()._upgrades[static_cast<int>(UpgradeTypes::PlayerSpeed)] = speed->MaxLevel - 1;
    speed->CalculateCurentValues();
    // With the largest possible balance, a refusal cannot be due to the price.
    SetMoney(INT_MAX);
    UpgradePanelCell* cell = Cell(UpgradeTypes::PlayerSpeed);
    Tap(InGameUpgradesButton());
    Tap(cell->BuyButton->transform());
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerSpeed), speed->MaxLevel);
    EXPECT_EQ(cell->PriceText->text(), UpgradeUIController::MAX_LEVEL_TEXT);
    EXPECT_FALSE(cell->isBuyButtonAvailable());
    // Taken after the one allowed purchase, so that any later charge shows up as a difference.
    const int money = SaveManager::GetSaveData().Money;
    Tap(cell->BuyButton->transform());
    // The direct call goes round the greyed button, so the controller has to refuse the sale by
    // itself as well.
    panel->TryUpgrade(speed);
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerSpeed), speed->MaxLevel);
    EXPECT_EQ(SaveManager::GetSaveData().Money, money);
    EXPECT_EQ(speed->CurrentValue,
              UpgradeData::ValueAtLevel(speed->DefaultValue, speed->ValueUpgradeStep, speed->MaxLevel));
}

TEST_F(UpgradePanelTest, CurtainsHideTheUpgradesOfWhatIsNotOwnedUntilItIsBought) {
    // Plenty of money, so that a button that is not available can only be held back by its
    // curtain.
    SetMoney(100000);
    // Looks the cell up anew on each call and so reads the state of that moment, before and after
    // the worker is built.
    auto curtained = [&](UpgradeTypes type) { return Cell(type)->isCurtainShown(); };
    EXPECT_FALSE(curtained(UpgradeTypes::PlayerCapacity));
    EXPECT_FALSE(curtained(UpgradeTypes::PlayerSpeed));
    for (UpgradeTypes type :
         {UpgradeTypes::Dogcapacity, UpgradeTypes::FirstIslandWorkerCapacity, UpgradeTypes::FirstIslandWorkerSpeed,
          UpgradeTypes::SecondIslandWorkerCapacity, UpgradeTypes::SecondIslandWorkerSpeed}) {
        SCOPED_TRACE(UpgradeTypeName(type));
        EXPECT_TRUE(curtained(type));
        EXPECT_FALSE(Cell(type)->isBuyButtonAvailable()) << "blocked from the start: never available";
    }
    // A tap on the curtain buys nothing.
    Tap(InGameUpgradesButton());
    // The worker cells lie in the second tab, which has to be shown before a tap can land on one
    // of them.
    Tap(panel->scrolls()[1].SwitchButton->transform());
    Tap(Cell(UpgradeTypes::FirstIslandWorkerCapacity)->BuyButton->transform());
    EXPECT_EQ(SaveManager::GetSaveData().Money, 100000);

    // A grass worker bought lifts the first island's curtains at once; the second island's stay.
    Builder* grassWorker = nullptr;
    for (Builder* builder : startup->builders()) {
        if (builder->GetBuilderType() == BuilderType::GrassWorker) {
            grassWorker = builder;
        }
    }
    ASSERT_NE(grassWorker, nullptr);
    // Builds directly, without walking the player into the zone. The refresh that follows lets the
    // cells take up the changed blocker status before they are checked.
    grassWorker->Build();
    panel->UpdatePanelsValue();
    EXPECT_FALSE(curtained(UpgradeTypes::FirstIslandWorkerCapacity));
    EXPECT_FALSE(curtained(UpgradeTypes::FirstIslandWorkerSpeed));
    // Lifting the curtain is enough to make the button available, as the balance set above covers
    // the price.
    EXPECT_TRUE(Cell(UpgradeTypes::FirstIslandWorkerSpeed)->isBuyButtonAvailable());
    EXPECT_TRUE(curtained(UpgradeTypes::SecondIslandWorkerCapacity));
    EXPECT_TRUE(curtained(UpgradeTypes::Dogcapacity));
}

// Walking into either hall opens its island's tab; whichever way the player leaves, the joystick
// is back.
TEST_F(UpgradePanelTest, EachTownHallOpensItsIslandsTabAndLeavingGivesTheJoystickBack) {
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    struct Case {
        BuilderType zone;
        UpgradeGroupType tab;
    };
    // Both halls are visited in one loaded scene, so the second pass also relies on the first
    // having left the panel closed and the player outside.
    for (Case c : {Case{BuilderType::TownHall, UpgradeGroupType::Player},
                   Case{BuilderType::TownHall_2, UpgradeGroupType::Worker}}) {
        SCOPED_TRACE(BuilderTypeName(c.zone));
        Builder* zone = nullptr;
        for (Builder* builder : startup->builders()) {
            if (builder->GetBuilderType() == c.zone) {
                zone = builder;
            }
        }
        ASSERT_NE(zone, nullptr);
        zone->Build();
        auto* hall = zone->GetBuilding()->GetComponent<TownHall>();
        ASSERT_NE(hall, nullptr);
        Frames(70); // the entrance wakes a second after building
        // A spot known to lie outside the entrance, to which each visit returns the player.
        const Vector3 outside = player->transform()->position();
        Transform* entrance = hall->trigger()->transform();

        // The player is set down in the entrance without walking; the frames after it give the
        // trigger time to notice and the panel time to open.
        player->transform()->SetPosition(entrance->position());
        Frames(3);
        ASSERT_EQ(ui->currentUIPanel(), PanelType::Upgrades);
        EXPECT_EQ(panel->currentGroupType(), c.tab);
        // The first way out: the player leaves with the panel still open, and leaving alone must
        // close it.
        player->transform()->SetPosition(outside);
        Frames(3);
        EXPECT_EQ(ui->currentUIPanel(), PanelType::Ingame);
        EXPECT_TRUE(joystick->IsUsable());

        player->transform()->SetPosition(entrance->position());
        Frames(3);
        // The second way out: the panel is closed by its button while the player still stands in
        // the entrance. Leaving afterwards must not disturb the game panel or the joystick.
        Tap(panel->closeButton()->transform());
        EXPECT_TRUE(joystick->IsUsable());
        player->transform()->SetPosition(outside);
        Frames(3);
        EXPECT_EQ(ui->currentUIPanel(), PanelType::Ingame);
        EXPECT_TRUE(joystick->IsUsable());
    }
}

// Tests the blocker status alone, in an empty scene with bare components. A true status means
// blocked. It can be lifted in two ways, by an event while the game runs or by the saved records
// at Init, and both must agree.
TEST(UpgradeBlockers, FollowTheRecordsAndTheBuildersOfTheWorkers) {
    struct Case {
        BuilderType built;
        bool firstIslandOpen;
    };
    // Either the grass or the milk worker opens the first island; the other two workers and the
    // plain buildings do not.
    const Case cases[] = {{BuilderType::GrassWorker, true}, {BuilderType::MilkWorker, true},
                          {BuilderType::RyeWorker, false},  {BuilderType::EggsWorker, false},
                          {BuilderType::Field, false},      {BuilderType::Bridge, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BuilderTypeName(c.built));
        Runtime runtime;
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime.NewActiveScene("Farm");
        // Loading after the store was emptied gives each case the records of a new game, so what
        // one case built cannot open the island for the next.
        SaveManager::LoadAllData();
        auto* builder = runtime.activeScene()->CreateGameObject("Zone")->AddComponent<Builder>();
        UpgradeBlockerStatus status;
        status.Init(nullptr, {builder});
        // The record is written before the event is raised, so a listener that consults the
        // records already finds the building there.
        SaveManager::Build(c.built);
        builder->OnBuilt.Invoke(c.built);
        EXPECT_FALSE(status.GetBlockerStatusByUpgradeType(UpgradeTypes::PlayerSpeed));
        EXPECT_EQ(status.GetBlockerStatusByUpgradeType(UpgradeTypes::FirstIslandWorkerCapacity), !c.firstIslandOpen);
        EXPECT_EQ(status.GetBlockerStatusByUpgradeType(UpgradeTypes::FirstIslandWorkerSpeed), !c.firstIslandOpen);
        EXPECT_TRUE(status.GetBlockerStatusByUpgradeType(UpgradeTypes::SecondIslandWorkerSpeed));
        // A later start reads the same from the records.
        UpgradeBlockerStatus next;
        // With neither a controller nor builders to listen to, only the records can lift the
        // blocker here.
        next.Init(nullptr, {});
        EXPECT_EQ(next.GetBlockerStatusByUpgradeType(UpgradeTypes::FirstIslandWorkerCapacity), !c.firstIslandOpen);
    }
    // The dog: blocked until bought, lifted by its controller's report or by the record.
    Runtime runtime;
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    runtime.NewActiveScene("Farm");
    SaveManager::LoadAllData();
    auto* animals = runtime.activeScene()->CreateGameObject("Animals")->AddComponent<AnimalsController>();
    UpgradeBlockerStatus status;
    status.Init(animals, {});
    EXPECT_TRUE(status.GetBlockerStatusByUpgradeType(UpgradeTypes::Dogcapacity));
    // Raised without touching the record, so the blocker must be lifted by the report itself. The
    // record is set only afterwards, for a second status that has no controller.
    animals->OnActivateBehaviour.Invoke(AnimalType::Dog);
    EXPECT_FALSE(status.GetBlockerStatusByUpgradeType(UpgradeTypes::Dogcapacity));
    SaveManager::GetAnimalSaveData().Dog = true;
    UpgradeBlockerStatus next;
    next.Init(nullptr, {});
    EXPECT_FALSE(next.GetBlockerStatusByUpgradeType(UpgradeTypes::Dogcapacity));
}

// A builder that outlives the status it told (or the other way round) is safe.
TEST(UpgradeBlockers, ABuilderOutlivingTheStatusIsSafe) {
    Runtime runtime;
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    runtime.NewActiveScene("Farm");
    SaveManager::LoadAllData();
    auto* builder = runtime.activeScene()->CreateGameObject("Zone")->AddComponent<Builder>();
    {
        UpgradeBlockerStatus status;
        status.Init(nullptr, {builder});
    }
    // The status was destroyed at the end of the block above, while the builder lives on with the
    // runtime. A listener left behind would now be called on a dead object.
    builder->OnBuilt.Invoke(BuilderType::GrassWorker);
    // There is no value to compare; the test passes when the call above returns.
    SUCCEED();
}

} // namespace
} // namespace meadow
