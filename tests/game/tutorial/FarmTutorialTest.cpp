/*
 * Loads the shipped Farm scene and checks that its tutorial data and wiring fit together. LoadFarm
 * builds the scene and runs one frame, in which the Startup loads the save and starts the
 * tutorial; the tests then read the task list, the task panel, the arrow and the stored step. A
 * test that needs a certain saved step has to write it to Prefs before LoadFarm, since it is read
 * during that start.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/ui/Text.h"
#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/fields/Field.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"
#include "game/tutorial/TutorStep.h"
#include "game/tutorial/TutorUIPanel.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace meadow::test {
namespace {

// The Farm scene file as the game ships it, started by its composition root.
class FarmTutorialTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // The asset store is static, so it is cleared before and after each test and nothing
        // loaded by one is reused by another.
        Assets::Clear();
    }
    void TearDown() override {
        TutorialFixture::TearDown();
        Assets::Clear();
    }

    Startup* LoadFarm() {
        runtime->NewActiveScene("Farm", 1);
        std::string error;
        EXPECT_TRUE(SceneFile::Load("scenes/Farm.json", *scene(), error)) << error;
        // The Startup does its loading during this frame; looked up earlier it would not yet
        // report itself loaded.
        Frames(1);
        Startup* startup = FindObjectOfType<Startup>();
        EXPECT_TRUE(startup && startup->isLoaded());
        return startup;
    }

    // Gives null when the UI has no in-game panel, so callers assert on the result before they use
    // it.
    TutorUIPanel* TaskPanel(Startup* startup) {
        auto* ingame = startup->uIController()->GetPanel<IngamePanel>();
        return ingame ? ingame->GetTutorPanel() : nullptr;
    }
};

TEST_F(FarmTutorialTest, TheSceneListsOneTaskPerStepInOrderWithTitlesAndRewards) {
    Startup* startup = LoadFarm();
    ASSERT_NE(startup->tutor(), nullptr);
    const auto& tasks = startup->tutor()->tasks();
    ASSERT_EQ(tasks.size(), static_cast<size_t>(TUTOR_STEP_COUNT));
    // A set drops duplicates, so two tasks with the same title would leave it smaller than the
    // task list.
    std::set<std::string> titles;
    for (const WalkthrougthTask& task : tasks) {
        EXPECT_FALSE(task.Text.empty());
        EXPECT_LE(task.Text.size(), 26u) << task.Text << ": one line of the task box";
        EXPECT_GT(task.Money, 0) << task.Text;
        EXPECT_NE(task.CameraTarget, nullptr) << task.Text << ": the arrow and the camera need a place";
        titles.insert(task.Text);
    }
    EXPECT_EQ(titles.size(), tasks.size()) << "every task has its own title";
    EXPECT_EQ(startup->tutor()->StepCount, 7);
    // The harvest task points at a field: the bot and the player find the grass there.
    Transform* grass = tasks[static_cast<size_t>(TutorStep::CollectGrass)].CameraTarget;
    ASSERT_NE(grass, nullptr);
    EXPECT_NE(grass->gameObject()->GetComponentInChildren<Field>(), nullptr);
}

TEST_F(FarmTutorialTest, EveryTutorialPurchaseIsPaidForByTheStartMoneyAndTheEarlierRewards) {
    Startup* startup = LoadFarm();
    // Maps a tutorial step to the price of the builder that completes it. Builders tied to no step
    // are skipped, and if two shared a step the later one found would set the price.
    std::map<int, int> costOfStep;
    for (Builder* builder : FindObjectsOfType<Builder>(true)) {
        const int step = Builder::TutorEventFor(builder->GetBuilderType());
        if (step != Builder::NO_TUTOR_EVENT) {
            costOfStep[step] = builder->cost();
        }
    }
    ASSERT_TRUE(costOfStep.count(static_cast<int>(TutorStep::BuyField)));
    ASSERT_TRUE(costOfStep.count(static_cast<int>(TutorStep::ButCow1)));
    int money = SaveManager::GetSaveData().Money;
    EXPECT_EQ(money, 50);
    EXPECT_LE(costOfStep[0], 50) << "the first field is bought with the money of a new game";
    // Sales and coin piles only add to this; rewards alone must carry the player through.
    const auto& tasks = startup->tutor()->tasks();
    for (int step = 0; step < static_cast<int>(tasks.size()); ++step) {
        // The price is checked before the step's own reward is added, because that reward comes
        // only once the purchase is made. Say a step costs 50 and pays 20: a player with 50 gets
        // through and goes on with 20.
        if (auto it = costOfStep.find(step); it != costOfStep.end()) {
            EXPECT_GE(money, it->second) << TutorStepName(static_cast<TutorStep>(step));
            money -= it->second;
        }
        money += tasks[static_cast<size_t>(step)].Money;
    }
}

TEST_F(FarmTutorialTest, ANewGameShowsTheFirstTaskInTheInGamePanelAndListensToThePlayersStack) {
    Startup* startup = LoadFarm();
    TutorUIPanel* panel = TaskPanel(startup);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->panelToActivate()->activeSelf());
    EXPECT_EQ(panel->taskTitle()->text(), startup->tutor()->tasks()[0].Text);
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), 0);
    EXPECT_GT(startup->tutor()->listenedCount(), 0u);
    auto* stack = FindObjectOfType<PlayerController>()->GetComponent<BackStacker>();
    ASSERT_NE(stack, nullptr);
    EXPECT_GT(stack->OnTutorEvent.count(), 0u) << "the player's stack reports the grass and feeding tasks";
    EXPECT_TRUE(panel->isFingerRunning());
}

TEST_F(FarmTutorialTest, AStartInTheMiddleShowsTheSavedTaskAndPointsTheArrowAtIt) {
    // Written before the scene loads, so the start finds step 1 in the save and treats the game as
    // one already under way.
    Prefs::SetInt("Tutor", static_cast<int>(TutorStep::CollectGrass));
    Startup* startup = LoadFarm();
    TutorUIPanel* panel = TaskPanel(startup);
    ASSERT_NE(panel, nullptr);
    const WalkthrougthTask& task = startup->tutor()->tasks()[1];
    EXPECT_EQ(panel->taskTitle()->text(), task.Text);
    auto* arrow = FindObjectOfType<ArrowController>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->target(), task.CameraTarget);
    // The target is set during the start, but the arrow is shown or hidden in its own update, so
    // another frame runs before the check.
    Frames(1);
    EXPECT_TRUE(arrow->arrow()->gameObject()->activeSelf()) << "the field is farther than the arrow's circle";
}

TEST_F(FarmTutorialTest, AFinishedTutorialLeavesTheTaskBoxHidden) {
    // The count is one past the last task's index, which is how a finished tutorial is stored.
    Prefs::SetInt("Tutor", TUTOR_STEP_COUNT);
    Startup* startup = LoadFarm();
    TutorUIPanel* panel = TaskPanel(startup);
    ASSERT_NE(panel, nullptr);
    Frames(2);
    EXPECT_FALSE(panel->panelToActivate()->activeSelf());
    EXPECT_FALSE(panel->isFingerRunning());
    EXPECT_EQ(FindObjectOfType<ArrowController>()->target(), nullptr);
}

} // namespace
} // namespace meadow::test
