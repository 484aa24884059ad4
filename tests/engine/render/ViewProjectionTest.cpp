/*
 * Checks the camera maths both ways on a portrait window: world points become pixels plus depth,
 * pixels become rays again, and spheres and flat box tops are tested against the view volume. Most
 * tests get their camera from one helper and so share its field of view and clip planes. The
 * box-top test builds its own, since its cases vary the far plane and use a narrower view.
 */
#include "engine/render/ViewProjection.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

// The size is also written out as plain numbers in the ray test (270, 480 and 540, 960), so those
// must change together with these two.
constexpr float W = 540.f;
constexpr float H = 960.f;

ViewProjection Looking(const Quaternion& rotation, const Vector3& position = Vector3(0.f)) {
    // The 60 degrees are the full vertical angle, which is why the expected values below use
    // tan(30 deg).
    return ViewProjection(position, rotation, 60.f, 0.3f, 500.f, W, H);
}

TEST(ViewProjection, PointStraightAheadLandsInTheMiddle) {
    ViewProjection vp = Looking(IdentityQuat());
    Vector3 s = vp.WorldToScreenPoint({0.f, 0.f, 10.f});
    EXPECT_NEAR(s.x, W / 2, 1e-3f);
    EXPECT_NEAR(s.y, H / 2, 1e-3f);
    // The third component is distance along the view direction in world units, not a 0..1
    // depth-buffer value.
    EXPECT_NEAR(s.z, 10.f, 1e-4f);
}

// Left-handed world: looking along +Z, +X is on the right and +Y at the top (screen y grows downward).
TEST(ViewProjection, HandednessOfTheScreen) {
    struct Case {
        const char* what;
        Vector3 rotation; // Euler degrees
        Vector3 ahead;
        Vector3 toRight;
        Vector3 toTop;
    };
    const Case cases[] = {
        {"looking +Z", {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
        {"yaw 90 looks +X, right is -Z", {0.f, 90.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {0.f, 1.f, 0.f}},
        {"yaw 180 looks -Z", {0.f, 180.f, 0.f}, {0.f, 0.f, -10.f}, {-1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
        {"pitch 90 looks down, top is +Z", {90.f, 0.f, 0.f}, {0.f, -10.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        ViewProjection vp = Looking(Euler(c.rotation));
        Vector3 center = vp.WorldToScreenPoint(c.ahead);
        Vector3 right = vp.WorldToScreenPoint(c.ahead + c.toRight);
        Vector3 top = vp.WorldToScreenPoint(c.ahead + c.toTop);
        EXPECT_NEAR(center.x, W / 2, 1e-2f) << c.what;
        EXPECT_NEAR(center.y, H / 2, 1e-2f) << c.what;
        // One unit at distance 10 covers 480 / 5.77, about 83 pixels, so a margin of 10 settles
        // the direction without fixing the scale.
        EXPECT_GT(right.x, center.x + 10.f) << c.what;
        EXPECT_NEAR(right.y, center.y, 1e-2f) << c.what;
        EXPECT_LT(top.y, center.y - 10.f) << c.what;
        EXPECT_NEAR(top.x, center.x, 1e-2f) << c.what;
    }
}

TEST(ViewProjection, FieldOfViewSpansTheScreenHeight) {
    ViewProjection vp = Looking(IdentityQuat());
    // At distance d the vertical half-extent is d * tan(30 deg).
    float half = 10.f * std::tan(glm::radians(30.f));
    Vector3 top = vp.WorldToScreenPoint({0.f, half, 10.f});
    EXPECT_NEAR(top.y, 0.f, 1e-2f);
    float halfWidth = half * W / H;
    EXPECT_NEAR(vp.WorldToScreenPoint({halfWidth, 0.f, 10.f}).x, W, 1e-2f);
}

TEST(ViewProjection, PointsBehindHaveNegativeDepth) {
    ViewProjection vp = Looking(IdentityQuat(), {0.f, 0.f, 5.f});
    EXPECT_LT(vp.WorldToScreenPoint({0.f, 0.f, 0.f}).z, 0.f);
    // Depth is 8 - 5 = 3 along the view axis; the straight-line distance would be about 4.24
    // because the point is also 3 up.
    EXPECT_NEAR(vp.WorldToScreenPoint({0.f, 3.f, 8.f}).z, 3.f, 1e-4f);
}

TEST(ViewProjection, RaysGoBackThroughTheScreenPoint) {
    ViewProjection vp = Looking(Euler(50.f, 30.f, 0.f), {3.f, 12.f, -8.f});
    const Vector2 points[] = {{270.f, 480.f}, {0.f, 0.f}, {540.f, 960.f}, {100.f, 700.f}};
    for (Vector2 p : points) {
        Ray ray = vp.ScreenPointToRay({p.x, p.y, 0.f});
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-4f);
        Vector3 back = vp.WorldToScreenPoint(ray.GetPoint(20.f));
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
        EXPECT_GT(back.z, 0.f);
    }
    Ray middle = vp.ScreenPointToRay({270.f, 480.f, 0.f});
    EXPECT_GT(glm::dot(middle.direction, vp.forward()), 0.9999f);
}

TEST(ViewProjection, FrustumKeepsWhatCanBeSeen) {
    ViewProjection vp = Looking(IdentityQuat());
    EXPECT_TRUE(vp.SphereVisible({0.f, 0.f, 10.f}, 0.5f));
    EXPECT_FALSE(vp.SphereVisible({0.f, 0.f, -10.f}, 0.5f)); // behind
    EXPECT_FALSE(vp.SphereVisible({0.f, 0.f, 600.f}, 0.5f)); // beyond the far plane
    EXPECT_FALSE(vp.SphereVisible({30.f, 0.f, 10.f}, 0.5f)); // far to the right
    // Centre just outside the right edge, but the sphere reaches in.
    float edge = 10.f * std::tan(glm::radians(30.f)) * W / H;
    // The edge is at about 3.25. The centre is 0.3 sideways from it, about 0.29 from the slanted
    // side plane, which is less than the radius of 0.5.
    EXPECT_TRUE(vp.SphereVisible({edge + 0.3f, 0.f, 10.f}, 0.5f));
}

// A flat top fills the view when it lies behind every pixel between the near and far planes.
TEST(ViewProjection, TopFillsTheViewOnlyWhenItLiesBehindEveryPixel) {
    struct Case {
        const char* what;
        Vector3 eye;
        float pitch; // degrees down
        float farPlane;
        Bounds top;
        bool fills;
    };
    const Bounds wide = Bounds::FromMinMax({-60.f, -1.f, -60.f}, {60.f, 0.f, 60.f});
    // With pitch 50 and a 50 degree view, the rays in the middle column run 25 to 75 degrees below
    // the horizon. From height 12 the upper one meets y = 0 at depth 25.7, near z = 15.7, so a top
    // ending at z = 10 or a far plane at 20 fails. At pitch 15 it points 10 degrees above the
    // horizon and never comes down. In the low case the near plane's centre is 0.3 * sin(80 deg),
    // about 0.295, below an eye only 0.1 high.
    const Case cases[] = {
        {"the game's camera over a wide ground", {0.f, 12.f, -10.f}, 50.f, 200.f, wide, true},
        {"a plane (no height) as wide", {0.f, 12.f, -10.f}, 50.f, 200.f,
         Bounds::FromMinMax({-60.f, 0.f, -60.f}, {60.f, 0.f, 60.f}), true},
        {"its far edge in view", {0.f, 12.f, -10.f}, 50.f, 200.f,
         Bounds::FromMinMax({-60.f, -1.f, -60.f}, {60.f, 0.f, 10.f}), false},
        {"its side edge in view", {0.f, 12.f, -10.f}, 50.f, 200.f,
         Bounds::FromMinMax({-2.f, -1.f, -60.f}, {60.f, 0.f, 60.f}), false},
        {"the horizon in view", {0.f, 12.f, -10.f}, 15.f, 200.f, wide, false},
        {"the far plane nearer than the top's far side", {0.f, 12.f, -10.f}, 50.f, 20.f, wide, false},
        {"the eye under the top", {0.f, -3.f, -10.f}, 50.f, 200.f, wide, false},
        {"the eye so low that the near plane dips under it", {0.f, 0.1f, -10.f}, 80.f, 200.f, wide, false},
        {"a top with no area", {0.f, 12.f, -10.f}, 50.f, 200.f,
         Bounds::FromMinMax({0.f, -1.f, -60.f}, {0.f, 0.f, 60.f}), false},
    };
    for (const Case& c : cases) {
        const ViewProjection vp(c.eye, Euler(c.pitch, 0.f, 0.f), 50.f, 0.3f, c.farPlane, W, H);
        EXPECT_EQ(vp.TopFillsView(c.top), c.fills) << c.what;
    }
    // The farthest point in view: straight down every point of the top lies as deep as the eye is
    // high; pitched, the top edge's rays reach farthest, at height / sin(pitch - half the view).
    float farthest = 0.f;
    ASSERT_TRUE(ViewProjection({0.f, 12.f, 0.f}, Euler(90.f, 0.f, 0.f), 50.f, 0.3f, 200.f, W, H)
                    .TopFillsView(wide, &farthest));
    EXPECT_NEAR(farthest, 12.f, 1e-3f);
    const ViewProjection pitched({0.f, 12.f, -10.f}, Euler(50.f, 0.f, 0.f), 50.f, 0.3f, 200.f, W, H);
    ASSERT_TRUE(pitched.TopFillsView(wide, &farthest));
    // One corner can stand for the whole top edge: without roll, all its hits on level ground
    // share one depth.
    const Ray topEdge = pitched.ScreenPointToRay({0.f, 0.f, 0.f});
    // Solves origin.y + t * direction.y = 0 for t, because the top of wide is at y = 0; this needs
    // a ray that points down.
    const Vector3 reached = topEdge.GetPoint((topEdge.origin.y) / -topEdge.direction.y);
    // The expected value is depth along the forward axis, here 12 / tan(25 deg) or about 25.7, not
    // the length of the ray.
    EXPECT_NEAR(farthest, glm::dot(reached - pitched.position(), pitched.forward()), 1e-2f);
}

} // namespace
} // namespace meadow
