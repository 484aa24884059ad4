/*
 * Checks how the controller switches panels and what that does to presses and to the joystick.
 * Each test calls Init first, which leaves the in-game panel shown, then switches and reads the
 * result from the panels, their raycasters and the joystick. State checks follow the switch
 * directly, with no frame in between, so the change has to be complete when the call returns.
 * Tests with pointer input run frames after queuing it, because the script is played back by the
 * runtime.
 */
#include "PanelFixture.h"

#include "engine/core/GameObject.h"

namespace meadow::test {
namespace {

class UIControllerTest : public PanelFixture {
protected:
    // Pass null to expect every panel hidden, as no panel equals null. The raycaster is compared
    // as well as the panel, since a hidden panel whose raycaster stayed on could still swallow
    // presses.
    void ExpectOnlyShown(UIPanel* shown, const std::string& what) {
        for (UIPanel* panel : Panels()) {
            bool expected = panel == shown;
            EXPECT_EQ(panel->Enabled(), expected) << what << ": " << panel->gameObject()->name();
            EXPECT_EQ(panel->GetComponent<GraphicRaycaster>()->enabled(), expected)
                << what << ": raycaster of " << panel->gameObject()->name();
        }
    }
};

TEST_F(UIControllerTest, InitRegistersEveryPanelByClassAndShowsTheInGamePanel) {
    ui->Init(nullptr, nullptr);

    EXPECT_EQ(ui->GetPanel<IngamePanel>(), ingame);
    EXPECT_EQ(ui->GetPanel<UpgradeUIController>(), upgrades);
    EXPECT_EQ(ui->GetPanel<DogPanel>(), dog);
    EXPECT_EQ(ui->GetPanel<CheatsPanel>(), cheats);
    EXPECT_EQ(ui->GetPanel<ReviewPanel>(), review);
    EXPECT_EQ(ui->GetPanel<UIPanel>(), nullptr) << "registered under the run-time class only";

    EXPECT_EQ(ui->currentUIPanel(), PanelType::Ingame);
    EXPECT_TRUE(ui->IsUIAvailableToPopUp());
    ExpectOnlyShown(ingame, "after Init");
    EXPECT_EQ(ingame->moneyText()->text(), "50") << "the in-game panel shows the loaded money";
    EXPECT_TRUE(joystick->IsUsable());
}

TEST_F(UIControllerTest, OnePanelAtATimeAndTheJoystickFollowsThePanel) {
    ui->Init(nullptr, nullptr);
    struct Case {
        PanelType type;
        UIPanel* shown;
        bool joystickUsable;
        bool availableToPopUp;
    };
    // The rows run in sequence, each starting from the panel the row before it left open. Cheats
    // to Dog therefore covers a switch between two panels that both keep the joystick off, without
    // passing through the in-game panel.
    const Case cases[] = {
        {PanelType::Upgrades, upgrades, false, false}, {PanelType::Ingame, ingame, true, true},
        {PanelType::Dog, dog, false, false},           {PanelType::Cheats, cheats, false, false},
        {PanelType::Review, review, false, false},     {PanelType::Ingame, ingame, true, true},
        {PanelType::Cheats, cheats, false, false},     {PanelType::Dog, dog, false, false},
    };
    for (const Case& c : cases) {
        // The null pointer only selects the overload for this enum; the name is then found by the
        // enumerator's numeric value.
        const std::string what =
            "EnablePanel(" + MeadowEnumNames(static_cast<PanelType*>(nullptr)).names[static_cast<int>(c.type)] + ")";
        ui->EnablePanel(c.type);
        ExpectOnlyShown(c.shown, what);
        EXPECT_EQ(joystick->IsUsable(), c.joystickUsable) << what;
        EXPECT_EQ(ui->IsUIAvailableToPopUp(), c.availableToPopUp) << what;
        EXPECT_EQ(ui->currentUIPanel(), c.type) << what;
    }
}

TEST_F(UIControllerTest, NoneHidesEveryPanelAndLeavesTheJoystickAlone) {
    ui->Init(nullptr, nullptr);
    ui->EnablePanel(PanelType::None);
    ExpectOnlyShown(nullptr, "EnablePanel(None)");
    EXPECT_FALSE(ui->IsUIAvailableToPopUp());
    EXPECT_TRUE(joystick->IsUsable()) << "None names no entry, so no panel sets the joystick";

    // The same request from the opposite starting state: the joystick was on before and is off
    // now, and None keeps either. One half alone could not tell "left alone" from "set to a fixed
    // value".
    ui->EnablePanel(PanelType::Upgrades);
    ui->EnablePanel(PanelType::None);
    EXPECT_FALSE(joystick->IsUsable());
}

TEST_F(UIControllerTest, EnablingTheShownPanelAgainKeepsTheJoystickAsItIs) {
    ui->Init(nullptr, nullptr);
    // Puts the joystick at odds with the in-game entry, so if the entry were applied again it
    // would show as a usable joystick.
    ingame->SetActiveJoystick(false); // as the tractor checkpoint does while the player boards
    ui->EnablePanel(PanelType::Ingame);
    EXPECT_FALSE(joystick->IsUsable());
    ExpectOnlyShown(ingame, "again");

    // Coming back from another panel does apply the entry's setting.
    ui->EnablePanel(PanelType::Dog);
    ui->EnablePanel(PanelType::Ingame);
    EXPECT_TRUE(joystick->IsUsable());
}

TEST_F(UIControllerTest, HiddenPanelsTakeNoPressesAndAnUnusableJoystickIgnoresTouches) {
    ui->Init(nullptr, nullptr);
    Frames(1);
    // Both presses use this one point, taken from the button's own rectangle, so only the panel on
    // show can explain why they end differently.
    const Vector2 onClose =
        RectTransform::Of(upgrades->gameObject()->transform()->Find("Close")->gameObject())->GetScreenRect().center();

    // In play the press lands on the joystick: the upgrade panel's button is hidden.
    script().PointerDown(onClose);
    Frames(1);
    EXPECT_TRUE(joystick->IsDragging());
    script().PointerMove(onClose + Vector2(60, 0));
    Frames(1);
    EXPECT_GT(joystick->Horizontal(), 0.5f);
    script().PointerUp(onClose + Vector2(60, 0));
    Frames(2);
    EXPECT_EQ(closeClicks, 0);

    // With the upgrade panel shown its button takes the press and the joystick reads nothing.
    ui->EnablePanel(PanelType::Upgrades);
    script().Tap(onClose);
    Frames(3);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_FALSE(joystick->IsDragging());

    // A press beside the button reaches the joystick's area, which ignores it while unusable.
    const Vector2 beside{60, 900};
    // The last argument leaves the pointer down when the drag ends. The checks below need that,
    // because after a release the joystick would read zero even if it had accepted the press.
    script().Drag(beside, beside + Vector2(0, -80), 5, 0, false);
    Frames(6);
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_EQ(joystick->Direction(), Vector2(0.f));
    script().PointerUp(beside + Vector2(0, -80));
    Frames(2);
}

TEST_F(UIControllerTest, SwitchingTheJoystickOffMidDragZeroesAndHidesIt) {
    ui->Init(nullptr, nullptr);
    Frames(1);
    const Vector2 press{270, 800};
    // Screen y grows downwards, so moving by -70 is a push up and reads as a positive Vertical.
    script().Drag(press, press + Vector2(0, -70), 4, 0, false);
    Frames(5);
    ASSERT_TRUE(joystick->IsDragging());
    ASSERT_GT(joystick->Vertical(), 0.5f);

    // No frame runs before the checks, so the drag has to be cancelled inside this call and not by
    // a later update.
    ui->EnablePanel(PanelType::Review);
    EXPECT_EQ(joystick->Direction(), Vector2(0.f));
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_FALSE(joystick->background()->gameObject()->activeSelf());
    EXPECT_EQ(joystick->handle()->anchoredPosition(), Vector2(0.f));
    // Still held: moving on does not bring it back.
    script().PointerMove(press + Vector2(0, -75));
    Frames(2);
    EXPECT_EQ(joystick->Direction(), Vector2(0.f));
    // Ends the old press, so the drag further down counts as a new one.
    script().PointerUp(press);
    Frames(1);

    // Switching it on again only allows input again: the next press drives it.
    ui->EnablePanel(PanelType::Ingame);
    // Being usable again must not revive the old direction; it stays zero until a new press moves
    // the handle.
    EXPECT_EQ(joystick->Direction(), Vector2(0.f));
    script().Drag(press, press + Vector2(70, 0), 4, 0, false);
    Frames(5);
    EXPECT_GT(joystick->Horizontal(), 0.5f);
}

// The skin panel is a plain object outside the controller's panel list, so it is switched by its
// own call and not by EnablePanel.
TEST_F(UIControllerTest, SkinPanelIsShownAndHiddenOnRequest) {
    ui->Init(nullptr, nullptr);
    ui->ShowSkinPanel(true);
    EXPECT_TRUE(skinPanel->activeSelf());
    ui->ShowSkinPanel(false);
    EXPECT_FALSE(skinPanel->activeSelf());
}

TEST_F(UIControllerTest, OpenUpgradesStoreShowsTheUpgradePanel) {
    ui->Init(nullptr, nullptr);
    // The request comes from the very panel that has to disappear, so both ends of the switch are
    // checked.
    ingame->OpenUpgradesStore();
    EXPECT_EQ(ui->currentUIPanel(), PanelType::Upgrades);
    EXPECT_TRUE(upgrades->Enabled());
    EXPECT_FALSE(ingame->Enabled());
}

} // namespace
} // namespace meadow::test
