#pragma once

#include "engine/input/Key.h"

#include <glm/vec2.hpp>

namespace meadow {

// Axes of a game pad. The stick's y is positive upward (away from the player), whatever the device reports.
enum class PadAxis : uint8_t { LeftX = 0, LeftY = 1, Count };

// What happened to a pointer (mouse button or finger), as fed by the window loop or a script.
enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

// One pointer as seen this frame. Positions are screen pixels, origin at the top-left corner, y down.
struct PointerState {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f}; // where it went down
    glm::vec2 delta{0.0f};         // movement since the previous frame
    bool pressed = false;          // went down this frame
    bool held = false;             // is down now (true in the frame it went down too)
    bool released = false;         // went up or was cancelled this frame; listed until the next frame begins
    bool cancelled = false;        // the release was a cancel (focus lost): no click should follow
};

// Read side of input: what the keys, pointers and game pad did this frame. State is written through InputFeed
// once per frame, before any script runs, so every reader in a frame sees the same values.
class Input {
public:
    // The mouse's left button is a pointer like a finger, with this id; fingers use ids from 0 up.
    static constexpr int MOUSE_POINTER_ID = -1;
    static constexpr int DEFAULT_SCREEN_WIDTH = 540;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 960;

    static bool GetKey(Key key);     // held
    static bool GetKeyDown(Key key); // went down this frame
    static bool GetKeyUp(Key key);   // went up this frame
    static bool AnyKey();

    // Pointers that are down, or went up this frame, in the order they went down.
    static int PointerCount();
    static const PointerState& GetPointer(int index);
    static const PointerState* FindPointer(int id); // null when that pointer is not listed
    static bool GetPointerDown(int id);
    static bool GetPointerHeld(int id);
    static bool GetPointerUp(int id);
    // Last known mouse position, also while no button is down.
    static glm::vec2 MousePosition();

    static bool GamepadConnected();
    static float GetGamepadAxis(PadAxis axis);
    static glm::vec2 GamepadLeftStick();

    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    static glm::vec2 ScreenSize();

    // Everything back to its start: nothing held, no pointers, no game pad, default screen size.
    static void Reset();
};

} // namespace meadow
