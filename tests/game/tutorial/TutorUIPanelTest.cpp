/*
 * Builds a small scene in code and checks the tutorial task panel in it by stepping simulated
 * frames. A test calls Start with the stored tutorial step, which builds the UI, camera rig,
 * player and tutor; it may then raise completed steps through the fake executor, press the camera
 * button or let seconds pass, and it reads back what the player would see. Start must run first,
 * since the pointers are null until then. Expected rewards follow from the fixture: task i pays 10
 * × (i + 1), on top of a new save's 50 coins.
 */
#include "game/tutorial/TutorUIPanel.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/player/CameraMovement.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow::test {
namespace {

using ::testing::ElementsAre;

// The task panel inside an in-game panel (coins credited as they would land, no coin template),
// a camera rig following a player node, a joystick, and a tutor of `count` tasks.
class TutorUIPanelTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        runtime->NewActiveScene("Farm");
        Create("Analytics")->AddComponent<Analytics>();
        // Loads after the base fixture has emptied the in-memory store, so a test begins with a
        // new save, whose 50 coins the money checks count from.
        SaveManager::LoadAllData();
    }

    // Separate from SetUp so that a test can choose the stored step before the tutor exists. A
    // negative step leaves the Tutor key unset; a step equal to count means a finished tutorial,
    // because tasks are numbered from 0.
    void Start(int step, int count = TUTOR_STEP_COUNT) {
        if (step >= 0) {
            Prefs::SetInt("Tutor", step);
        }
        executor = Create("Executor")->AddComponent<FakeExecutor>();

        GameObject* uiRoot = Create("UI");
        ui = uiRoot->AddComponent<UIController>();
        GameObject* ingameObject = Create("IngamePanel", uiRoot);
        ingame = ingameObject->AddComponent<IngamePanel>();
        GameObject* joyPanel = Create("JoyPanel", ingameObject);
        joystick = Create("Joystick", joyPanel)->AddComponent<FloatingJoystick>();
        moneyText = Create("MoneyText", ingameObject)->AddComponent<Text>();
        ingame->SetParts(Create("MoneyIcon", ingameObject)->transform(), moneyText, joyPanel, Template());
        ui->SetPanels({UIController::PanelData{UIController::UIPanelType::Ingame, ingame, true}});
        ui->Init(nullptr, nullptr);

        GameObject* tutorObject = Create("TutorPanel", ingameObject);
        panel = tutorObject->AddComponent<TutorUIPanel>();
        TutorUIPanel::Parts parts;
        parts.panelToActivate = Create("TaskBox", tutorObject);
        parts.panelToActivate->transform()->SetLocalScale({1.f, 1.f, 1.f});
        parts.tutorialFinger = Create("Finger", tutorObject);
        parts.tutorialFinger->SetActive(false);
        button = Create("CameraButton", parts.panelToActivate)->AddComponent<Button>();
        // As the panel's file wires it.
        button->SetListeners({ButtonListener{Ref<GameObject>(tutorObject), "TutorUIPanel", "OnCameraButton", {}}});
        parts.cameraShowingButton = button;
        parts.progressSlider = Create("Progress", parts.panelToActivate)->AddComponent<Slider>();
        parts.progressText = Create("ProgressText", parts.panelToActivate)->AddComponent<Text>();
        parts.taskTitle = Create("Title", parts.panelToActivate)->AddComponent<Text>();
        parts.rewardText = Create("Reward", parts.panelToActivate)->AddComponent<Text>();
        panel->SetParts(parts);
        panel->SetCameraMovementCurve(AnimationCurve::Linear01());

        player = Create("Player")->transform();
        rig = Create("Main Camera")->AddComponent<CameraMovement>();
        rig->Init(nullptr);
        rig->SetTarget(player);

        MakeTutor(count);
        MakeArrow();
        // The panel receives the tutor before tutor->Init runs, so it is ready when the tutor
        // announces the stored task; the test of the task current at load expects that title
        // without running a frame.
        panel->Init(rig, tutor, ui);
        tutor->Init(arrow, ui);
        fakes->Clear();
    }

    // The saved amount, which rises as soon as a step completes. MoneyShown reads the counter,
    // which follows when the coins land: 140 against 50 right after tasks 3 and 4 complete.
    int Money() const { return SaveManager::GetSaveData().Money; }
    std::string MoneyShown() const { return moneyText->text(); }
    std::string Title() const { return panel->taskTitle()->text(); }
    std::string Progress() const { return panel->progressText()->text(); }
    bool BoxShown() const { return panel->panelToActivate()->activeSelf(); }

    // Reads the button's state before clicking, because a successful press disables it. The click
    // goes straight to the component, without hit testing, and is sent even when the button is not
    // interactable.
    bool Press() {
        PointerEventData data;
        bool could = button->IsInteractable();
        button->OnPointerClick(data);
        return could;
    }

    // Runs until the title changes or the box hides; returns the seconds that took.
    float UntilNextShown(float limit = 10.f) {
        // Titles differ from task to task, so a changed title marks the next one. Time advances in
        // whole frames, and a wait that reaches the limit returns about that limit instead of
        // failing.
        const std::string before = Title();
        float seconds = 0.f;
        while (Title() == before && BoxShown() && seconds < limit) {
            Frames(1);
            seconds += frameTime;
        }
        return seconds;
    }

    FakeExecutor* executor = nullptr;
    Text* moneyText = nullptr;
    UIController* ui = nullptr;
    IngamePanel* ingame = nullptr;
    FloatingJoystick* joystick = nullptr;
    TutorUIPanel* panel = nullptr;
    Button* button = nullptr;
    Transform* player = nullptr;
    CameraMovement* rig = nullptr;
};

TEST_F(TutorUIPanelTest, TheTaskCurrentAtLoadIsShownAtOnceWithoutReward) {
    Start(2);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(Title(), "T2");
    EXPECT_EQ(panel->rewardText()->text(), "+30");
    EXPECT_EQ(Progress(), "0/1");
    EXPECT_EQ(panel->progressSlider()->value(), 0.f);
    EXPECT_EQ(panel->currentCameraTarget(), TargetOf(2));
    EXPECT_TRUE(button->IsInteractable());
    Seconds(5.f);
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(Title(), "T2");
}

TEST_F(TutorUIPanelTest, TasksCompletedTogetherAreShownOneAfterAnotherEachWithItsReward) {
    Start(3);
    executor->Raise(4);
    executor->Raise(3); // completes 3 and, remembered, 4
    EXPECT_EQ(panel->queuedCount(), 2u);
    EXPECT_FALSE(button->IsInteractable());
    // Both rewards are credited with their steps; the counter waits for their coins.
    EXPECT_EQ(Money(), 50 + 40 + 50);
    // No frame has run since the steps were raised, so the save and the next step, 5, are written
    // inside Raise itself; quitting during the animation would lose no reward.
    EXPECT_EQ(Prefs::GetString(SaveManager::SceneIdentifier + "SaveData"), "{\"Money\":140}");
    EXPECT_EQ(Prefs::GetInt("Tutor"), 5);
    EXPECT_EQ(MoneyShown(), "50");

    struct Shown {
        std::string title;
        std::string reward;
        std::string money;
    };
    std::vector<Shown> shown;
    std::vector<float> gaps;
    for (int i = 0; i < 2; ++i) {
        gaps.push_back(UntilNextShown());
        // Sampled in the frame the title changes, before the box has grown back; the button is
        // expected to work only after that 0.25 s grow.
        shown.push_back({Title(), panel->rewardText()->text(), MoneyShown()});
        EXPECT_EQ(Progress(), "0/1");
        EXPECT_FALSE(button->IsInteractable()) << "still growing in";
    }
    // Task 3's reward (40) lands on the counter before task 4 shows, then task 4's (50) before task 5.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "T4");
    EXPECT_EQ(shown[0].reward, "+50");
    EXPECT_EQ(shown[0].money, "90");
    EXPECT_EQ(shown[1].title, "T5");
    EXPECT_EQ(shown[1].reward, "+60");
    EXPECT_EQ(shown[1].money, "140");
    EXPECT_EQ(Money(), 140);
    // Fill, pause, shrink, pause between tasks: 0.25 + 0.25 + 0.25 + 1.25 s; from the second
    // change on the grow of the task before (0.25 s) comes first. Give or take frames.
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_NEAR(gaps[0], 2.f, 0.1f);
    EXPECT_NEAR(gaps[1], 2.25f, 0.1f);
    Seconds(0.3f);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(panel->transform()->Find("TaskBox")->localScale().x, 1.f);
}

TEST_F(TutorUIPanelTest, TheLastTaskPaysItsRewardAndClosesThePanelForGood) {
    Start(TUTOR_STEP_COUNT - 1);
    // The queue counts as ended at once, but the box still plays out: the bar fills by 0.25 s,
    // holds until 0.5 s and the box shrinks away by 0.75 s. The check at 0.4 s falls in the hold,
    // the one at 1.4 s after the box is gone.
    executor->Raise(TUTOR_STEP_COUNT - 1);
    EXPECT_TRUE(panel->isQueueEnded());
    Seconds(0.4f);
    EXPECT_EQ(Progress(), "1/1");
    EXPECT_TRUE(BoxShown());
    Seconds(1.f);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(Money(), 50 + 220);
    EXPECT_EQ(Title(), "T21") << "no other task is shown";
    EXPECT_FALSE(panel->isQueueRunning());
}

TEST_F(TutorUIPanelTest, WhenTheLastTwoTasksCompleteTogetherBothRewardsArePaid) {
    Start(TUTOR_STEP_COUNT - 2);
    executor->Raise(TUTOR_STEP_COUNT - 1);
    executor->Raise(TUTOR_STEP_COUNT - 2);
    EXPECT_TRUE(panel->isQueueEnded());
    UntilNextShown();
    EXPECT_EQ(Title(), "T21");
    Seconds(3.f);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(Money(), 50 + 210 + 220);
}

TEST_F(TutorUIPanelTest, AFinishedTutorialKeepsTheBoxHiddenAndEndsTheFingerAtOnce) {
    // The stored step is one past the last task, whose index is 21, so there is no task to show
    // and the box is already hidden when Start returns.
    Start(TUTOR_STEP_COUNT);
    EXPECT_FALSE(BoxShown());
    Frames(1);
    EXPECT_FALSE(panel->isFingerRunning());
    EXPECT_FALSE(button->IsInteractable());
    Seconds(70.f);
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(panel->tutorialFinger()->activeSelf());
    EXPECT_EQ(Money(), 50);
}

TEST_F(TutorUIPanelTest, TheFingerPopsUpEveryMinuteUntilTaskTen) {
    Start(10);
    GameObject* finger = panel->tutorialFinger();
    Seconds(59.9f);
    EXPECT_FALSE(finger->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(finger->activeSelf());
    EXPECT_NEAR(finger->transform()->localScale().x, 1.f, 1e-4f);
    Seconds(3.f);
    EXPECT_FALSE(finger->activeSelf()) << "shrunk away and hidden";

    executor->Raise(10); // past task 10 the hint stops after the cycle it is in
    EXPECT_TRUE(panel->isFingerRunning());
    // The cycle that followed the first pop-up is still waiting, so the finger shows once more,
    // about 123 s after the start, before its routine stops.
    Seconds(60.f);
    EXPECT_TRUE(finger->activeSelf());
    Seconds(3.5f);
    EXPECT_FALSE(panel->isFingerRunning());
    Seconds(60.f);
    EXPECT_FALSE(finger->activeSelf());
}

TEST_F(TutorUIPanelTest, TheCameraFliesToTheTargetAndBackAndOnlyThenHandsTheJoystickBack) {
    Start(1);
    Frames(1);
    const Vector3 home = rig->transform()->position();
    const Vector3 aim = TargetOf(1)->position() + rig->GetZoomedOffset();
    ASSERT_TRUE(Press());
    EXPECT_TRUE(panel->isFlying());
    EXPECT_FALSE(joystick->IsUsable());
    EXPECT_FALSE(rig->IsFollowing());
    EXPECT_FALSE(button->IsInteractable());

    Seconds(1.f); // out takes 2/3 s, then a 1 s hold
    const Vector3 there = rig->transform()->position();
    EXPECT_NEAR(there.x, aim.x, 1e-3f);
    EXPECT_NEAR(there.z, aim.z, 1e-3f);
    EXPECT_NEAR(there.y, home.y, 1e-3f) << "the height is kept";

    // The way out, the hold and the way back take 2/3 + 1 + 2/3, about 2.33 s, so at 2.4 s the rig
    // follows again. The joystick returns 0.2 s later, at about 2.53 s, in time for the check at
    // 2.65 s.
    Seconds(1.4f); // hold, and the way back
    EXPECT_TRUE(rig->IsFollowing());
    EXPECT_FALSE(joystick->IsUsable()) << "0.2 s after following resumes";
    Seconds(0.25f);
    EXPECT_TRUE(joystick->IsUsable());
    EXPECT_FALSE(panel->isFlying());
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(rig->transform()->position(), home);
}

TEST_F(TutorUIPanelTest, APressDuringAFlightStartsNoSecondFlight) {
    Start(1);
    Frames(1);
    ASSERT_TRUE(Press());
    // A task change finishes during the flight; the button must not come back before the flight.
    executor->Raise(1);
    Seconds(2.2f);
    EXPECT_EQ(Title(), "T2");
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(panel->isFlying());
    // Even a click that gets through is ignored while flying.
    button->SetInteractable(true);
    Press();
    // This reaches 2.6 s, just past the first flight's end at about 2.53 s. A flight begun by the
    // press at 2.2 s would still be running here, so isFlying tells the two cases apart.
    Seconds(0.4f);
    EXPECT_FALSE(panel->isFlying());
    EXPECT_TRUE(joystick->IsUsable());
    EXPECT_TRUE(rig->IsFollowing());
    Seconds(3.f);
    EXPECT_TRUE(joystick->IsUsable()) << "no second flight took the joystick again";
}

TEST_F(TutorUIPanelTest, TheButtonWaitsForAPendingChangeAfterAFlight) {
    Start(1);
    Frames(1);
    ASSERT_TRUE(Press());
    Seconds(2.4f); // the flight is about to end
    // The change starts at 2.4 s and needs 2 s plus the 0.25 s grow, until about 4.65 s, while the
    // flight ends at about 2.53 s. At 2.7 s only the change holds the button back; by 5.2 s
    // nothing does.
    executor->Raise(1);
    Seconds(0.3f);
    EXPECT_FALSE(panel->isFlying());
    EXPECT_FALSE(button->IsInteractable()) << "the change is still being shown";
    Seconds(2.5f);
    EXPECT_TRUE(button->IsInteractable());
}

} // namespace
} // namespace meadow::test
