/*
 * Feeds scripted presses of J to the test aid and follows the tasks it hands to a task panel built
 * by hand. The first press shows a task at once, while later ones queue up and appear in turn, so
 * the test first checks what was queued and then steps frames until each title changes. The last
 * press of the sequence ends the queue, after which the box closes and further presses do nothing.
 */
#include "game/tutorial/TutorQueueTest.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/tutorial/TutorUIPanel.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

// The development aid drives a bare task panel (no in-game panel, so no rewards) from the J key.
class TutorQueueTestTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // Input state is static, so it is cleared on both sides of the test.
        Input::Reset();
    }
    void TearDown() override {
        TutorialFixture::TearDown();
        Input::Reset();
    }
};

TEST_F(TutorQueueTestTest, EachPressOfJFeedsTheNextTestTaskAndTheSequenceEndsThePanel) {
    runtime->NewActiveScene("Farm");
    SaveManager::LoadAllData();
    ScriptedInput& script = runtime->AddSystem(std::make_unique<ScriptedInputSystem>())->script;

    GameObject* host = Create("TutorPanel");
    TutorUIPanel* panel = host->AddComponent<TutorUIPanel>();
    TutorUIPanel::Parts parts;
    parts.panelToActivate = Create("TaskBox", host);
    parts.taskTitle = Create("Title", parts.panelToActivate)->AddComponent<Text>();
    panel->SetParts(parts);
    panel->Init(nullptr, nullptr, nullptr);

    auto* aid = Create("QueueTest")->AddComponent<TutorQueueTest>();
    Transform* targets[] = {Create("A")->transform(), Create("B")->transform(), Create("C")->transform()};
    aid->SetTargets(targets[0], targets[1], targets[2]);

    script.TapKey(Key::J);
    Frames(2);
    EXPECT_EQ(aid->pressed(), 1);
    EXPECT_TRUE(parts.panelToActivate->activeSelf());
    EXPECT_EQ(parts.taskTitle->text(), "Test task 1");
    EXPECT_EQ(panel->currentCameraTarget(), targets[0]);
    // Test task n pays 10 times n, which gives the 20 to 50 expected of the queued ones below.
    EXPECT_EQ(panel->completedTask().MoneyAmount, 10);

    // Five more presses make six in all: four add tasks 2 to 5 and the sixth ends the queue.
    for (int i = 0; i < 5; ++i) {
        script.TapKey(Key::J).Wait(2);
    }
    Frames(10);
    EXPECT_EQ(aid->pressed(), TutorQueueTest::SEQUENCE_LENGTH);
    EXPECT_TRUE(panel->isQueueEnded());

    // The four queued tasks show one after another with their own targets, then the box closes.
    const Transform* expectedTargets[] = {targets[1], targets[2], targets[2], targets[2]};
    const int expectedRewards[] = {20, 30, 40, 50};
    for (int i = 0; i < 4; ++i) {
        const std::string before = parts.taskTitle->text();
        // Waits for the title to change, for at most 600 frames or ten seconds at 60 a second. If
        // it never does, the loop still ends and the title check below fails.
        for (int f = 0; f < 600 && parts.taskTitle->text() == before; ++f) {
            Frames(1);
        }
        EXPECT_EQ(parts.taskTitle->text(), "Test task " + std::to_string(i + 2));
        EXPECT_EQ(panel->currentCameraTarget(), expectedTargets[i]);
        EXPECT_EQ(panel->completedTask().MoneyAmount, expectedRewards[i]);
    }
    // The fifth task is still on show here; the box closes only after it has had its time.
    Seconds(3.f);
    EXPECT_FALSE(parts.panelToActivate->activeSelf());

    script.TapKey(Key::J); // past the sequence: nothing
    Frames(2);
    EXPECT_EQ(aid->pressed(), TutorQueueTest::SEQUENCE_LENGTH);
    EXPECT_FALSE(parts.panelToActivate->activeSelf());
}

} // namespace
} // namespace meadow::test
