/*
 * Checks how raw events fed through InputFeed turn into the state that Input reports. Tests play
 * the part of the window: they begin a frame, feed events and then query, and the next frame start
 * ends one-frame flags such as down and up. The later tests drive the same feed through
 * ScriptedInput, whose queued actions are applied once per frame. The state is shared and static,
 * so the fixture resets it before and after each test.
 */
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

struct KeyFlags {
    bool down, held, up;
};

// Reads the three flags together, so a test can check the whole state of a key in one expression.
// The result is a copy and has to be taken again after each event.
KeyFlags Flags(Key k) {
    return {Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k)};
}

// Runs one key through four frames: press, repeat, release, and a second release. Down and up each
// show for one frame, while held spans the frames between.
TEST_F(InputTest, KeyGoesDownHoldsAndGoesUpOverFrames) {
    InputFeed::BeginFrame();
    InputFeed::KeyEvent(Key::W, true);
    auto f = Flags(Key::W);
    EXPECT_TRUE(f.down && f.held && !f.up);

    InputFeed::BeginFrame();
    InputFeed::KeyEvent(Key::W, true); // key repeat from the OS is not a new press
    f = Flags(Key::W);
    EXPECT_TRUE(!f.down && f.held && !f.up);

    InputFeed::BeginFrame();
    InputFeed::KeyEvent(Key::W, false);
    f = Flags(Key::W);
    EXPECT_TRUE(!f.down && !f.held && f.up);

    InputFeed::BeginFrame();
    // A release for a key that is not held changes nothing, so up is not reported a second time.
    InputFeed::KeyEvent(Key::W, false);
    f = Flags(Key::W);
    EXPECT_TRUE(!f.down && !f.held && !f.up);
    EXPECT_FALSE(Input::GetKey(Key::A));
}

// Down and up are separate flags and do not cancel out. Code that looks once per frame would
// otherwise miss a press shorter than a frame.
TEST_F(InputTest, KeyPressedAndReleasedInOneFrameStillReportsTheDown) {
    InputFeed::BeginFrame();
    InputFeed::KeyEvent(Key::Space, true);
    InputFeed::KeyEvent(Key::Space, false);
    auto f = Flags(Key::Space);
    EXPECT_TRUE(f.down && !f.held && f.up);
}

// Going from key to name and back also catches two keys that share a name, since the lookup could
// return only one of them. An unknown name gives Key::None.
TEST_F(InputTest, KeyNamesRoundTrip) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        auto key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    // These compare characters; a plain equality check on C strings would compare addresses.
    EXPECT_STREQ(KeyName(Key::Alpha7), "Alpha7");
    EXPECT_STREQ(KeyName(Key::F12), "F12");
    EXPECT_STREQ(KeyName(Key::RightArrow), "RightArrow");
    EXPECT_EQ(KeyFromName("Nope"), Key::None);
}

// Follows one pointer through down, move, up and removal. The press position stays where the
// pointer went down, while position and delta follow the latest moves.
TEST_F(InputTest, PointerLifecycleAcrossFrames) {
    InputFeed::BeginFrame();
    InputFeed::PointerEvent(3, 10, 20, PointerPhase::Down);
    ASSERT_EQ(Input::PointerCount(), 1);
    const PointerState* p = Input::FindPointer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->pressed && p->held && !p->released);
    EXPECT_EQ(p->pressPosition, glm::vec2(10, 20));

    InputFeed::BeginFrame();
    InputFeed::PointerEvent(3, 15, 25, PointerPhase::Move);
    InputFeed::PointerEvent(3, 18, 30, PointerPhase::Move);
    // Looked up again after the frame start instead of reusing the old pointer, because the list
    // of pointers can change there.
    p = Input::FindPointer(3);
    EXPECT_TRUE(!p->pressed && p->held);
    EXPECT_EQ(p->position, glm::vec2(18, 30));
    // The delta covers the whole frame, not the last event: from (10, 20) at the end of the
    // previous frame to (18, 30) is (8, 10). The last move alone would give (3, 5).
    EXPECT_EQ(p->delta, glm::vec2(8, 10));
    EXPECT_EQ(p->pressPosition, glm::vec2(10, 20));

    InputFeed::BeginFrame();
    // No event has come in yet in this frame, so the delta is back to zero.
    EXPECT_EQ(Input::FindPointer(3)->delta, glm::vec2(0, 0));
    InputFeed::PointerEvent(3, 18, 30, PointerPhase::Up);
    EXPECT_TRUE(Input::GetPointerUp(3));
    EXPECT_FALSE(Input::GetPointerHeld(3));
    EXPECT_EQ(Input::PointerCount(), 1); // still listed in the frame it went up

    InputFeed::BeginFrame();
    EXPECT_EQ(Input::PointerCount(), 0);
    EXPECT_EQ(Input::FindPointer(3), nullptr);
}

TEST_F(InputTest, TapWithinOneFrameReportsPressAndRelease) {
    InputFeed::BeginFrame();
    InputFeed::PointerEvent(0, 5, 5, PointerPhase::Down);
    InputFeed::PointerEvent(0, 5, 5, PointerPhase::Up);
    EXPECT_TRUE(Input::GetPointerDown(0));
    EXPECT_TRUE(Input::GetPointerUp(0));
    EXPECT_FALSE(Input::GetPointerHeld(0));
    InputFeed::BeginFrame();
    EXPECT_EQ(Input::PointerCount(), 0);
}

// Pointers are listed in the order they went down, not by id: 7 stays ahead of 2. Once 7 has been
// released and a new frame begins, 2 moves up to index 0, so code that follows a finger must use
// the id and not the index.
TEST_F(InputTest, SeveralTouchesKeepTheirIdsAndOrder) {
    InputFeed::BeginFrame();
    InputFeed::PointerEvent(7, 1, 1, PointerPhase::Down);
    InputFeed::BeginFrame();
    InputFeed::PointerEvent(2, 2, 2, PointerPhase::Down);
    ASSERT_EQ(Input::PointerCount(), 2);
    EXPECT_EQ(Input::GetPointer(0).id, 7);
    EXPECT_EQ(Input::GetPointer(1).id, 2);
    EXPECT_FALSE(Input::GetPointer(0).pressed);
    EXPECT_TRUE(Input::GetPointer(1).pressed);

    InputFeed::BeginFrame();
    InputFeed::PointerEvent(7, 1, 1, PointerPhase::Up);
    InputFeed::BeginFrame();
    ASSERT_EQ(Input::PointerCount(), 1);
    EXPECT_EQ(Input::GetPointer(0).id, 2);
}

// A move or an up without an earlier down creates no pointer, but the mouse position still
// follows.
TEST_F(InputTest, HoverMovesOnlyTheMousePosition) {
    InputFeed::BeginFrame();
    InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, 40, 50, PointerPhase::Move);
    InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, 40, 50, PointerPhase::Up);
    EXPECT_EQ(Input::PointerCount(), 0);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(40, 50));
}

TEST_F(InputTest, ReleaseAllCancelsPointersAndReleasesKeys) {
    InputFeed::BeginFrame();
    InputFeed::KeyEvent(Key::A, true);
    InputFeed::PointerEvent(1, 5, 5, PointerPhase::Down);
    // The new frame clears the first press flags, so the release below acts on a key and a pointer
    // that were already held.
    InputFeed::BeginFrame();
    InputFeed::ReleaseAll();
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::A));
    const PointerState* p = Input::FindPointer(1);
    ASSERT_NE(p, nullptr);
    // A forced release sets cancelled beside released, which lets game code tell it from an
    // ordinary lift of the finger.
    EXPECT_TRUE(p->released && p->cancelled && !p->held);
}

TEST_F(InputTest, GamepadAxesClampAndZeroOnDisconnect) {
    EXPECT_FALSE(Input::GamepadConnected());
    // There was no connect event: the first axis value is enough to mark the pad as connected. The
    // value 2 is cut to 1, while -0.5 is in range and stays as it is.
    InputFeed::GamepadAxis(PadAxis::LeftX, 2.0f);
    InputFeed::GamepadAxis(PadAxis::LeftY, -0.5f);
    EXPECT_TRUE(Input::GamepadConnected());
    EXPECT_EQ(Input::GamepadLeftStick(), glm::vec2(1.0f, -0.5f));
    InputFeed::BeginFrame(); // axes are levels, not events: they survive frames
    EXPECT_EQ(Input::GamepadLeftStick(), glm::vec2(1.0f, -0.5f));
    InputFeed::GamepadConnected(false);
    EXPECT_EQ(Input::GamepadLeftStick(), glm::vec2(0.0f));
}

TEST_F(InputTest, ScreenSizeDefaultsToPortraitPhone) {
    EXPECT_EQ(Input::ScreenWidth(), 540);
    EXPECT_EQ(Input::ScreenHeight(), 960);
    Input::SetScreenSize(1080, 1920);
    EXPECT_EQ(Input::ScreenSize(), glm::vec2(1080, 1920));
    Input::SetScreenSize(0, -4); // a minimised window must not make a zero-sized screen
    EXPECT_EQ(Input::ScreenSize(), glm::vec2(1, 1));
}

class ScriptedInputTest : public InputTest {
protected:
    // One step is one frame: the frame start comes first so that it does not clear the flags the
    // script is about to set.
    void Step() {
        InputFeed::BeginFrame();
        script.Apply();
    }
    ScriptedInput script;
};

// Held for 3 frames means down in step 1, still held in steps 2 and 3, and up in step 4. After the
// up has been fed, the script is done.
TEST_F(ScriptedInputTest, HoldKeyKeepsItDownForTheGivenFrames) {
    script.HoldKey(Key::D, 3);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    Step();
    Step();
    EXPECT_TRUE(Input::GetKey(Key::D));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::D));
    EXPECT_TRUE(script.Done());
}

TEST_F(ScriptedInputTest, WaitSequencesAndActionsBetweenWaitsRunTogether) {
    // Actions queued without a wait between them share a frame, so W and A go down in step 1.
    // Wait(2) moves the cursor two frames on, which puts the release of W in step 3.
    script.PressKey(Key::W).PressKey(Key::A).Wait(2).ReleaseKey(Key::W);
    Step();
    EXPECT_TRUE(Input::GetKey(Key::W) && Input::GetKey(Key::A));
    Step();
    EXPECT_TRUE(Input::GetKey(Key::W));
    Step();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::A));

    // A cursor left in the past starts new actions at the next frame.
    script.PressKey(Key::Space);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
}

// Four frames of movement over (100, 200) give (25, 50) per frame. Step 1 presses at (100, 100),
// step 2 is at (125, 150), step 5 reaches (200, 300) still held, step 6 releases and step 7 no
// longer lists the pointer.
TEST_F(ScriptedInputTest, DragMovesThePointerLinearlyThenReleases) {
    script.Drag({100, 100}, {200, 300}, 4, 5);
    Step();
    ASSERT_TRUE(Input::GetPointerDown(5));
    EXPECT_EQ(Input::FindPointer(5)->position, glm::vec2(100, 100));
    Step();
    EXPECT_EQ(Input::FindPointer(5)->position, glm::vec2(125, 150));
    EXPECT_EQ(Input::FindPointer(5)->delta, glm::vec2(25, 50));
    Step();
    Step();
    Step();
    EXPECT_EQ(Input::FindPointer(5)->position, glm::vec2(200, 300));
    EXPECT_TRUE(Input::GetPointerHeld(5));
    Step();
    EXPECT_TRUE(Input::GetPointerUp(5));
    Step();
    EXPECT_EQ(Input::PointerCount(), 0);
}

TEST_F(ScriptedInputTest, TapThenStickAndClear) {
    script.Tap({1, 2}).SetStick({0.5f, 1.0f});
    Step();
    EXPECT_TRUE(Input::GetPointerDown(0));
    EXPECT_EQ(Input::GamepadLeftStick(), glm::vec2(0.5f, 1.0f));
    script.Wait(10).PressKey(Key::Q);
    // Clear drops actions that have not run yet; it does not undo what was already fed, so the
    // pointer stays down.
    script.Clear();
    Step();
    EXPECT_TRUE(Input::GetPointerHeld(0)); // the tap's up was dropped with the rest
    EXPECT_TRUE(script.Done());
    // Twelve steps go past the ten-frame wait, so the key press would have shown up by now if it
    // had survived the clear.
    for (int i = 0; i < 12; ++i) {
        Step();
    }
    EXPECT_FALSE(Input::GetKey(Key::Q));
}

} // namespace
} // namespace meadow
