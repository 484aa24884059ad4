#pragma once

#include "engine/math/Math.h"

namespace meadow {

// The look of the world: one sun, a sky/ground ambient and distance fog toward the sky colour.
// Defaults give the bright, soft palette of a casual phone game.
struct SceneLighting {
    Vector3 sunDirection{0.45f, -0.8f, 0.4f}; // the way the light travels: from behind the view, upper left
    Color sunColor{0.52f, 0.49f, 0.44f, 1.f};
    Color skyAmbient{0.62f, 0.66f, 0.72f, 1.f};
    Color groundAmbient{0.40f, 0.38f, 0.33f, 1.f};
    Color skyColor{0.56f, 0.80f, 0.96f, 1.f}; // clear colour and fog colour
    float fogStart = 45.f;
    float fogEnd = 140.f;
    Color shadowColor{0.08f, 0.16f, 0.06f, 1.f};
    float shadowLift = 0.02f; // blob shadows float this far over the ground to avoid flicker
};

} // namespace meadow
