#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace meadow {
class PlayerController;
class Runtime;
class ScriptedInput;
} // namespace meadow

namespace meadow::app {

// The headless player's thumb. It plays only through the floating joystick and taps on the
// screen, never by touching the body: each skill is called once per frame, before the frame runs,
// and feeds the stick that the joystick reads in that frame.
class Bot {
public:
    // Feeds the runtime's scripted input (added when the runtime has none).
    explicit Bot(Runtime& runtime);

    // Pushes the stick towards the target, turned by the camera's heading as a thumb would; true
    // once the player stands within arriveRadius of it on the ground plane, with the stick let go.
    bool WalkTo(Vector3 target, float arriveRadius);
    // Lets go of the stick.
    void Release();
    // A tap of a second finger at a screen point (pixels, y down): down this frame, up the next.
    void Tap(Vector2 screen);

    // The stick last fed, x right and y up, -1..1.
    Vector2 stick() const { return _stick; }
    // The player of the active scene, or null.
    PlayerController* player();

    // The stick that walks along a world direction seen from a camera heading (yaw, degrees).
    static Vector2 StickFor(const Vector3& worldDirection, float cameraYaw);

private:
    // Apart from the joystick's pointer.
    static constexpr int TAP_POINTER = 7;

    void Feed(Vector2 stick);

    ScriptedInput* _input;
    Ref<PlayerController> _player;
    Vector2 _stick{0.f};
};

} // namespace meadow::app
