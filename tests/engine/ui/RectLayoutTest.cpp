#include "engine/ui/RectLayout.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace meadow {
namespace {

constexpr Vector2 REF{1080.f, 1920.f};

struct ScaleCase {
    const char* name;
    CanvasScaleMode mode;
    Vector2 screen;
    float match;
    float expected;
};

TEST(RectLayoutTest, ScaleFactorFollowsTheChosenRule) {
    const ScaleCase cases[] = {
        {"default window", CanvasScaleMode::MatchWidthOrHeight, {540, 960}, 0.5f, 0.5f},
        {"reference screen", CanvasScaleMode::MatchWidthOrHeight, {1080, 1920}, 0.5f, 1.f},
        // Twice as wide, same height: the log blend lands half way, sqrt(2).
        {"wide, blended", CanvasScaleMode::MatchWidthOrHeight, {2160, 1920}, 0.5f, std::sqrt(2.f)},
        {"wide, match width", CanvasScaleMode::MatchWidthOrHeight, {2160, 1920}, 0.f, 2.f},
        {"wide, match height", CanvasScaleMode::MatchWidthOrHeight, {2160, 1920}, 1.f, 1.f},
        {"landscape, blended", CanvasScaleMode::MatchWidthOrHeight, {1920, 1080}, 0.5f, 1.f},
        {"expand keeps all visible", CanvasScaleMode::Expand, {2160, 1920}, 0.5f, 1.f},
        {"shrink fills", CanvasScaleMode::Shrink, {2160, 1920}, 0.5f, 2.f},
        {"constant", CanvasScaleMode::ConstantPixelSize, {2160, 1920}, 0.5f, 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(RectLayout::ScaleFactor(c.mode, c.screen, REF, c.match, 1.5f), c.expected, 1e-4f) << c.name;
    }
}

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    Vector2 expectedReference; // in the parent's space
    Rect expectedLocal;        // in the node's space
};

TEST(RectLayoutTest, AnchorsPivotAndSizeDeltaPlaceTheNode) {
    // Parent rectangle centred on its own pivot, 400 x 200.
    const Rect parent{-200.f, -100.f, 400.f, 200.f};
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        {"top-right corner, pivot on it", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {200, 100}, {-100, -50, 100, 50}},
        {"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {-200, -100}, {0, 0, 10, 20}},
        {"stretch with 10 margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -90, 380, 180}},
        {"stretch width, top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 100}, {-200, -40, 400, 40}},
        {"pivot off the anchors' middle", {0, 0}, {1, 0}, {0.25f, 0}, {0, 30}, {-100, -100}, {-100, 0, 400, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectLayout::AnchorReference(parent, c.anchorMin, c.anchorMax, c.pivot), c.expectedReference)
            << c.name;
        EXPECT_EQ(RectLayout::LocalRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta), c.expectedLocal)
            << c.name;
    }
}

TEST(RectLayoutTest, QuadContainsHandlesEdgesRotationAndCollapse) {
    const ScreenQuad box{Vector2{0, 10}, Vector2{0, 0}, Vector2{10, 0}, Vector2{10, 10}};
    EXPECT_TRUE(RectLayout::QuadContains(box, {5, 5}));
    EXPECT_TRUE(RectLayout::QuadContains(box, {10, 5})); // edge
    EXPECT_FALSE(RectLayout::QuadContains(box, {10.01f, 5}));

    // A square turned 45 degrees: its bounding box corners are outside it.
    const ScreenQuad diamond{Vector2{0, 5}, Vector2{5, 0}, Vector2{10, 5}, Vector2{5, 10}};
    EXPECT_TRUE(RectLayout::QuadContains(diamond, {5, 5}));
    EXPECT_FALSE(RectLayout::QuadContains(diamond, {1, 1}));
    EXPECT_FALSE(RectLayout::QuadContains(diamond, {9, 9}));

    // Same square in the other winding (a node mirrored by a negative scale).
    const ScreenQuad mirrored{box[3], box[2], box[1], box[0]};
    EXPECT_TRUE(RectLayout::QuadContains(mirrored, {5, 5}));

    // Scaled to zero width: nothing is inside, not even points on the line.
    const ScreenQuad flat{Vector2{5, 10}, Vector2{5, 0}, Vector2{5, 0}, Vector2{5, 10}};
    EXPECT_FALSE(RectLayout::QuadContains(flat, {5, 5}));
}

TEST(RectLayoutTest, WorldToScreenMapsThroughTheCamera) {
    const Vector2 screen{540, 960};
    // Camera at the origin looking down +Z (the engine's forward); glm's lookAt is right-handed, so mirror x.
    const Matrix4 view =
        glm::scale(Matrix4(1.f), Vector3(-1, 1, 1)) * glm::lookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    const Matrix4 proj = glm::perspective(glm::radians(60.f), screen.x / screen.y, 0.1f, 100.f);
    const Matrix4 vp = proj * view;

    bool inFront = false;
    const Vector2 centre = RectLayout::WorldToScreen(vp, {0, 0, 10}, screen, &inFront);
    EXPECT_TRUE(inFront);
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);

    const Vector2 upRight = RectLayout::WorldToScreen(vp, {1, 1, 10}, screen, &inFront);
    EXPECT_GT(upRight.x, 270.f); // +X is to the right
    EXPECT_LT(upRight.y, 480.f); // +Y is up, so smaller screen y

    RectLayout::WorldToScreen(vp, {0, 0, -10}, screen, &inFront);
    EXPECT_FALSE(inFront);
}

TEST(RectLayoutTest, RectIntersectAndContains) {
    const Rect a{0, 0, 10, 10};
    const Rect b{5, 5, 10, 10};
    EXPECT_EQ(a.Intersect(b), (Rect{5, 5, 5, 5}));
    const Rect apart = a.Intersect(Rect{20, 20, 5, 5});
    EXPECT_EQ(apart.width, 0.f);
    EXPECT_EQ(apart.height, 0.f);
    EXPECT_FALSE(apart.Contains({15, 15}));
}

} // namespace
} // namespace meadow
