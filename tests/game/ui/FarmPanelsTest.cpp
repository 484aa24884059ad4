// The panels of the real Farm scene, headless on the default 540 x 960 screen.
#include "engine/assets/AssetSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundSetting.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/tutorial/TutorUIPanel.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

// Loads the real scene, runs its one loading frame and keeps pointers into it. The scene objects
// live in the runtime, so the pointers are dead once TearDown has destroyed it.
class FarmPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The store is replaced and emptied before the scene loads, so loading finds no save,
        // tutorial step or sound choice, and the game starts new with 50 coins.
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        std::string error;
        input = test::LoadFarmScene(runtime, error);
        ASSERT_NE(input, nullptr) << error;
        runtime->Frame(FRAME); // the composition root's loading frame
        ui = FindObjectOfType<UIController>();
        ASSERT_NE(ui, nullptr);
        ingame = ui->GetPanel<IngamePanel>();
        ASSERT_NE(ingame, nullptr);
        joystick = FindObjectOfType<FloatingJoystick>();
        ASSERT_NE(joystick, nullptr);
    }
    void TearDown() override {
        runtime.reset();
        // Input is static and outlives the runtime. One test ends with the screen at 1024 x 768,
        // which must not carry over into the next.
        Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    // In screen pixels, with y growing downwards: the money counter at the top has a small y, the
    // joystick area a large one.
    static Rect ScreenRectOf(Transform* t) { return RectTransform::Of(t->gameObject())->GetScreenRect(); }

    std::unique_ptr<Runtime> runtime;
    ScriptedInputSystem* input = nullptr;
    UIController* ui = nullptr;
    IngamePanel* ingame = nullptr;
    FloatingJoystick* joystick = nullptr;
};

TEST_F(FarmPanelsTest, TheLoadingFrameLeavesTheInGamePanelShownWithTheNewGamesMoney) {
    EXPECT_EQ(FindObjectOfType<Startup>()->uIController(), ui);
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    ASSERT_EQ(ui->uiPanels().size(), 5u) << "every panel type but None has its panel";
    for (const auto& entry : ui->uiPanels()) {
        ASSERT_NE(entry.Panel, nullptr);
        EXPECT_EQ(entry.Panel->Enabled(), entry.Type == UIController::UIPanelType::Ingame)
            << entry.Panel->gameObject()->name();
        EXPECT_EQ(entry.IsUseJoystick, entry.Type == UIController::UIPanelType::Ingame);
    }
    EXPECT_EQ(ingame->moneyText()->text(), "50");
    EXPECT_TRUE(joystick->IsUsable());
    EXPECT_EQ(ingame->joyPanel()->GetComponentInChildren<FloatingJoystick>(true), joystick)
        << "the panel switches the joystick the player reads";
}

TEST_F(FarmPanelsTest, PortraitLayoutPutsTheMoneyOnTopAndTheJoystickOverTheLowerScreen) {
    // The parent's rectangle is the whole counter, icon included, not the text alone. It must end
    // above y = 115.2, which is 12 % of 960, and be centred on 270, half of 540.
    const Rect counter = ScreenRectOf(ingame->moneyText()->transform()->parent());
    EXPECT_LT(counter.max().y, 960.f * 0.12f) << "at the top";
    EXPECT_GT(counter.min().y, 0.f) << "inside the screen";
    EXPECT_NEAR(counter.center().x, 270.f, 1.f) << "centred";
    EXPECT_GT(counter.width, 150.f);
    const Rect icon = ScreenRectOf(ingame->moneyIcon());
    EXPECT_LT(icon.center().x, counter.center().x) << "the coin icon sits left of the amount";
    EXPECT_TRUE(counter.Contains(icon.center()));

    const Rect area = ScreenRectOf(joystick->transform());
    for (Vector2 p : {Vector2(10, 950), Vector2(530, 950), Vector2(270, 600), Vector2(30, 500)}) {
        EXPECT_TRUE(area.Contains(p)) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(area.Contains(counter.center()));
}

// On every screen the in-game panel's pieces stay inside it and apart, and the joystick area starts
// below them. A landscape screen lays them out in one row along the top, leaving the play area clear;
// turning back to portrait gives every piece exactly the place it had.
TEST_F(FarmPanelsTest, TheHudKeepsToARowAlongTheTopOfALandscapeScreen) {
    Transform* panel = ingame->transform();
    const std::vector<std::string> pieces = {"MoneyCounter", "TaskPanel", "SoundButton", "UpgradesButton",
                                             "CheatButton"};
    // Measures the pieces anew at each call, in the order of their names. A missing one is
    // reported and still gets an empty rectangle, so that the indices keep matching; a fatal
    // ASSERT cannot be used in a lambda that returns a value.
    auto rects = [&] {
        std::vector<Rect> out;
        for (const std::string& name : pieces) {
            Transform* t = panel->Find(name);
            EXPECT_NE(t, nullptr) << name;
            out.push_back(t ? ScreenRectOf(t) : Rect{});
        }
        return out;
    };
    const std::vector<Rect> portrait = rects();
    const Rect portraitArea = ScreenRectOf(joystick->transform());

    struct Screen {
        int width, height;
        float hudShare; // the largest share of the screen's height the panel's pieces reach down to
    };
    // Below 16:10 the task panel would be too narrow for its title beside the money: the portrait
    // layout stays.
    for (const Screen& screen : {Screen{540, 960, 0.2f}, Screen{960, 540, 0.2f}, Screen{1024, 768, 0.3f},
                                 Screen{1680, 1050, 0.2f}, Screen{2400, 1080, 0.2f}, Screen{1280, 720, 0.2f}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        Input::SetScreenSize(screen.width, screen.height);
        Frames(1);
        const std::vector<Rect> hud = rects();
        float bottom = 0.f;
        for (size_t i = 0; i < hud.size(); ++i) {
            EXPECT_GE(hud[i].xMin(), 0.f) << pieces[i];
            EXPECT_GE(hud[i].yMin(), 0.f) << pieces[i];
            EXPECT_LE(hud[i].xMax(), static_cast<float>(screen.width)) << pieces[i];
            // After the loop this is the lowest edge of the five pieces, used for both the height
            // limit and the top of the joystick area. Starting j at i + 1 compares each of the ten
            // pairs once.
            bottom = std::max(bottom, hud[i].yMax());
            for (size_t j = i + 1; j < hud.size(); ++j) {
                EXPECT_FALSE(hud[i].Overlaps(hud[j])) << pieces[i] << " and " << pieces[j];
            }
        }
        // On 960 x 540 the pieces must end by 108 px, a fifth of the height. 1024 x 768 has a
        // ratio of 1.33, below 1.6, so it keeps the portrait layout and may use 0.3, or 230.4 px;
        // 1680 x 1050 is exactly 1.6 and already gets the row.
        EXPECT_LE(bottom, screen.hudShare * static_cast<float>(screen.height));
        const Rect area = ScreenRectOf(joystick->transform());
        EXPECT_GE(area.yMin(), bottom) << "the joystick area starts below the panel";
        EXPECT_EQ(area.yMax(), static_cast<float>(screen.height));
        EXPECT_EQ(area.width, static_cast<float>(screen.width));
        EXPECT_GE(area.height, 0.6f * static_cast<float>(screen.height) - 0.01f);
    }

    Input::SetScreenSize(540, 960);
    Frames(1);
    // The comparison is exact, so any drift gathered over the size changes above fails here.
    EXPECT_EQ(rects(), portrait);
    EXPECT_EQ(ScreenRectOf(joystick->transform()), portraitArea);
}

// Every panel's window, and the upgrade panel's close button, lie inside portrait and landscape screens.
TEST_F(FarmPanelsTest, EveryPanelFitsPortraitAndLandscapeScreens) {
    // Paths start at the UI's root. Close has its own entry because the window's rectangle does
    // not tell whether a child sticks out of it. The panels are measured while closed, so their
    // layout must follow the screen size even when hidden.
    const std::vector<std::string> windows = {"UpgradesPanel/Window", "UpgradesPanel/Window/Close", "DogPanel/Card",
                                              "CheatsPanel/Box", "ReviewPanel/Box"};
    for (const Vector2 screen : {Vector2(540.f, 960.f), Vector2(960.f, 540.f), Vector2(1024.f, 768.f)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        Input::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Frames(1);
        for (const std::string& path : windows) {
            Transform* t = ui->transform()->Find(path);
            ASSERT_NE(t, nullptr) << path;
            const Rect r = ScreenRectOf(t);
            EXPECT_TRUE(Rect::MinMax({0.f, 0.f}, screen).Contains(r.min()) &&
                        Rect::MinMax({0.f, 0.f}, screen).Contains(r.max()))
                << path << " spans " << r.xMin() << ", " << r.yMin() << " to " << r.xMax() << ", " << r.yMax();
        }
    }
}

TEST_F(FarmPanelsTest, APressOnTheLowerScreenDrivesTheJoystickAndOtherPanelsStopIt) {
    const Vector2 press{270, 760};
    // Upwards is negative y on the screen but positive Vertical on the stick. The drag leaves the
    // pointer down, so it needs its own PointerUp before the next one.
    input->script.Drag(press, press + Vector2(0, -60), 5, 0, false);
    Frames(6);
    EXPECT_TRUE(joystick->IsDragging());
    EXPECT_GT(joystick->Vertical(), 0.5f);

    ui->EnablePanel(UIController::UIPanelType::Upgrades);
    // Read without running a frame: opening another panel has to zero the direction at once, in
    // mid-drag, or the player would keep walking behind it.
    EXPECT_EQ(joystick->Direction(), Vector2(0.f));
    input->script.PointerUp(press);
    Frames(2);
    // The same gesture, now begun with the upgrade panel already open: a fresh press must not
    // start a drag either.
    input->script.Drag(press, press + Vector2(0, -60), 5, 0, false);
    Frames(6);
    EXPECT_FALSE(joystick->IsDragging());
    input->script.PointerUp(press);
    Frames(2);

    ui->EnablePanel(UIController::UIPanelType::Ingame);
    input->script.Drag(press, press + Vector2(60, 0), 5, 0, false);
    Frames(6);
    EXPECT_GT(joystick->Horizontal(), 0.5f);
    input->script.PointerUp(press);
    Frames(2);
}

TEST_F(FarmPanelsTest, RewardCoinsFlyFromTheTaskSlotToTheCounter) {
    Transform* slot = ingame->transform()->Find("TaskPanel");
    ASSERT_NE(slot, nullptr) << "the task panel's slot in the in-game panel";
    const int before = SaveManager::GetSaveData().Money;
    ingame->SpawnCoins(25, slot);
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + 25) << "credited at once";
    std::string last = ingame->moneyText()->text();
    EXPECT_EQ(last, std::to_string(before));
    int steps = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const std::string now = ingame->moneyText()->text();
        // Adds 1 for each frame in which the text changed, however many coins landed in it. The 16
        // expected below therefore also means that no two coins landed in the same frame: 15 × 1 +
        // 10 = 25.
        steps += now != last;
        last = now;
    }
    EXPECT_EQ(last, std::to_string(before + 25));
    EXPECT_EQ(steps, 16) << "15 coins of 1 and one of 10";
}

// The camera button is wired in the task panel's file: a tap on it flies the camera to the task.
TEST_F(FarmPanelsTest, TheTaskPanelsCameraButtonFliesTheCamera) {
    TutorUIPanel* panel = ingame->GetTutorPanel();
    ASSERT_NE(panel, nullptr);
    Button* button = panel->cameraShowingButton();
    ASSERT_NE(button, nullptr);
    // Waits up to 600 frames, 10 s, and stops as soon as the button is ready; the assertion after
    // the loop turns a timeout into a failure.
    for (int i = 0; i < 600 && !button->IsInteractable(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(button->IsInteractable());
    ASSERT_FALSE(panel->isFlying());
    // Sent as screen input at the button's centre instead of calling the handler, so the test also
    // fails if another widget covers the button or its stored listener does not reach the panel.
    input->script.Tap(ScreenRectOf(button->transform()).center());
    Frames(3);
    EXPECT_TRUE(panel->isFlying());
}

// The sound button sits in the top corner clear of the other widgets: a tap turns sound off and
// writes the choice, the next tap turns it on again.
TEST_F(FarmPanelsTest, TheSoundButtonTogglesTheStoredSetting) {
    GameObject* button = nullptr;
    for (Transform* child : ingame->transform()->children()) {
        if (child->gameObject()->name() == "SoundButton") {
            button = child->gameObject();
        }
    }
    ASSERT_NE(button, nullptr);
    Text* label = button->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Sound on");
    const Rect rect = ScreenRectOf(button->transform());
    EXPECT_GT(rect.width, 40.f);
    EXPECT_LE(rect.xMax(), 540.f);
    EXPECT_GE(rect.yMin(), 0.f);

    input->script.Tap(rect.center());
    Frames(3);
    EXPECT_TRUE(Audio::muted());
    // The -1 fallback keeps a key that was never written apart from a stored 0; off is stored as 0
    // and on as 1.
    EXPECT_EQ(Prefs::GetInt(SoundSetting::KEY, -1), 0);
    EXPECT_EQ(label->text(), "Sound off");

    input->script.Tap(rect.center());
    Frames(3);
    EXPECT_FALSE(Audio::muted());
    EXPECT_EQ(Prefs::GetInt(SoundSetting::KEY, -1), 1);
    EXPECT_EQ(label->text(), "Sound on");
}

} // namespace
} // namespace meadow
