// The autoplay bot playing the Farm scene from a fresh data directory, through the meadow binary
// and in process.
#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"
#include "game/restaurant/CashStacker.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "support/MeadowProcess.h"
#include "support/Sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace meadow {
namespace {

struct Line {
    int step = -1;
    std::string name;
    double time = 0.0;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::vector<Line> tasks;
};

RunResult RunMeadow(const std::string& args) {
    test::ProcessResult p = test::RunMeadowProcess(args + " 2>/dev/null");
    RunResult r;
    r.exitCode = p.exitCode;
    r.out = std::move(p.out);
    static const std::regex line(R"(^task (\d+) (\w+) done at (\d+\.\d\d) s$)");
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        if (end == std::string::npos) {
            end = r.out.size();
        }
        std::smatch m;
        const std::string text = r.out.substr(start, end - start);
        if (std::regex_match(text, m, line)) {
            r.tasks.push_back({std::stoi(m[1]), m[2], std::stod(m[3])});
        }
        start = end + 1;
    }
    return r;
}

class AutoplayTest : public ::testing::Test {
protected:
    std::string Args(double seconds, const std::filesystem::path& data) const {
        return "--headless --autoplay --no-telemetry --seed 7 --seconds " + std::to_string(seconds) + " --data-dir " +
               data.string();
    }

    test::ScratchDir scratch{"meadow-autoplay"};
    const std::filesystem::path& dir = scratch.path();
};

const char* const FIRST_TASKS[] = {"BuyField", "CollectGrass", "ButCow1", "FeedCow", "CollectMilk", "PourMilk"};
constexpr size_t FIRST_TASK_COUNT = sizeof FIRST_TASKS / sizeof FIRST_TASKS[0];

// Ten simulated minutes; four in the sanitizer build, which plays them some forty times slower and
// still sees the egg tasks (done at about 135 s and 140 s).
TEST_F(AutoplayTest, AFreshGameCompletesTheFirstSixTasksInOrderAndTheSameSeedPlaysTheSame) {
    const double seconds = test::UNDER_SANITIZER ? 240.0 : 600.0;
    const RunResult first = RunMeadow(Args(seconds, dir / "a"));
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_GE(first.tasks.size(), FIRST_TASK_COUNT) << first.out;
    for (size_t i = 0; i < first.tasks.size(); ++i) {
        EXPECT_EQ(first.tasks[i].step, static_cast<int>(i)) << first.out;
        EXPECT_EQ(first.tasks[i].name, TutorStepName(static_cast<TutorStep>(i)));
        if (i > 0) {
            EXPECT_GE(first.tasks[i].time, first.tasks[i - 1].time);
        }
        EXPECT_LE(first.tasks[i].time, seconds);
    }
    for (size_t i = 0; i < FIRST_TASK_COUNT; ++i) {
        EXPECT_EQ(first.tasks[i].name, FIRST_TASKS[i]);
    }
    EXPECT_GT(first.tasks[0].time, 0.5) << "paying for the field takes its ticks";
    // The workers, the rye field and the chickens are bought as the tutorial asks, and the eggs
    // are fetched and carried to the bakery; the tractor of the next task is not there yet.
    ASSERT_GT(first.tasks.size(), static_cast<size_t>(TutorStep::PourEggs)) << first.out;
    EXPECT_EQ(first.tasks[static_cast<size_t>(TutorStep::CollectEggs)].name, "CollectEggs");
    EXPECT_EQ(first.tasks[static_cast<size_t>(TutorStep::PourEggs)].name, "PourEggs");

    const RunResult again = RunMeadow(Args(seconds, dir / "b"));
    EXPECT_EQ(again.out, first.out) << "a run is the same for the same seed";
}

// The second run plays in process, so the rebuilt scene can be looked at.
TEST_F(AutoplayTest, ARestartContinuesAtTheSavedTaskWithTheBoughtConstructionsRebuilt) {
    const RunResult first = RunMeadow(Args(40, dir));
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_GE(first.tasks.size(), 5u) << first.out;
    const int saved = first.tasks.back().step + 1;

    Log::SetEcho(false);
    Input::Reset();
    app::Options options;
    options.headless = true;
    options.noTelemetry = true;
    options.seed = 7;
    options.dataDir = dir.string();
    app::GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), saved);
    session.Frame(1.f / 60.f);

    Tutor* tutor = FindObjectOfType<Tutor>();
    ASSERT_NE(tutor, nullptr);
    EXPECT_EQ(tutor->GetCurrentStep(), saved);
    int rebuilt = 0;
    for (Builder* builder : FindObjectsOfType<Builder>(true)) {
        const BuilderType type = builder->GetBuilderType();
        if (type == BuilderType::Field || type == BuilderType::BarnCow_1) {
            EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(type));
            EXPECT_TRUE(builder->IsBuild()) << "bought before the restart";
            ASSERT_NE(builder->GetBuilding(), nullptr);
            EXPECT_TRUE(builder->GetBuilding()->activeInHierarchy());
            ++rebuilt;
        }
    }
    EXPECT_EQ(rebuilt, 2);

    // Playing on completes nothing twice.
    app::Bot bot(session.runtime());
    app::BotAutoplay autoplay(bot);
    for (int i = 0; i < 60 * 60; ++i) {
        autoplay.Tick();
        session.Frame(1.f / 60.f);
    }
    for (const auto& task : autoplay.completed()) {
        EXPECT_GE(task.step, saved);
    }
    session.Shutdown();
    Prefs::OpenInMemory(); // let go of the data directory before it is removed
}

// Production counts and carried stacks start empty at every start: resumed at a task that feeds
// the cow, collects its milk or pours it, the bot first fetches grass, as a player would; resumed
// while waiting for the first coins or at the first pickup, with the poured milk and the pile's
// coins gone, it makes milk again instead of waiting at the table or the pile for good.
TEST_F(AutoplayTest, AGameResumedAtAFeedingOrWaitingTaskMakesMilkFirst) {
    // The milk is poured by the fifteenth second of a fresh game.
    const RunResult first = RunMeadow(Args(40, dir));
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_GE(first.tasks.size(), 5u) << first.out;
    const std::string prefs = (dir / Prefs::FILE_NAME).string();
    struct Row {
        TutorStep resume;
        double seconds;
        TutorStep through;
    };
    const Row rows[] = {{TutorStep::FeedCow, 40, TutorStep::PourMilk},
                        {TutorStep::CollectMilk, 40, TutorStep::PourMilk},
                        {TutorStep::PourMilk, 40, TutorStep::PourMilk},
                        {TutorStep::Wait, 60, TutorStep::CollectMoney},
                        {TutorStep::CollectMoney, 60, TutorStep::CollectMoney}};
    for (const Row& row : rows) {
        const int step = static_cast<int>(row.resume);
        ASSERT_TRUE(Prefs::Open(prefs));
        Prefs::SetInt("Tutor", step);
        for (int later = step; later < TUTOR_STEP_COUNT; ++later) {
            Prefs::DeleteKey(Tutor::FlagKey(later));
        }
        Prefs::Close();
        const RunResult resumed = RunMeadow(Args(row.seconds, dir));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.out;
        ASSERT_GE(resumed.tasks.size(), static_cast<size_t>(static_cast<int>(row.through) - step + 1))
            << TutorStepName(row.resume) << resumed.out;
        for (size_t i = 0; i < resumed.tasks.size(); ++i) {
            EXPECT_EQ(resumed.tasks[i].step, step + static_cast<int>(i)) << resumed.out;
        }
    }
    Prefs::OpenInMemory();
}

// Twenty simulated minutes (five in the sanitizer build) in process from a fresh save: the bot gets
// through the restaurant's tasks and keeps the farm earning, and every coin sold is either credited
// or still on the pile.
TEST_F(AutoplayTest, TwentyMinutesFromAFreshSaveSellMilkshakesAndCreditEveryCoinOnce) {
    Log::SetEcho(false);
    Input::Reset();
    app::Options options;
    options.headless = true;
    options.noTelemetry = true;
    options.seed = 7;
    options.newGame = true;
    options.dataDir = (dir / "earning").string();
    app::GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    session.Frame(1.f / 60.f);
    CashStacker* pile = FindObjectOfType<CashStacker>();
    ASSERT_NE(pile, nullptr);
    const int price = 10; // a milkshake, the only product sold here
    auto onPile = [pile] {
        return pile->allCoins() + static_cast<int>(pile->flyingResources().size()) + pile->cointInSpawnRoutine();
    };
    app::Bot bot(session.runtime());
    app::BotAutoplay autoplay(bot);
    int sold = 0;
    int credited = 0;
    int lastMoney = SaveManager::GetSaveData().Money;
    int lastOnPile = onPile();
    Tutor* tutor = FindObjectOfType<Tutor>();
    ASSERT_NE(tutor, nullptr);
    size_t completedSeen = 0;
    Log::Clear();
    const int minutes = test::UNDER_SANITIZER ? 5 : 20;
    for (int i = 0; i < minutes * 60 * 60; ++i) {
        autoplay.Tick();
        session.Frame(1.f / 60.f);
        int sales = 0;
        for (const LogLine& line : Log::Buffer()) {
            sales += line.text.rfind("resourceChunk.ResourceType -> MilkShake", 0) == 0 ? 1 : 0;
        }
        Log::Clear();
        sold += sales * price;
        const int now = onPile();
        const int collected = lastOnPile + sales * price - now;
        ASSERT_GE(collected, 0) << "coins vanished from the pile at frame " << i;
        const int money = SaveManager::GetSaveData().Money;
        int rewards = 0;
        for (size_t t = completedSeen; t < autoplay.completed().size(); ++t) {
            rewards += tutor->tasks()[static_cast<size_t>(autoplay.completed()[t].step)].Money;
        }
        completedSeen = autoplay.completed().size();
        if (collected > 0) {
            credited += collected;
            // The bot stands on the pickup, not on a zone: nothing is spent in that frame, so the
            // money grows by exactly what left the pile and the rewards of tasks done with it.
            EXPECT_EQ(money - lastMoney, collected + rewards) << "a pickup credits what it takes, once, at frame " << i;
        }
        lastOnPile = now;
        lastMoney = money;
    }
    std::vector<int> steps;
    for (const auto& task : autoplay.completed()) {
        steps.push_back(task.step);
    }
    for (TutorStep step : {TutorStep::PourMilk, TutorStep::Wait, TutorStep::CollectMoney}) {
        EXPECT_NE(std::find(steps.begin(), steps.end(), static_cast<int>(step)), steps.end()) << TutorStepName(step);
    }
    EXPECT_GT(tutor->GetCurrentStep(), static_cast<int>(TutorStep::CollectMoney));
    EXPECT_GE(sold, minutes * price) << "the restaurant kept selling";
    EXPECT_GT(credited, sold / 2) << "the bot kept collecting";
    EXPECT_EQ(sold, credited + onPile());
    session.Shutdown();
    Prefs::OpenInMemory();
}

} // namespace
} // namespace meadow
