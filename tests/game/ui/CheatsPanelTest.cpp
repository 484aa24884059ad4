// The cheats panel of the real Farm scene, pressed through the UI's hit testing.
#include "game/ui/CheatsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/ui/CheatButton.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;
using Panel = UIController::UIPanelType;

class CheatsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
        input = &runtime->GetOrAddSystem<ScriptedInputSystem>()->script;
        Frames(2);
        ui = FindObjectOfType<UIController>();
        ASSERT_NE(ui, nullptr);
        cheats = ui->GetPanel<CheatsPanel>();
        ASSERT_NE(cheats, nullptr);
        ASSERT_NE(FindObjectOfType<CheatButton>(), nullptr);
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    // A tap on the object, a press and a release, then a frame for the click.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        input->Tap(RectTransform::Of(go)->GetScreenRect().center());
        Frames(3);
    }
    static GameObject* Child(GameObject* parent, const std::string& name) {
        for (Transform* t : parent->transform()->children()) {
            if (t->gameObject()->name() == name) {
                return t->gameObject();
            }
        }
        return nullptr;
    }
    GameObject* CheatsButton(const std::string& name) { return Child(Child(cheats->gameObject(), "Box"), name); }
    GameObject* SecretButton() { return FindObjectOfType<CheatButton>()->gameObject(); }

    std::unique_ptr<Runtime> runtime;
    ScriptedInput* input = nullptr;
    UIController* ui = nullptr;
    CheatsPanel* cheats = nullptr;
};

// Only every third press of the inconspicuous button opens the panel; its close button returns
// to the in-game panel and the count starts over.
TEST_F(CheatsPanelTest, EveryThirdPressOpensThePanel) {
    for (int press = 1; press <= 6; ++press) {
        SCOPED_TRACE(press);
        Tap(SecretButton());
        if (press % 3 != 0) {
            EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
            continue;
        }
        EXPECT_EQ(ui->currentUIPanel(), Panel::Cheats);
        EXPECT_TRUE(cheats->Enabled());
        Tap(CheatsButton("CloseButton"));
        EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
        EXPECT_FALSE(cheats->Enabled());
    }
}

// The coin buttons credit the money and the counter shows it, and the regular save writes it
// within a second; the speed buttons set the time scale, which stays after the panel closes.
TEST_F(CheatsPanelTest, ItsButtonsAddCoinsAndChangeTheGameSpeed) {
    for (int i = 0; i < 3; ++i) {
        Tap(SecretButton());
    }
    ASSERT_EQ(ui->currentUIPanel(), Panel::Cheats);
    const int before = SaveManager::GetSaveData().Money;
    Tap(CheatsButton("Coins1000"));
    EXPECT_EQ(SaveManager::GetSaveData().Money, before + 1000);
    EXPECT_EQ(ui->GetPanel<IngamePanel>()->moneyText()->text(), std::to_string(before + 1000));
    Frames(61);
    EXPECT_NE(Prefs::GetString("Farm_SaveData", "").find(std::to_string(before + 1000)), std::string::npos);

    struct Case {
        const char* button;
        float scale;
    };
    for (const Case& c : {Case{"Speed2", 2.f}, Case{"Speed0_5", 0.5f}, Case{"Speed5", 5.f}}) {
        SCOPED_TRACE(c.button);
        Tap(CheatsButton(c.button));
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scale);
    }
    Tap(CheatsButton("CloseButton"));
    EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
    EXPECT_FLOAT_EQ(Time::timeScale(), 5.f) << "kept after the panel closes";
}

// Values no button should pass change nothing.
TEST_F(CheatsPanelTest, UnsoundValuesAreRefused) {
    const int money = SaveManager::GetSaveData().Money;
    cheats->AddCoins(0);
    cheats->AddCoins(-50);
    EXPECT_EQ(SaveManager::GetSaveData().Money, money);
    for (float bad : {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e6f}) {
        cheats->SwithcTimescale(bad);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << bad;
    }
}

} // namespace
} // namespace meadow
