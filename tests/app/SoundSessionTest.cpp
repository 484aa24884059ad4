/*
 * Runs whole game sessions to check when a sound device may be requested and whether the player's
 * sound setting lasts. The helpers build options for a scratch directory and find the sound button
 * in the running scene, so the tests can click it and read its label. Audio and Prefs are global
 * and outlive a session, which is why the tests reset or close them between runs.
 */
#include "app/GameSession.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundSetting.h"
#include "game/ui/IngamePanel.h"
#include "support/MeadowProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow::app {
namespace {

class SoundSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        // Undoes a mute left by a test, so the next one starts with sound on whatever order they
        // run in.
        Audio::SetMuted(false);
        Audio::UseSilent();
        Prefs::Close();
        Log::SetEcho(true);
    }

    Options HeadlessOptions(const test::ScratchDir& dir) {
        Options options;
        options.headless = true;
        options.noTelemetry = true;
        options.dataDir = dir.path().string();
        return options;
    }

    // Looks only at the panel's direct children, and the first one with the name decides. Gives
    // null without a panel, a child of that name or a Button on it.
    static Button* SoundButton() {
        IngamePanel* panel = FindObjectOfType<IngamePanel>();
        if (!panel) {
            return nullptr;
        }
        for (Transform* child : panel->transform()->children()) {
            if (child->gameObject()->name() == "SoundButton") {
                return child->gameObject()->GetComponent<Button>();
            }
        }
        return nullptr;
    }

    // A missing button or label gives an empty text, so a comparison fails with a readable message
    // instead of following a null pointer.
    static std::string SoundLabel() {
        Button* button = SoundButton();
        Text* label = button ? button->gameObject()->GetComponentInChildren<Text>() : nullptr;
        return label ? label->text() : "";
    }
};

// Headless, or told to be quiet, the game never asks SDL for sound: no audio subsystem, no device.
TEST_F(SoundSessionTest, AHeadlessOrMutedRunOpensNoSoundDevice) {
    struct Case {
        bool headless;
        bool mute;
    };
    for (const Case c : std::vector<Case>{{true, false}, {false, true}, {true, true}}) {
        test::ScratchDir dir{"meadow-silent"};
        Options options = HeadlessOptions(dir);
        // Overrides the helper's headless setting: in the second row it is off, so mute alone has
        // to keep the device closed.
        options.headless = c.headless;
        options.mute = c.mute;
        // The counter runs on across sessions, so it is compared with its value before this one
        // and not with zero.
        const int requests = Audio::deviceRequests();
        {
            GameSession session(options);
            std::string error;
            ASSERT_TRUE(session.Start(error)) << error;
            // 120 frames of 1/60 s make two seconds of play, so sounds requested after the start
            // are covered too.
            for (int i = 0; i < 120; ++i) {
                session.Frame(1.f / 60.f);
            }
            EXPECT_FALSE(Audio::deviceOpen());
            session.Shutdown();
        }
        EXPECT_EQ(Audio::deviceRequests(), requests) << "headless " << c.headless << " mute " << c.mute;
        // SDL returns the mask of those requested subsystems that are initialised; zero means
        // audio is not up.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        Prefs::Close();
    }
}

// The player's choice is written to the store at the click and comes back with the next session.
TEST_F(SoundSessionTest, TheSoundSettingSurvivesARestart) {
    // Shared by both sessions below, because the setting travels between them in this directory.
    test::ScratchDir dir{"meadow-sound-setting"};
    {
        GameSession session(HeadlessOptions(dir));
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;
        EXPECT_FALSE(Audio::muted());
        EXPECT_EQ(SoundLabel(), "Sound on");
        Button* button = SoundButton();
        ASSERT_NE(button, nullptr);
        PointerEventData click;
        // Calls the handler directly, so no pointer position or hit test is involved.
        button->OnPointerClick(click);
        EXPECT_TRUE(Audio::muted());
        EXPECT_EQ(SoundLabel(), "Sound off");
        session.Frame(1.f / 60.f);
        session.Shutdown();
    }
    Prefs::Close();
    // The next process starts unmuted: only the store can bring the choice back.
    Audio::SetMuted(false);
    {
        GameSession session(HeadlessOptions(dir));
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;
        // The stored value is the reverse of the muted flag: 0 is sound off, 1 is sound on. The
        // fallback of -1 matches neither, so a missing key fails the check.
        EXPECT_EQ(Prefs::GetInt(SoundSetting::KEY, -1), 0);
        EXPECT_TRUE(Audio::muted());
        EXPECT_EQ(SoundLabel(), "Sound off");
        PointerEventData click;
        SoundButton()->OnPointerClick(click);
        EXPECT_FALSE(Audio::muted());
        // Read before Shutdown and with no frame in between, so the click itself must have stored
        // the value.
        EXPECT_EQ(Prefs::GetInt(SoundSetting::KEY, -1), 1);
        session.Shutdown();
    }
}

} // namespace
} // namespace meadow::app
