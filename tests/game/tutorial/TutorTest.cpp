/*
 * Drives the tutorial's step logic with fake executors and checks the stored step, the event
 * flags, the panel calls written to the journal, the reported steps and the arrow's target. Start
 * prepares the saved step, creates the executors and then initialises the tutor, which subscribes
 * to the executors it finds at that moment. Raising an event stores its flag, and if it belongs to
 * the current task the tutor moves on, passing over following tasks whose flags are already set.
 * The remaining tests cover finished, skipped, empty and damaged saves.
 */
#include "engine/core/Log.h"
#include "game/core/SaveManager.h"
#include "game/tutorial/TutorStep.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace meadow::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TutorTest : public TutorialFixture {
protected:
    // A tutorial of 22 tasks with two executors (one inactive), started at `step` (none: first start).
    void Start(int step = -1, int count = TUTOR_STEP_COUNT) {
        // A negative step writes nothing, so the key stays missing as it does in a new game.
        if (step >= 0) {
            Prefs::SetInt("Tutor", step);
        }
        // Both executors must exist before Init, which is when the tutor subscribes; one created
        // later is not heard.
        first = Create("First")->AddComponent<FakeExecutor>();
        GameObject* hidden = Create("Hidden");
        hidden->SetActive(false);
        second = hidden->AddComponent<FakeExecutor>();
        MakeTutor(count);
        MakeArrow();
        tutor->Init(arrow, nullptr);
        // Drops the reports made while starting, so tests see only those caused by their own
        // events. The journal keeps its lines from Init, and tests that do not want them clear it
        // themselves.
        fakes->Clear();
    }

    FakeExecutor* first = nullptr;
    FakeExecutor* second = nullptr;
};

TEST_F(TutorTest, FirstStartStoresStepZeroShowsTheFirstTaskAndListensToInactiveExecutorsToo) {
    Start();
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), 0);
    EXPECT_EQ(tutor->GetCurrentStep(), 0);
    // The last digit tells whether the change is animated: 0 for a task shown at the start, 1 for
    // one reached by completing another.
    EXPECT_THAT(journal.lines, ElementsAre("task:T0:0"));
    EXPECT_EQ(arrow->target(), TargetOf(0));
    EXPECT_EQ(tutor->listenedCount(), 2u);
    EXPECT_EQ(first->OnTutorEvent.count(), 1u);
    EXPECT_EQ(second->OnTutorEvent.count(), 1u);
}

TEST_F(TutorTest, TheCurrentTasksEventAdvancesPersistsAndReportsTheCompletedStep) {
    Start();
    second->Raise(0); // an executor hidden at start still counts
    EXPECT_EQ(tutor->GetCurrentStep(), 1);
    EXPECT_EQ(Prefs::GetInt("Tutor"), 1);
    EXPECT_EQ(Prefs::GetInt("WALKTROUGH_STEP0"), 1);
    EXPECT_THAT(journal.lines, ElementsAre("task:T0:0", "step:1", "task:T1:1"));
    EXPECT_THAT(ReportedTutorSteps(), ElementsAre("BuyField"));
    EXPECT_EQ(arrow->target(), TargetOf(1));
}

TEST_F(TutorTest, EventsForOtherStepsOnlySetTheirFlags) {
    Start(3);
    journal.lines.clear();
    first->Raise(1); // already done
    first->Raise(4); // still ahead
    EXPECT_EQ(tutor->GetCurrentStep(), 3);
    EXPECT_EQ(Prefs::GetInt("WALKTROUGH_STEP1"), 1);
    EXPECT_EQ(Prefs::GetInt("WALKTROUGH_STEP4"), 1);
    // The current step's own event was never raised, so it must have no flag, or the tutorial
    // would skip it later.
    EXPECT_FALSE(Prefs::HasKey("WALKTROUGH_STEP3"));
    EXPECT_THAT(journal.lines, IsEmpty());
    EXPECT_THAT(ReportedTutorSteps(), IsEmpty());
}

TEST_F(TutorTest, AnEarlyEventCompletesItsTaskTheMomentItBecomesCurrent) {
    Start(3);
    journal.lines.clear();
    // Step 4 comes before its turn and only leaves a flag. Raising step 3 then moves the tutor to
    // 4, where the flag is found, and straight on to 5.
    first->Raise(static_cast<int>(TutorStep::CollectMilk));
    first->Raise(static_cast<int>(TutorStep::FeedCow));
    EXPECT_EQ(tutor->GetCurrentStep(), 5);
    EXPECT_EQ(Prefs::GetInt("Tutor"), 5);
    // Both changes reach the panel in order, both animated.
    EXPECT_THAT(journal.lines, ElementsAre("step:4", "task:T4:1", "step:5", "task:T5:1"));
    EXPECT_THAT(ReportedTutorSteps(), ElementsAre("FeedCow", "CollectMilk"));
    EXPECT_EQ(arrow->target(), TargetOf(5));
}

TEST_F(TutorTest, ARunOfRememberedEventsCompletesInOneRaise) {
    Start(5);
    for (int step : {6, 7, 8}) {
        first->Raise(step); // coins, pickups and a worker bought out of order
    }
    journal.lines.clear();
    // Event 5 completes the current task, the flags of 6, 7 and 8 complete the next three, and the
    // run stops at 9, which has no flag.
    first->Raise(5);
    EXPECT_EQ(tutor->GetCurrentStep(), 9);
    EXPECT_THAT(ReportedTutorSteps(), ElementsAre("PourMilk", "Wait", "CollectMoney", "BuyGrassWorker"));
    EXPECT_EQ(journal.lines.back(), "task:T9:1");
    // From task 8 on only the panel guides.
    EXPECT_EQ(arrow->target(), nullptr);
}

TEST_F(TutorTest, TheArrowPointsAtTheFirstEightTasksOnly) {
    const struct {
        int step;
        bool pointed;
    } cases[] = {{0, true}, {7, true}, {8, false}, {21, false}};
    for (const auto& c : cases) {
        // Each round starts from an empty store, so flags or steps of the round before cannot
        // shift the starting task.
        Prefs::DeleteAll();
        Start(c.step);
        EXPECT_EQ(arrow->target(), c.pointed ? TargetOf(c.step) : nullptr) << c.step;
    }
}

TEST_F(TutorTest, RestartingKeepsTheTaskShowsItWithoutAnimationAndReportsNothing) {
    Start(4);
    EXPECT_EQ(tutor->GetCurrentStep(), 4);
    EXPECT_THAT(journal.lines, ElementsAre("task:T4:0"));
    EXPECT_THAT(ReportedTutorSteps(), IsEmpty());
    EXPECT_EQ(Prefs::GetInt("Tutor"), 4);
}

TEST_F(TutorTest, CompletingTheLastTaskEndsTheTutorialAndStopsListening) {
    Start(TUTOR_STEP_COUNT - 1);
    journal.lines.clear();
    first->Raise(TUTOR_STEP_COUNT - 1);
    EXPECT_EQ(tutor->GetCurrentStep(), TUTOR_STEP_COUNT);
    EXPECT_EQ(Prefs::GetInt("Tutor"), TUTOR_STEP_COUNT);
    // The step moves from 21 to 22, one past the last index. There is no next task to show, so the
    // panel is told which task was the last.
    EXPECT_THAT(journal.lines, ElementsAre("step:22", "last:T21"));
    EXPECT_THAT(ReportedTutorSteps(), ElementsAre("UnlockBridge_2"));
    EXPECT_EQ(arrow->target(), nullptr);
    EXPECT_EQ(first->OnTutorEvent.count(), 0u);
    EXPECT_EQ(second->OnTutorEvent.count(), 0u);

    first->Raise(3);
    EXPECT_FALSE(Prefs::HasKey("WALKTROUGH_STEP3")) << "nobody listens any more";
}

TEST_F(TutorTest, AFinishedTutorialShowsNothingAndListensToNothing) {
    Start(TUTOR_STEP_COUNT);
    EXPECT_THAT(journal.lines, IsEmpty());
    EXPECT_FALSE(tutor->isUseTutor());
    EXPECT_EQ(first->OnTutorEvent.count(), 0u);
    EXPECT_EQ(arrow->target(), nullptr);
    EXPECT_EQ(Prefs::GetInt("Tutor"), TUTOR_STEP_COUNT);
}

TEST_F(TutorTest, AStoredStepBeyondTheListCountsAsFinished) {
    // A step of 40 in a list of 22 is cut down to 22, and the corrected value is written back to
    // the store.
    Start(40);
    EXPECT_EQ(tutor->GetCurrentStep(), TUTOR_STEP_COUNT);
    EXPECT_EQ(Prefs::GetInt("Tutor"), TUTOR_STEP_COUNT);
    EXPECT_THAT(journal.lines, IsEmpty());
}

TEST_F(TutorTest, ASkippedTutorialIsStoredAsFinishedForLaterStarts) {
    MakeTutor(TUTOR_STEP_COUNT);
    // Has to be set before Init, which reads it and stores the tutorial as finished.
    tutor->SetUseTutor(false);
    FakeExecutor* executor = Create("Executor")->AddComponent<FakeExecutor>();
    tutor->Init(nullptr, nullptr);
    EXPECT_EQ(Prefs::GetInt("Tutor"), TUTOR_STEP_COUNT);
    EXPECT_EQ(executor->OnTutorEvent.count(), 0u);
    EXPECT_THAT(journal.lines, IsEmpty());

    // A later start with the tutorial on.
    Destroy(tutor->gameObject());
    // Lets the destruction of the first tutor take effect before a second one is made.
    Frames(1);
    journal.lines.clear();
    MakeTutor(TUTOR_STEP_COUNT);
    tutor->Init(nullptr, nullptr);
    EXPECT_FALSE(tutor->isUseTutor());
    EXPECT_THAT(journal.lines, IsEmpty());
}

TEST_F(TutorTest, AnEmptyTaskListStoresZeroAndListensToNothing) {
    Start(-1, 0);
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), 0);
    EXPECT_EQ(tutor->listenedCount(), 0u);
    EXPECT_EQ(first->OnTutorEvent.count(), 0u);
    EXPECT_THAT(journal.lines, IsEmpty());
}

TEST_F(TutorTest, ExecutorsCreatedAfterInitAreNotHeard) {
    Start();
    FakeExecutor* late = Create("Late")->AddComponent<FakeExecutor>();
    late->Raise(0);
    // The late executor's event reaches nobody: the step stays put, and no flag is left that could
    // complete the task later.
    EXPECT_EQ(tutor->GetCurrentStep(), 0);
    EXPECT_FALSE(Prefs::HasKey("WALKTROUGH_STEP0"));
}

TEST_F(TutorTest, ADestroyedTutorLeavesNoHandlerBehind) {
    Start();
    Destroy(tutor->gameObject());
    Frames(1);
    EXPECT_EQ(first->OnTutorEvent.count(), 0u);
    first->Raise(0); // would call into the freed tutor
}

// A step that cannot be read resumes at the furthest step the save proves (the leading tasks whose
// events are on record, by flag or by purchase), so no done task is done and paid for again.
TEST_F(TutorTest, AnUnreadableStepResumesAtTheFurthestProvenStep) {
    struct Case {
        const char* name;
        std::function<void()> store;
        // The step expected after the start; warned tells whether the log must mention the new
        // beginning.
        int step;
        bool warned;
    };
    const Case cases[] = {
        {"text", [] { Prefs::SetString("Tutor", "1"); }, 3, true},
        {"real", [] { Prefs::SetFloat("Tutor", 9.f); }, 3, true},
        {"negative", [] { Prefs::SetInt("Tutor", -2); }, 3, true},
        {"lost", [] {}, 3, true},
        {"lost, one flag of another type", [] { Prefs::SetString("WALKTROUGH_STEP1", "1"); }, 1, true},
        {"lost, a purchase in place of a flag",
         [] {
             // The flag of step 2 is removed and a builder recorded as bought takes its place, so
             // the run still reaches step 3. The save is loaded again because the record was
             // written straight to Prefs.
             Prefs::DeleteKey("WALKTROUGH_STEP2");
             Prefs::SetString("Sample_SaveData", R"({"Money":1})");
             Prefs::SetString("Sample_SaveBuilderData", R"({"BuilderDatas":[{"BuilderType":1,"Status":true}]})");
             SaveManager::LoadAllData();
         },
         3, true},
        {"sound", [] { Prefs::SetInt("Tutor", 1); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        // Emptied for each case, so a warning logged by the one before cannot satisfy this check.
        Log::Clear();
        runtime->NewActiveScene("Sample");
        // Step 3 is left out on purpose. Only the unbroken run from 0 counts, so flags 0, 1 and 2
        // prove step 3, while flag 4 beyond the gap adds nothing. With flag 1 unreadable the run
        // ends after 0 and the result is step 1.
        for (int flag : {0, 1, 2, 4}) {
            Prefs::SetInt(Tutor::FlagKey(flag), 1);
        }
        // Runs after the flags are written, so a case can overwrite or delete one of them.
        c.store();
        Start();
        EXPECT_EQ(tutor->GetCurrentStep(), c.step);
        EXPECT_EQ(Prefs::GetInt("Tutor", -1), c.step);
        EXPECT_EQ(Log::Contains("Tutor: Tutor starts anew at step " + std::to_string(c.step)), c.warned);
    }
    // With neither a step nor a flag in the store, nothing points to lost progress: the tutorial
    // begins at 0 without a warning.
    Prefs::DeleteAll();
    Log::Clear();
    runtime->NewActiveScene("Sample");
    Start();
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), 0);
    EXPECT_FALSE(Log::Contains("Tutor:")) << "a first start is no damage";
}

} // namespace
} // namespace meadow::test
