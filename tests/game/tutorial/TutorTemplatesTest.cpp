/*
 * Instantiates the task panel and the arrow from the game's own templates and checks the
 * references between their parts. Make looks a template up by name and builds it; the tests then
 * walk from the root component to its parts. The panel is also run once with a small tutorial, to
 * show that the wired texts are the ones that get filled.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TutorUIPanel.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

// The task panel and the arrow as the game's templates build them.
class TutorTemplatesTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // Cleared so that the templates are read afresh and not taken from what another test left
        // in the static asset store.
        Assets::Clear();
    }
    void TearDown() override {
        TutorialFixture::TearDown();
        Assets::Clear();
    }

    // An unknown or broken template fails the test with the loader's message and gives null, so
    // callers assert on the result before they go on.
    GameObject* Make(const char* name) {
        std::string error;
        Template t = Template::Find(name, &error);
        EXPECT_TRUE(t.IsValid()) << error;
        return t.IsValid() ? Instantiate(t) : nullptr;
    }
};

TEST_F(TutorTemplatesTest, TheTaskPanelIsWiredToItsOwnBoxButtonBarTextsAndFinger) {
    GameObject* root = Make("TutorTaskPanel");
    ASSERT_NE(root, nullptr);
    auto* panel = root->GetComponent<TutorUIPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->panelToActivate(), nullptr);
    EXPECT_EQ(panel->panelToActivate()->transform()->parent(), root->transform());
    ASSERT_NE(panel->tutorialFinger(), nullptr);
    EXPECT_FALSE(panel->tutorialFinger()->activeSelf()) << "hidden until its first minute is up";
    ASSERT_NE(panel->cameraShowingButton(), nullptr);
    ASSERT_NE(panel->progressSlider(), nullptr);
    EXPECT_FALSE(panel->progressSlider()->interactable()) << "the player cannot drag the progress";
    EXPECT_NE(panel->progressSlider()->fillRect(), nullptr);
    ASSERT_NE(panel->progressText(), nullptr);
    ASSERT_NE(panel->taskTitle(), nullptr);
    ASSERT_NE(panel->rewardText(), nullptr);
    // The panel hides its task by switching off the box alone, so a part placed outside it would
    // stay on the screen.
    for (Component* part :
         std::initializer_list<Component*>{panel->cameraShowingButton(), panel->progressSlider(), panel->progressText(),
                                           panel->taskTitle(), panel->rewardText()}) {
        EXPECT_TRUE(part->transform()->IsChildOf(panel->panelToActivate()->transform()))
            << part->gameObject()->name() << " sits in the task box, which hides it";
    }

    // Shown as the task current at load.
    MakeTutor(3);
    // The panel is set up before the tutor, whose Init announces the current task; the panel has
    // to be ready for it by then.
    panel->Init(nullptr, tutor, nullptr);
    tutor->Init(nullptr, nullptr);
    EXPECT_TRUE(panel->panelToActivate()->activeSelf());
    EXPECT_EQ(panel->taskTitle()->text(), "T0");
    EXPECT_EQ(panel->rewardText()->text(), "+10");
    EXPECT_EQ(panel->progressText()->text(), "0/1");
}

TEST_F(TutorTemplatesTest, TheArrowModelPointsAlongItsNodesForward) {
    GameObject* root = Make("TutorArrow");
    ASSERT_NE(root, nullptr);
    auto* controller = root->GetComponent<ArrowController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->arrow(), nullptr);
    EXPECT_NE(controller->arrow(), root->transform()) << "hiding the arrow must not stop its controller";
    EXPECT_GT(controller->distance(), 1.f);

    // Both nodes are found by name, so renaming them in the template breaks this test even if the
    // model still looks right.
    Transform* head = controller->arrow()->FindDeep("Head");
    Transform* shaft = controller->arrow()->FindDeep("Shaft");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(shaft, nullptr);
    // Turning the arrow to +X gives an axis to measure against: a dot product above 0.99 keeps the
    // tip within about 8 degrees of it, and the head must lie further along it than the shaft.
    controller->arrow()->SetForward({1.f, 0.f, 0.f});
    // The cone's tip is its local +Y; turned with the arrow it leads toward the target.
    EXPECT_GT(glm::dot(head->up(), Vector3(1.f, 0.f, 0.f)), 0.99f);
    EXPECT_GT(head->position().x, shaft->position().x);
}

} // namespace
} // namespace meadow::test
