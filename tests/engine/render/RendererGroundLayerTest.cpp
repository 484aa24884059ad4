/*
 * Checks, box by box, which ones Renderer::GroundLayer takes for ground seen from a fixed eye at
 * height 12: broad, flat ones below it pass, while small, narrow, tall or higher ones fail.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

TEST(RendererGroundLayer, FlatBroadLayersUnderTheEyeAreGround) {
    const Vector3 eye(0.f, 12.f, -10.f);
    struct Case {
        const char* what;
        Vector3 center;
        Vector3 size;
        bool ground;
    };
    const Case cases[] = {
        {"an island's grass slab", {0.f, -0.5f, 0.f}, {50.f, 1.f, 50.f}, true},
        {"the sea plane", {0.f, -0.42f, 0.f}, {400.f, 0.f, 400.f}, true},
        {"a field's soil", {0.f, 0.01f, 0.f}, {12.7f, 0.04f, 6.7f}, true},
        {"a stall's sand", {0.f, 0.02f, 0.f}, {5.f, 0.04f, 5.2f}, true},
        {"a pad smaller than a stall", {0.f, 0.03f, 0.f}, {1.8f, 0.02f, 1.6f}, false},
        {"a long narrow plank", {0.f, 0.f, 0.f}, {3.9f, 0.02f, 40.f}, false},
        {"a wall", {0.f, 1.5f, 0.f}, {20.f, 3.f, 20.f}, false},
        {"a slab above the eye", {0.f, 20.f, 0.f}, {30.f, 1.f, 30.f}, false},
    };
    for (const Case& c : cases) {
        // The table holds full sizes but Bounds takes half extents, so the 50 wide slab goes in as
        // 25.
        EXPECT_EQ(Renderer::GroundLayer(Bounds{c.center, c.size * 0.5f}, eye), c.ground) << c.what;
    }
}

} // namespace
} // namespace meadow
