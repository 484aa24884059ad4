#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

#include <functional>

namespace meadow {

// Write side of input. Once per frame: BeginFrame(), then the frame's events in the order they happened.
// The window loop feeds SDL events; tests and the bot feed a ScriptedInput.
class InputFeed {
public:
    // Ends the previous frame: clears the went-down/went-up flags and drops pointers released last frame.
    static void BeginFrame();
    // Repeated downs of a held key are ignored, as is an up of a key that is not held.
    static void KeyEvent(Key key, bool down);
    // Screen pixels, y down. A Move or Up for a pointer that is not down only updates MousePosition (hover).
    // A Down and Up in the same frame report both pressed and released.
    static void PointerEvent(int id, float x, float y, PointerPhase phase);
    // LeftY positive upward; values are clamped to -1..1. An axis event also marks the pad connected.
    static void GamepadAxis(PadAxis axis, float value);
    // Disconnecting zeroes the axes.
    static void GamepadConnected(bool connected);
    // Releases every key and cancels every pointer, so nothing stays stuck down after the window loses focus.
    static void ReleaseAll();

    // The same calls as data. Every call above goes through it.
    static void Feed(const InputEvent& event);

    // While a replay holds the feed, every call above is ignored (the window's own events do not mix
    // into a replayed run); only Replay reaches the state.
    static void Hold(bool held);
    static bool held();
    static void Replay(const InputEvent& event);

    // Told of every event that reached the state, after it did (a recording). One at a time; an empty
    // function stops it.
    static void SetObserver(std::function<void(const InputEvent&)> observer);
};

} // namespace meadow
