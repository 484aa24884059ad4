/*
 * Starts game scenes, chiefly from the Farm scene file, and checks what Startup sets up and how
 * the live state later reaches Prefs and the telemetry. Building the scene loads no records;
 * Startup does that in the first frame, so stored values are seeded before LoadFarm and results
 * are read after Frames(1). From then on money is written about once a second, while levels and
 * the companion flag changed directly in the records wait for a loss of focus. Service calls go to
 * recording fakes, whose text form the telemetry tests compare.
 */
#include "game/core/Startup.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Analytics.h"
#include "game/core/GameSummary.h"
#include "game/core/GlobalTimer.h"
#include "game/core/SaveManager.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace meadow {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The Farm scene file from the project's assets, in a scene named Farm, with a fresh asset cache.
class StartupTest : public test::SceneFixture {
protected:
    // The store, the asset cache and the service recorder are all renewed here, because each could
    // carry state from one test into the next.
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Assets::Clear();
        fakes = &Services::UseRecording();
    }
    // The base fixture goes first, so that the assets and the recording services are still there
    // while it takes down the scene.
    void TearDown() override {
        SceneFixture::TearDown();
        Assets::Clear();
        Services::UseNull();
    }

    // Builds the scene but runs no frame, so the Startup returned has not loaded yet. A broken
    // file is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    Startup* LoadFarm() {
        runtime->NewActiveScene("Farm", 1);
        std::string error;
        EXPECT_TRUE(SceneFile::Load("scenes/Farm.json", *scene(), error)) << error;
        return FindObjectOfType<Startup>();
    }

    // The raw stored text, to tell what has been written from the live money in SaveManager.
    std::string StoredMoney() const { return Prefs::GetString("Farm_SaveData"); }

    // Set in SetUp from the recorder that Services hands out; not owned by the fixture.
    RecordingServices* fakes = nullptr;
};

TEST_F(StartupTest, FarmSceneLoadsInOneFrame) {
    Startup* startup = LoadFarm();
    ASSERT_NE(startup, nullptr);
    EXPECT_FALSE(startup->isLoaded());
    Frames(1);

    ASSERT_TRUE(startup->isLoaded());
    EXPECT_EQ(Time::targetFrameRate(), Startup::TARGET_FRAME_RATE);
    EXPECT_EQ(SaveManager::SceneIdentifier, "Farm_");
    EXPECT_EQ(StoredMoney(), R"({"Money":50})");

    ASSERT_NE(startup->globalTimer(), nullptr);
    // The timer sits on Startup's own object, and only once, so the time is not counted twice.
    EXPECT_EQ(startup->globalTimer()->gameObject(), startup->gameObject());
    EXPECT_EQ(startup->gameObject()->GetComponents<GlobalTimer>().size(), 1u);
    EXPECT_TRUE(Prefs::HasKey("GlobalTimer"));

    ASSERT_NE(startup->resourceChunkFactory(), nullptr);
    // The factory and the updater have to share Startup's containers. With a copy, a bought
    // upgrade would change values that nobody else reads.
    EXPECT_EQ(startup->resourceChunkFactory()->resourcePrefabsContainer(), startup->resourcePrefabsContainer());
    ASSERT_NE(startup->upgradeUpdater(), nullptr);
    EXPECT_EQ(startup->upgradeUpdater()->upgradeDataContainer(), startup->upgradeDataContainer());

    UpgradeDataContainer* upgrades = startup->upgradeDataContainer();
    ASSERT_NE(upgrades, nullptr);
    EXPECT_TRUE(upgrades->IsInitialised());
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
}

// The seven definitions as the data asset gives them, computed at level 0 and after purchases. Only
// the speeds have a top level (assets/data/Upgrades.md).
TEST_F(StartupTest, UpgradeDefinitionsOfTheDataAsset) {
    Startup* startup = LoadFarm();
    Frames(1);
    UpgradeDataContainer* upgrades = startup->upgradeDataContainer();
    struct Row {
        UpgradeTypes type;
        UpgradeGroupType group;
        int value, step, price;
        int maxLevel; // 0: no top level
    };
    // The order matters: row i is compared with the container's entry i, as well as with the
    // lookup by type.
    const Row rows[] = {
        {UpgradeTypes::PlayerCapacity, UpgradeGroupType::Player, 20, 4, 50, 0},
        {UpgradeTypes::PlayerSpeed, UpgradeGroupType::Player, 300, 30, 80, 50},
        {UpgradeTypes::Dogcapacity, UpgradeGroupType::Player, 10, 2, 100, 0},
        {UpgradeTypes::FirstIslandWorkerCapacity, UpgradeGroupType::Worker, 10, 2, 100, 0},
        {UpgradeTypes::FirstIslandWorkerSpeed, UpgradeGroupType::Worker, 250, 25, 100, 60},
        {UpgradeTypes::SecondIslandWorkerCapacity, UpgradeGroupType::Worker, 10, 2, 150, 0},
        {UpgradeTypes::SecondIslandWorkerSpeed, UpgradeGroupType::Worker, 250, 25, 150, 60},
    };
    ASSERT_EQ(upgrades->GetDataAmount(), 7);
    for (int i = 0; i < 7; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(UpgradeTypeName(r.type));
        UpgradeData* d = upgrades->GetUpgradeDatas()[i];
        EXPECT_EQ(upgrades->GetDataByType(r.type), d);
        EXPECT_EQ(d->Type, r.type);
        EXPECT_EQ(d->GroupType, r.group);
        EXPECT_EQ(d->DefaultValue, r.value);
        EXPECT_EQ(d->ValueUpgradeStep, r.step);
        EXPECT_EQ(d->DefaultPrice, r.price);
        EXPECT_FLOAT_EQ(d->PriceUpgradeStep, 1.5f);
        EXPECT_EQ(d->MaxLevel, r.maxLevel);
        EXPECT_FALSE(d->NameText.empty());
        // At level 0 the computed value and price equal the defaults, with no step applied.
        EXPECT_EQ(d->CurrentValue, r.value);
        EXPECT_EQ(d->CurrentPrice, r.price);
    }
    UpgradeData* speed = upgrades->GetDataByType(UpgradeTypes::FirstIslandWorkerSpeed);
    // Two purchases raise the value to 250 + 2 * 25 = 300. The price grows by the factor 1.5 each
    // time, 100 * 1.5 * 1.5 = 225, and comes out as the multiple of ten 230.
    startup->upgradeUpdater()->OnUpgraded(*speed);
    startup->upgradeUpdater()->OnUpgraded(*speed);
    EXPECT_EQ(speed->CurrentValue, 300);
    EXPECT_EQ(speed->CurrentPrice, 230);
}

TEST_F(StartupTest, ContinuedGameComputesFromStoredLevels) {
    Prefs::SetString("Farm_SaveData", R"({"Money":900})");
    Prefs::SetString("Farm_SaveBuilderData", R"({"BuilderDatas":[{"BuilderType":0,"Status":true}]})");
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":false})");
    Prefs::SetInt("Farm_SaveUpgradesData0", 3);
    // Past the field's task, so rebuilding the field completes no task and pays no reward.
    Prefs::SetInt("Tutor", 1);
    Startup* startup = LoadFarm();
    Frames(1);
    EXPECT_TRUE(Log::Contains("LoadData_old"));
    // The stored amount is unchanged, which also shows that no task reward was paid during the
    // load.
    EXPECT_EQ(SaveManager::GetSaveData().Money, 900);
    UpgradeData* capacity = startup->upgradeDataContainer()->GetDataByType(UpgradeTypes::PlayerCapacity);
    // Level 3 gives 20 + 3 * 4 = 32. The price is 50 * 1.5 * 1.5 * 1.5 = 168.75, which comes out
    // as 170.
    EXPECT_EQ(capacity->CurrentValue, 32);
    EXPECT_EQ(capacity->CurrentPrice, 170);
}

TEST_F(StartupTest, MoneyIsWrittenWithinTwoFramesThenEverySecond) {
    LoadFarm();
    Frames(1);
    SaveManager::AddMoney(7, false);
    // AddMoney changes the live record only; the store follows in the next frame.
    EXPECT_EQ(StoredMoney(), R"({"Money":50})");
    Frames(1);
    EXPECT_EQ(StoredMoney(), R"({"Money":57})");

    // Count the frames until each later change reaches the store.
    for (int round = 0; round < 3; ++round) {
        SaveManager::AddMoney(1, false);
        // The money stands at 57 before the loop, so the three rounds expect 58, 59 and 60.
        const std::string expected = "{\"Money\":" + std::to_string(58 + round) + "}";
        int frames = 0;
        // The limit of 200 frames ends the loop if the write never comes, and the check below then
        // fails.
        while (StoredMoney() != expected && frames < 200) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(StoredMoney(), expected);
        // Sixty frames make the one-second interval. One frame either way is allowed, since summed
        // frame times may reach the second slightly early or late.
        EXPECT_NEAR(frames, 60, 1) << "round " << round;
    }
}

TEST_F(StartupTest, LevelsAndRecordsAreWrittenOnFocusLoss) {
    Startup* startup = LoadFarm();
    Frames(2);
    UpgradeData* speed = startup->upgradeDataContainer()->GetDataByType(UpgradeTypes::PlayerSpeed);
    startup->upgradeUpdater()->OnUpgraded(*speed);
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData1", -1), 1) << "an upgrade bought is written at once";
    // Raising the level in the record itself goes past the updater, so nothing is written: live
    // level 2, stored level 1.
    SaveManager::GetUpgradeSaveData().Upgrade(UpgradeTypes::PlayerSpeed);
    SaveManager::GetAnimalSaveData().Dog = true;
    // Several of the regular money writes fall into these five seconds, and none of them may take
    // the level or the dog along.
    Seconds(5.f);
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData1", -1), 1);
    EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":false})");

    runtime->SetFocus(false);
    // No frame runs after the focus change, so the save has to be complete when SetFocus returns.
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData1", -1), 2);
    EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":true})");
    // About five seconds have been played; the margin leaves room for rounding in the summed frame
    // times.
    EXPECT_GT(Prefs::GetFloat("GlobalTimer"), 4.9f);

    // Regaining focus writes nothing.
    SaveManager::GetUpgradeSaveData().Upgrade(UpgradeTypes::PlayerSpeed);
    // The live level is now 3 while the store holds 2. Only losing focus saves, so the 2 has to
    // stay.
    runtime->SetFocus(true);
    EXPECT_EQ(Prefs::GetInt("Farm_SaveUpgradesData1", -1), 2);
}

TEST_F(StartupTest, FocusLossBeforeLoadingWritesNothing) {
    Prefs::SetString("Farm_SaveData", R"({"Money":900})");
    // No frame follows, so Startup has not loaded the records yet. Saving at this point would
    // replace the stored 900 with values that never came from the store.
    LoadFarm();
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    EXPECT_EQ(StoredMoney(), R"({"Money":900})");
    EXPECT_FALSE(Prefs::HasKey("Farm_SaveUpgradesData0"));
}

TEST_F(StartupTest, ExistingEventSystemIsKept) {
    runtime->NewActiveScene("Farm", 1);
    GameObject* ui = Create("UI");
    // Added before the scene file is loaded, so Startup finds an event system in its first frame.
    ui->AddComponent<EventSystem>();
    std::string error;
    ASSERT_TRUE(SceneFile::Load("scenes/Farm.json", *scene(), error)) << error;
    Frames(1);
    // ASSERT, because the next line reads element 0 of the same search.
    ASSERT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<EventSystem>()[0]->gameObject(), ui);
}

TEST_F(StartupTest, SceneBuiltInCodeWithoutTemplatesStillGetsAnEventSystem) {
    runtime->NewActiveScene("Meadow");
    UpgradeDataContainer upgrades;
    ResourcePrefabsContainer catalogue;
    Startup* startup = Create("Startup")->AddComponent<Startup>();
    // Has to come before the first frame, in which Startup initialises the upgrade container it
    // was given.
    startup->SetDataAssets(&catalogue, &upgrades);
    Frames(1);
    EXPECT_TRUE(startup->isLoaded());
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
    EXPECT_EQ(SaveManager::SceneIdentifier, "Meadow_");
    EXPECT_TRUE(upgrades.IsInitialised());
}

TEST_F(StartupTest, FirstStartReportsMinuteZero) {
    Create("Analytics")->AddComponent<Analytics>();
    // Drops whatever was recorded while the component was added, so the list below starts with the
    // scene.
    fakes->Clear();
    LoadFarm();
    Frames(1);
    // Compares the whole list in order: one event for minute 0, then its flush, and nothing else.
    EXPECT_THAT(fakes->analytics.Describe(),
                ElementsAre("analytics.ReportEvent(time, {time: 0})", "analytics.Flush()"));
}

TEST_F(StartupTest, TelemetryCarriesTheMinuteOfTheScenesTimer) {
    Create("Analytics")->AddComponent<Analytics>();
    // 150 seconds are two and a half minutes; the event below reports the whole minutes, 2.
    Prefs::SetFloat("GlobalTimer", 150.f);
    LoadFarm();
    Frames(1);
    // Cleared after the first frame, so that events of the start do not mix with the tutorial
    // event.
    fakes->Clear();
    Analytics::Instance()->TutorEvent(TutorStep::BuyField);
    EXPECT_THAT(fakes->analytics.Describe(),
                ElementsAre(R"(analytics.ReportEvent(tutor, {state: "BuyField", time: 2}))", "analytics.Flush()"));
}

// The app's first scene carries the telemetry facade, which outlives it into the game scene.
TEST_F(StartupTest, LoadingSceneCarriesTheTelemetryFacadeIntoTheFarm) {
    runtime->NewActiveScene("Loading", 0);
    std::string error;
    ASSERT_TRUE(SceneFile::Load("scenes/Loading.json", *scene(), error)) << error;
    Frames(1);
    Analytics* analytics = Analytics::Instance();
    ASSERT_NE(analytics, nullptr);
    // Being in the persistent scene is what lets the object outlive the change to the farm.
    EXPECT_EQ(analytics->gameObject()->scene(), runtime->persistentScene());
    // The loading scene only initialises the two services, in this order, and reports no event
    // yet.
    EXPECT_THAT(fakes->Describe(), ElementsAre("social.Initialize()", "design.Initialize()"));

    LoadFarm();
    Frames(1);
    // The same object as before and, by the next check, the only one; a second facade would report
    // events twice.
    EXPECT_EQ(Analytics::Instance(), analytics);
    EXPECT_EQ(FindObjectsOfType<Analytics>().size(), 1u);
    // The first analytics event comes with the farm, whose timer starts at minute 0.
    EXPECT_EQ(fakes->analytics.Describe()[0], "analytics.ReportEvent(time, {time: 0})");
}

TEST_F(StartupTest, SummaryOfTheLiveRecords) {
    LoadFarm();
    Frames(1);
    SaveManager::AddMoney(123, true);
    // Built in the opposite order to the one expected below: the summary follows the order of the
    // builders record, not that of the purchases.
    SaveManager::Build(BuilderType::BarnCow_1);
    SaveManager::Build(BuilderType::Field);
    SaveManager::GetUpgradeSaveData().Upgrade(UpgradeTypes::Dogcapacity);
    // The values are JSON text, so names carry quotes and numbers do not. Capacity 20 and speed
    // 300 are the player's level 0 values; the raised Dogcapacity level must not affect them.
    EXPECT_THAT(GameSummary::Collect(),
                ElementsAre(Pair("money", "123"),
                            Pair("upgradeLevels", R"({"PlayerCapacity":0,"PlayerSpeed":0,"Dogcapacity":1,)"
                                                  R"("FirstIslandWorkerCapacity":0,"FirstIslandWorkerSpeed":0,)"
                                                  R"("SecondIslandWorkerCapacity":0,"SecondIslandWorkerSpeed":0})"),
                            Pair("builtConstructions", R"(["Field","BarnCow_1"])"), Pair("tutorialStep", "0"),
                            Pair("tutorialTask", R"("BuyField")"), Pair("panel", R"("Ingame")"),
                            Pair("carried", R"({"weight":0,"capacity":20})"), Pair("playerSpeed", "300")));
}

} // namespace
} // namespace meadow
