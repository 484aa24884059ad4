#pragma once

#include "engine/input/Input.h"

#include <functional>
#include <vector>

namespace meadow {

// A timeline of input events for tests and the autoplay bot. Each frame, after InputFeed::BeginFrame(), call
// Apply(): it feeds the events due in that frame. Actions are placed at the cursor, which starts at the next
// frame to be applied and moves only through Wait(); so actions written between two Waits happen together.
//
//   script.Tap({270, 480});                        // down in frame 0, up in frame 1
//   script.Wait(5).Drag({100, 800}, {160, 740}, 10); // from frame 5: down, 10 frames of moves, then up
class ScriptedInput {
public:
    ScriptedInput& Wait(int frames);

    ScriptedInput& PressKey(Key key);   // goes down at the cursor and stays down
    ScriptedInput& ReleaseKey(Key key); // goes up at the cursor
    // Down at the cursor, held for `frames` frames (at least one), up after.
    ScriptedInput& HoldKey(Key key, int frames);
    ScriptedInput& TapKey(Key key) { return HoldKey(key, 1); }

    ScriptedInput& PointerDown(glm::vec2 position, int id = 0);
    ScriptedInput& PointerMove(glm::vec2 position, int id = 0);
    ScriptedInput& PointerUp(glm::vec2 position, int id = 0);
    // Down at the cursor, up in the next frame at the same place.
    ScriptedInput& Tap(glm::vec2 position, int id = 0);
    // Down at `from` at the cursor; then one move per frame for `frames` frames reaching `to`; then, unless
    // `release` is false, up at `to` in the following frame.
    ScriptedInput& Drag(glm::vec2 from, glm::vec2 to, int frames, int id = 0, bool release = true);

    // Game pad stick from the cursor on (stays until set again); also marks the pad connected.
    ScriptedInput& SetStick(glm::vec2 stick);

    // Feeds the events due this frame, in the order they were written, and moves to the next frame.
    void Apply();
    // No events are left to feed.
    bool Done() const;
    // Frames applied so far.
    int Frame() const { return _frame; }
    // Drops every event not yet fed; the cursor returns to the next frame.
    void Clear();

private:
    struct Scheduled {
        int frame;
        std::function<void()> feed;
    };

    int Start() const;
    void At(int frame, std::function<void()> feed);

    std::vector<Scheduled> _events; // kept sorted by frame, stable for equal frames
    int _frame = 0;
    int _cursor = 0;
};

} // namespace meadow
