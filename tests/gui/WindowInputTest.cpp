/*
 * Puts made-up SDL events into the queue and checks what the window turns them into: keys and
 * pointers in the static Input state, and focus or close callbacks noted in a list. A pushed event
 * does nothing until PollEvents runs, so each test pushes, polls and then looks. SetUp first
 * clears away the display's own events, since tests compare the whole callback list.
 */
#include "engine/input/Input.h"
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace meadow {
namespace {

// SDL events pushed into the real window's queue come out of PollEvents as input and callbacks.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        Input::Reset();
        ASSERT_TRUE(window.Open({}));
        window.onFocusChanged = [this](bool focus) { calls.push_back(focus ? "focus" : "blur"); };
        window.onCloseRequested = [this] { calls.push_back("close"); };
        // Drain what the display sent on opening (it may come a moment later), then start focused.
        window.PollEvents();
        SDL_Delay(50);
        window.PollEvents();
        // A pushed gain of focus gives every test the same start, whatever the display sent. The
        // list is cleared after the poll so this setup does not show up in it.
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        window.PollEvents();
        calls.clear();
    }
    void TearDown() override {
        window.Close();
        Input::Reset();
    }

    // SDL copies the event into its queue, so a local one is enough. SDL_PushEvent returns 1 when
    // the event is queued, 0 when it is filtered out and a negative value on error. The assertion
    // leaves only this helper, not the calling test.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // Only the keycode is set and the scancode stays zero. The method shares its name with the Key
    // type, yet Key::W still works in the tests because lookup before :: ignores functions.
    void Key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button data share storage in the SDL_Event union, so only the member that
        // matches the type is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // Touch positions are fractions of the window, not pixels: x = 0.25 on a drawable 800 wide
    // means 200.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }

    Window window;
    // Callbacks in the order they came, as "focus", "blur" and "close".
    std::vector<std::string> calls;
};

TEST_F(WindowInput, KeysReachInput) {
    Key(SDLK_w, true);
    Key(SDLK_F1, true);
    Key(SDLK_UP, true);
    window.PollEvents();
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKeyDown(Key::F1));
    EXPECT_TRUE(Input::GetKey(Key::UpArrow));
    Key(SDLK_w, false);
    window.PollEvents();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));
    // No event for this key came with the second poll, so a held key has to stay down until its
    // own release.
    EXPECT_TRUE(Input::GetKey(Key::UpArrow));
}

TEST_F(WindowInput, MouseIsAPointerInDrawablePixels) {
    Mouse(SDL_MOUSEMOTION, 100, 200);
    window.PollEvents();
    // Mouse events arrive in window points. With 800 drawable pixels over a width of 400 the
    // factor is 2, and (100, 200) becomes (200, 400). The width's ratio serves both axes.
    float sx = static_cast<float>(window.drawableWidth()) / window.width();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100.f * sx, 200.f * sx));
    EXPECT_EQ(Input::PointerCount(), 0); // hovering is no press

    Mouse(SDL_MOUSEBUTTONDOWN, 120, 220);
    window.PollEvents();
    EXPECT_TRUE(Input::GetPointerDown(Input::MOUSE_POINTER_ID));
    Mouse(SDL_MOUSEMOTION, 150, 260);
    window.PollEvents();
    const PointerState* p = Input::FindPointer(Input::MOUSE_POINTER_ID);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->position, glm::vec2(150.f * sx, 260.f * sx));
    Mouse(SDL_MOUSEBUTTONUP, 150, 260);
    window.PollEvents();
    EXPECT_TRUE(Input::GetPointerUp(Input::MOUSE_POINTER_ID));
}

// SDL's own finger ids can be any number; 501 and 777 become 0 and 1 in the order they touch down.
TEST_F(WindowInput, FingersGetTheLowestFreeIds) {
    Finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 777, 0.25f, 0.75f);
    window.PollEvents();
    ASSERT_EQ(Input::PointerCount(), 2);
    const PointerState* first = Input::FindPointer(0);
    const PointerState* second = Input::FindPointer(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->position, glm::vec2(0.5f * window.drawableWidth(), 0.5f * window.drawableHeight()));
    EXPECT_EQ(second->position, glm::vec2(0.25f * window.drawableWidth(), 0.75f * window.drawableHeight()));

    Finger(SDL_FINGERUP, 501, 0.5f, 0.5f);
    window.PollEvents();
    EXPECT_TRUE(Input::GetPointerUp(0));
    Finger(SDL_FINGERDOWN, 900, 0.1f, 0.1f); // takes the freed id 0, not 2
    window.PollEvents();
    EXPECT_TRUE(Input::GetPointerDown(0));
    // The finger that stayed down keeps its id when another one is lifted and replaced.
    EXPECT_TRUE(Input::GetPointerHeld(1));
    EXPECT_EQ(Input::FindPointer(2), nullptr);
}

TEST_F(WindowInput, FocusLossReleasesEverythingAndIsReportedOnce) {
    Key(SDLK_d, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    window.PollEvents();
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Minimizing comes when focus is already lost, so it must not add a second "blur".
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    window.PollEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"blur"}));
    EXPECT_FALSE(window.hasFocus());
    EXPECT_FALSE(Input::GetKey(Key::D));
    const PointerState* p = Input::FindPointer(Input::MOUSE_POINTER_ID);
    // Either outcome will do: the pointer is gone, or it is still listed but marked as cancelled.
    EXPECT_TRUE(p == nullptr || p->cancelled);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window.PollEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "focus"}));
}

// SDL follows the close of the last window with a quit event, so both are pushed here and must
// give one "close" between them.
TEST_F(WindowInput, ClosingIsALossOfFocusFirst) {
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window.PollEvents();
    EXPECT_TRUE(window.closeRequested());
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "close"}));
}

TEST_F(WindowInput, ClosingAnUnfocusedWindowStillReportsALossOfFocus) {
    // Whatever changed since the window lost focus must still be saved on the way out.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window.PollEvents();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window.PollEvents();
    EXPECT_TRUE(window.closeRequested());
    // The first "blur" is the loss of focus itself; the second comes from the quit, although the
    // window had no focus left to lose.
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "blur", "close"}));
}

} // namespace
} // namespace meadow
