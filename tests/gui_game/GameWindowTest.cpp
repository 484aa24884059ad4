#include "GameWindowFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/player/PlayerController.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

#include <SDL2/SDL.h>

namespace meadow::test {
namespace {

// Counts the losses of focus the game is told of.
class FocusProbe : public Behaviour {
public:
    int losses = 0;
    void OnApplicationFocus(bool hasFocus) override { losses += !hasFocus; }
};

class GameWindowTest : public GameWindowFixture {
protected:
    IngamePanel* Ingame() {
        auto* ui = FindObjectOfType<UIController>();
        return ui ? ui->GetPanel<IngamePanel>() : nullptr;
    }
    static Rect ScreenRectOf(Transform* t) { return RectTransform::Of(t->gameObject())->GetScreenRect(); }

    // Mouse events in window points, through SDL's queue like a real pointer's.
    static void PushMouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(x);
            e.motion.y = static_cast<int>(y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
        }
        SDL_PushEvent(&e);
    }

    // Picture pixels per window point (1 unless the screen is HiDPI).
    float PixelsPerPoint() {
        return app.window().width() > 0 ? static_cast<float>(app.window().drawableWidth()) / app.window().width() : 1.f;
    }
};

TEST_F(GameWindowTest, AfterASecondTheIslandThePlayerAndTheMoneyCounterAreDrawn) {
    Seconds(1.f);
    Picture shot = Shoot("meadow_gui_game_first_second");
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(shot.width, app.window().drawableWidth());
    EXPECT_EQ(shot.height, app.window().drawableHeight());
    EXPECT_GT(shot.ColourCount(), 40u) << "not blank";

    // The ground around the middle of the screen, beside the player standing on it.
    const int cx = shot.width / 2, cy = shot.height / 2;
    int green = 0, samples = 0;
    for (int dy = -160; dy <= 260; dy += 40) {
        for (int dx : {-200, -120, 120, 200}) {
            green += shot.At(cx + dx * shot.width / 540, cy + dy * shot.height / 960).Greenish();
            ++samples;
        }
    }
    EXPECT_GE(green, samples * 3 / 4) << green << " of " << samples << " samples are grass";

    // The player: no grass where its body is drawn.
    PlayerController* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    Vector3 body = Camera::main()->WorldToScreenPoint(player->transform()->position() + Vector3(0, 1.f, 0));
    EXPECT_FALSE(shot.At(static_cast<int>(body.x), static_cast<int>(body.y)).Greenish());

    // The money counter: a light plate with a gold coin and the amount in dark digits.
    IngamePanel* ingame = Ingame();
    ASSERT_NE(ingame, nullptr);
    EXPECT_EQ(ingame->moneyText()->text(), "50");
    const Rect plate = ScreenRectOf(ingame->moneyText()->transform()->parent());
    const Rect icon = ScreenRectOf(ingame->moneyIcon());
    Rgb coin = shot.At(static_cast<int>(icon.center().x), static_cast<int>(icon.center().y));
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 130);
    EXPECT_LT(coin.b, 110) << "gold";
    const Rect digits = ScreenRectOf(ingame->moneyText()->transform());
    int dark = 0, light = 0;
    for (int y = static_cast<int>(plate.y + 4); y < static_cast<int>(plate.max().y - 4); ++y) {
        for (int x = static_cast<int>(icon.max().x + 2); x < static_cast<int>(digits.max().x); ++x) {
            Rgb c = shot.At(x, y);
            dark += c.r + c.g + c.b < 300;
            light += c.r > 230 && c.g > 230 && c.b > 230;
        }
    }
    EXPECT_GT(light, dark) << "the plate is drawn";
    EXPECT_GT(dark, 150) << "the digits are drawn";
}

TEST_F(GameWindowTest, ADragOnTheJoystickWalksThePlayerInTheWindow) {
    Frames(3);
    PlayerController* player = FindObjectOfType<PlayerController>();
    auto* joystick = FindObjectOfType<FloatingJoystick>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(joystick, nullptr);
    auto* focus = player->gameObject()->AddComponent<FocusProbe>();
    const float k = 1.f / PixelsPerPoint();
    const float x = app.window().drawableWidth() * 0.5f * k;
    const float y = app.window().drawableHeight() * 0.78f * k;

    // Another window on the same X server (tests run side by side) can take the focus, which lets
    // go of every pointer as it should: such an attempt is repeated.
    Vector3 moved{0.f};
    float stick = 0.f;
    Picture held;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int losses = focus->losses;
        const Vector3 start = player->transform()->position();
        // Thumb down on the lower screen, pushed up (away from the camera) and held.
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(1);
        ASSERT_TRUE(joystick->IsDragging() || focus->losses != losses) << "the press reached the joystick";
        for (int i = 1; i <= 6; ++i) {
            PushMouse(SDL_MOUSEMOTION, x, y - 12.f * i);
            Frames(1);
        }
        stick = joystick->Vertical();
        Seconds(1.f);
        held = Shoot("meadow_gui_game_drag");
        PushMouse(SDL_MOUSEBUTTONUP, x, y - 72.f);
        Frames(30);
        moved = player->transform()->position() - start;
        if (focus->losses == losses) {
            break;
        }
    }
    EXPECT_GT(stick, 0.5f);
    Vector3 ahead = Camera::main()->transform()->forward();
    ahead = Normalized(Vector3(ahead.x, 0.f, ahead.z));
    EXPECT_GT(glm::dot(moved, ahead), 2.f) << "walked away from the camera";
    EXPECT_LT(std::fabs(glm::dot(moved, Normalized(glm::cross(Vec3::up, ahead)))), 0.5f) << "and straight";
    EXPECT_FALSE(joystick->IsDragging());

    // While held, the stick is drawn where the thumb went down: lighter than the grass around it.
    ASSERT_GT(held.width, 0);
    const int px = static_cast<int>(x / k), py = static_cast<int>(y / k);
    Rgb atStick = held.At(px, py);
    Rgb aside = held.At(px / 4, py);
    EXPECT_GT(atStick.r + atStick.g + atStick.b, aside.r + aside.g + aside.b + 60);
}

TEST_F(GameWindowTest, ClosingTheWindowSavesFirst) {
    Frames(3);
    SaveManager::AddMoney(7, false);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app.Frame(*runtime, FRAME)) << "the loop stops";
    EXPECT_FALSE(runtime->hasFocus()) << "a close is a loss of focus first";
    EXPECT_NE(
        Prefs::GetString(SaveManager::GetSceneIdentifier() + SettingsKeysContainer::SAVE_DATA, "").find("\"Money\":57"),
        std::string::npos)
        << Prefs::GetString(SaveManager::GetSceneIdentifier() + SettingsKeysContainer::SAVE_DATA, "");
}

} // namespace
} // namespace meadow::test
