// The review prompt in the real Farm scene, headless on the default 540 x 960 screen.
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ReviewPanel.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/Startup.h"
#include "game/ui/UIController.h"
#include "support/FarmScene.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;
using Panel = UIController::UIPanelType;

class ReviewPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        services = &Services::UseRecording();
    }
    void TearDown() override {
        runtime.reset();
        Input::Reset();
        Services::UseNull();
    }

    // A scene start with the prompt after `seconds` of play; the store is kept across starts.
    void StartFarm(int seconds) {
        std::string error;
        input = test::LoadFarmScene(runtime, error);
        ASSERT_NE(input, nullptr) << error;
        Startup* startup = FindObjectOfType<Startup>();
        ASSERT_NE(startup, nullptr);
        ASSERT_TRUE(test::SetField(*startup, "_timeBeforeShowingReviewPanel", seconds));
        runtime->Frame(FRAME); // the loading frame
        ui = FindObjectOfType<UIController>();
        ASSERT_NE(ui, nullptr);
        panel = ui->GetPanel<ReviewPanel>();
        ASSERT_NE(panel, nullptr);
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / FRAME + 0.5f); i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    static bool Rated() { return Prefs::HasKey(SettingsKeysContainer::IS_APP_RATED); }
    GameObject* Box(const char* child = "") {
        for (Transform* t : panel->transform()->children()) {
            if (t->gameObject()->name() == "Box") {
                if (*child == '\0') {
                    return t->gameObject();
                }
                for (Transform* c : t->children()) {
                    if (c->gameObject()->name() == child) {
                        return c->gameObject();
                    }
                }
            }
        }
        return nullptr;
    }
    GameObject* Blocker() {
        for (Transform* t : panel->transform()->children()) {
            if (t->gameObject()->name() == "TouchBlocker") {
                return t->gameObject();
            }
        }
        return nullptr;
    }
    void Tap(const char* buttonName) {
        GameObject* button = Box(buttonName);
        ASSERT_NE(button, nullptr);
        input->script.Tap(RectTransform::Of(button)->GetScreenRect().center());
    }
    std::vector<std::string> ReviewCalls() const {
        std::vector<std::string> calls;
        for (const ServiceCall& call : services->review.Calls()) {
            calls.push_back(call.method);
        }
        return calls;
    }

    std::unique_ptr<Runtime> runtime;
    RecordingServices* services = nullptr;
    ScriptedInputSystem* input = nullptr;
    UIController* ui = nullptr;
    ReviewPanel* panel = nullptr;
};

// After the play time the box slides in over the in-game panel and the flag is stored; the
// yes button starts the store's review at its press and slides the box out, no only closes.
TEST_F(ReviewPromptTest, ShownAfterThePlayTimeAndAnsweredByItsButtons) {
    struct Case {
        const char* button;
        std::vector<std::string> review;
    };
    for (const Case& c : {Case{"YesButton", {"RequestReviewFlow", "LaunchReviewFlow"}}, Case{"NoButton", {}}}) {
        SCOPED_TRACE(c.button);
        Prefs::DeleteAll();
        StartFarm(2);
        const float restY = RectTransform::Of(Box())->anchoredPosition().y;
        Seconds(1.9f);
        EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
        EXPECT_FALSE(Rated());
        for (int i = 0; i < 12 && ui->currentUIPanel() != Panel::Review; ++i) {
            runtime->Frame(FRAME);
        }
        ASSERT_EQ(ui->currentUIPanel(), Panel::Review);
        EXPECT_TRUE(Rated()) << "stored when shown, whatever the answer";
        EXPECT_TRUE(panel->Enabled());
        EXPECT_LT(Box()->transform()->localPosition().y, restY - 200.f) << "comes from below";
        EXPECT_TRUE(Blocker()->activeSelf()) << "touches are blocked while it slides";
        Seconds(ReviewPanel::SLIDE_DURATION + 0.05f);
        EXPECT_FALSE(Blocker()->activeSelf());
        EXPECT_NEAR(Box()->transform()->localPosition().y, restY, 0.01f) << "at rest where the file puts it";

        services->Clear();
        Tap(c.button);
        runtime->Frame(FRAME);
        EXPECT_EQ(ReviewCalls(), std::vector<std::string>{}) << "a press ends at the release";
        runtime->Frame(FRAME);
        EXPECT_EQ(ReviewCalls(), c.review);
        EXPECT_TRUE(Blocker()->activeSelf());
        Seconds(ReviewPanel::SLIDE_DURATION + 0.05f);
        EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
        EXPECT_FALSE(panel->Enabled());
        EXPECT_FALSE(Blocker()->activeSelf());
    }
}

// The prompt waits for the in-game panel: an open upgrade panel delays it until it closes. Once the
// flag is stored, later starts never count again; a start left before the count ends stores nothing.
TEST_F(ReviewPromptTest, WaitsForTheInGamePanelAndComesOncePerDevice) {
    StartFarm(1);
    Seconds(0.5f);
    runtime.reset();
    EXPECT_FALSE(Rated()) << "left before the count ended";

    StartFarm(1);
    ui->EnablePanel(Panel::Upgrades);
    Seconds(1.5f);
    EXPECT_EQ(ui->currentUIPanel(), Panel::Upgrades);
    EXPECT_FALSE(Rated());
    ui->EnablePanel(Panel::Ingame);
    runtime->Frame(FRAME);
    EXPECT_EQ(ui->currentUIPanel(), Panel::Review);
    EXPECT_TRUE(Rated());

    StartFarm(0);
    Seconds(2.f);
    EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame) << "asked once per device";
}

// A count of 0 shows the prompt at once; a review request the store refuses launches nothing and
// the game goes on.
TEST_F(ReviewPromptTest, AZeroCountShowsAtOnceAndAFailedRequestLeavesTheGameAlone) {
    services->review.requestOutcome = ReviewOutcome::Fail;
    StartFarm(0);
    runtime->Frame(FRAME);
    EXPECT_EQ(ui->currentUIPanel(), Panel::Review);
    Seconds(ReviewPanel::SLIDE_DURATION + 0.05f);
    services->Clear();
    Tap("YesButton");
    Seconds(ReviewPanel::SLIDE_DURATION + 0.1f);
    EXPECT_EQ(ReviewCalls(), std::vector<std::string>{"RequestReviewFlow"});
    EXPECT_EQ(ui->currentUIPanel(), Panel::Ingame);
}

} // namespace
} // namespace meadow
