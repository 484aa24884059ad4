// The tutorial's pace: what its rewards and sales pay against what it asks to buy, from the game's
// own data, and how long the bot, playing it, ever goes with nothing it could buy.
#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/GameSession.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/production/Assembler.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "game/upgrades/UpgradeData.h"
#include "support/FarmScene.h"
#include "support/MeadowProcess.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace meadow {
namespace {

// The zone a task points the camera at, as the player walks onto it; null for a task that buys nothing.
Builder* ZoneOf(const WalkthrougthTask& task) {
    if (!task.CameraTarget) {
        return nullptr;
    }
    GameObject* target = task.CameraTarget->gameObject();
    Builder* zone = target->GetComponentInChildren<Builder>(true);
    return zone ? zone : target->GetComponentInParent<Builder>();
}

// The tutorial's tasks in order and whether each asks for a purchase. Later tasks join the table as
// the bot learns to play them.
struct TaskRow {
    TutorStep step;
    bool purchase;
};
constexpr TaskRow TASKS[] = {
    {TutorStep::BuyField, true},    {TutorStep::CollectGrass, false}, {TutorStep::ButCow1, true},
    {TutorStep::FeedCow, false},    {TutorStep::CollectMilk, false},  {TutorStep::PourMilk, false},
    {TutorStep::Wait, false},       {TutorStep::CollectMoney, false}, {TutorStep::BuyGrassWorker, true},
    {TutorStep::BuyTownHall, true}, {TutorStep::BuyMilkWorker, true}, {TutorStep::UnlockBridge_1, true},
    {TutorStep::BuyRye, true},      {TutorStep::BuyChickens, true},   {TutorStep::CollectEggs, false},
};

// Walks the money of a fresh game through the tutorial: it starts with the save's first money, every
// task pays its reward, every purchase its zone's price. Where the money falls short of a price the
// player earns the rest by selling milkshakes, a carried stack of grass at a time (a round of
// harvesting, feeding, milking, pouring and cashing takes the bot about 35 s), so a purchase may
// ask for at most one stack's worth beyond what the tutorial paid.
TEST(PacingTest, TheTutorialsRewardsAndOneStacksSalesPayForEveryPurchase) {
    std::unique_ptr<Runtime> runtime;
    std::string error;
    ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
    runtime->Frame(1.f / 60.f);
    Tutor* tutor = FindObjectOfType<Tutor>();
    PlayerController* player = FindObjectOfType<PlayerController>();
    ASSERT_TRUE(tutor && player);
    ASSERT_GE(tutor->tasks().size(), std::size(TASKS));

    // One stack of grass, made into milk by the first cow and sold as milkshakes (a milk each).
    const BackStacker* carried = player->gameObject()->GetComponentInChildren<BackStacker>(true);
    auto* catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
    // The maker the tutorial's feeding task fills.
    const Transform* feeder = tutor->tasks()[static_cast<size_t>(TutorStep::FeedCow)].CameraTarget;
    Assembler* cow = nullptr;
    for (Assembler* a : FindObjectsOfType<Assembler>(true)) {
        if (feeder && a->resourcesToAssemble() && a->resourcesToAssemble()->gameObject() == feeder->gameObject()) {
            cow = a;
        }
    }
    ASSERT_TRUE(carried && catalogue && cow);
    int grassPerMilk = 0;
    ASSERT_TRUE(test::GetField(*cow, "_resourcesAmountToCreateNew", grassPerMilk));
    const int grassWeight = catalogue->GetResSizeByType(ResourceType::GreenGrass);
    const int stackWorth =
        carried->capacity() / grassWeight / grassPerMilk * catalogue->GetResPriceByType(ResourceType::MilkShake);
    ASSERT_GT(stackWorth, 0);

    int money = SaveManager::GetSaveData().Money;
    for (const TaskRow& row : TASKS) {
        const auto& task = tutor->tasks()[static_cast<size_t>(row.step)];
        SCOPED_TRACE(TutorStepName(row.step));
        Builder* zone = ZoneOf(task);
        if (row.purchase) {
            ASSERT_NE(zone, nullptr) << "a purchase task points at its zone";
            const int shortfall = std::max(0, zone->cost() - money);
            // The first purchase waits for nothing but the walk to it.
            if (row.step == TutorStep::BuyField) {
                EXPECT_EQ(shortfall, 0) << "the first money pays for the first purchase";
            }
            EXPECT_LE(shortfall, stackWorth) << "price " << zone->cost() << ", money " << money;
            money = std::max(money, zone->cost()) - zone->cost();
        }
        money += task.Money;
    }
}

// The bot plays the tutorial from a fresh save as far as it goes today (the bakery is not built
// yet) in process: the first purchase comes within 20 s of play, and no stretch of more than 60 s
// of play passes where the money covers neither the tutorial's next zone nor a player upgrade.
TEST(PacingTest, TheBotsTutorialBuysFirstWithinTwentySecondsAndNeverWaitsAMinuteForAPurchase) {
    Log::SetEcho(false);
    Input::Reset();
    test::ScratchDir scratch("meadow-pacing");
    app::Options options;
    options.headless = true;
    options.noTelemetry = true;
    options.seed = 7;
    options.newGame = true;
    options.dataDir = scratch.path().string();
    app::GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    Tutor* tutor = FindObjectOfType<Tutor>();
    ASSERT_NE(tutor, nullptr);
    const UpgradeData* playerUpgrades[] = {Assets::Load<UpgradeData>("UpgradePlayerCapacity"),
                                           Assets::Load<UpgradeData>("UpgradePlayerSpeed")};
    ASSERT_TRUE(playerUpgrades[0] && playerUpgrades[1]);
    auto cheapest = [&] {
        int price = INT_MAX;
        const int step = tutor->GetCurrentStep();
        for (int s = step; s >= 0 && s < static_cast<int>(tutor->tasks().size()); ++s) {
            if (Builder* zone = ZoneOf(tutor->tasks()[static_cast<size_t>(s)]); zone && !zone->IsBuild()) {
                price = std::min(price, zone->cost());
                break;
            }
        }
        for (const UpgradeData* upgrade : playerUpgrades) {
            if (!upgrade->IsMaxLevel()) {
                price = std::min(price, upgrade->CurrentPrice);
            }
        }
        return price;
    };

    app::Bot bot(session.runtime());
    app::BotAutoplay autoplay(bot);
    const double start = session.runtime().time().time;
    const int last = static_cast<int>(TutorStep::CollectEggs);
    double firstPurchase = -1.0;
    double brokeSince = start;
    double longestWait = 0.0;
    // Well beyond the eggs' task, done at about 135 s.
    for (int frame = 0; frame < 300 * 60 && tutor->GetCurrentStep() <= last; ++frame) {
        autoplay.Tick();
        session.Frame(1.f / 60.f);
        const double now = session.runtime().time().time;
        if (firstPurchase < 0.0 && tutor->GetCurrentStep() > static_cast<int>(TutorStep::BuyField)) {
            firstPurchase = now - start;
        }
        if (SaveManager::GetSaveData().Money >= cheapest()) {
            brokeSince = now;
        }
        longestWait = std::max(longestWait, now - brokeSince);
    }
    EXPECT_GT(tutor->GetCurrentStep(), last) << "the bot got through the tasks it knows";
    EXPECT_GE(firstPurchase, 0.0);
    EXPECT_LE(firstPurchase, 20.0);
    EXPECT_LE(longestWait, 60.0);
    session.Shutdown();
    Prefs::OpenInMemory();
}

} // namespace
} // namespace meadow
