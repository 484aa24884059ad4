#include "UiFixture.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace meadow {
namespace {

class RectTransformTest : public UiFixture {};

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchoredNodesKeepTheirPlaceWhenTheScreenChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    // 20 units in from the top-right corner, pivot on that corner.
    GameObject* corner = MakeNode(canvas, "Corner");
    auto* rt = RectTransform::Of(corner);
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-20, -20});
    // Full width strip along the bottom with 10-unit margins, 80 units high.
    GameObject* strip = MakeNode(canvas, "Strip");
    auto* srt = RectTransform::Of(strip);
    srt->SetAnchors({0, 0}, {1, 0});
    srt->SetPivot({0.5f, 0});
    srt->SetSizeDelta({-20, 80});
    srt->SetAnchoredPosition({0, 10});

    // Scale 0.5 on the default screen; screen rects are y down.
    ExpectRect(rt->GetScreenRect(), {540 - 10 - 100, 10, 100, 50}, "corner, 540x960");
    ExpectRect(srt->GetScreenRect(), {5, 960 - 5 - 40, 530, 40}, "strip, 540x960");

    Input::SetScreenSize(1080, 1920);
    ExpectRect(rt->GetScreenRect(), {1080 - 20 - 200, 20, 200, 100}, "corner, 1080x1920");
    ExpectRect(srt->GetScreenRect(), {10, 1920 - 10 - 80, 1060, 80}, "strip, 1080x1920");

    // Twice as wide: scale sqrt(2); the corner stays 20 units from the corner, the strip spans the new width.
    Input::SetScreenSize(2160, 1920);
    const float s = std::sqrt(2.f);
    ExpectRect(rt->GetScreenRect(), {2160 - 20 * s - 200 * s, 20 * s, 200 * s, 100 * s}, "corner, wide");
    EXPECT_NEAR(srt->GetScreenRect().width, 2160 - 20 * s, 1e-2f);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-20, -20));
}

TEST_F(RectTransformTest, NestedPivotsAndScaleComposeFromTheParent) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeNode(canvas, "Panel", {100, 0}, {400, 400});
    GameObject* child = MakeNode(panel, "Child", {0, 0}, {100, 100});
    auto* crt = RectTransform::Of(child);
    crt->SetAnchors({0, 0}, {0, 0}); // panel's bottom-left corner
    crt->SetPivot({0, 0});

    // Panel centre is 100 units right of the screen centre: (270 + 50, 480); 200 px square.
    ExpectRect(RectTransform::Of(panel)->GetScreenRect(), {220, 380, 200, 200}, "panel");
    ExpectRect(crt->GetScreenRect(), {220, 530, 50, 50}, "child at panel's bottom-left");

    // Scaling the panel's Transform grows it about its pivot and carries the child along.
    panel->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(RectTransform::Of(panel)->GetScreenRect(), {120, 280, 400, 400}, "panel scaled");
    ExpectRect(crt->GetScreenRect(), {120, 580, 100, 100}, "child of scaled panel");

    // Rotating it a quarter turn about z keeps the child's quad order but moves it to another corner.
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    const ScreenQuad q = crt->GetScreenQuad();
    const Rect bounds = RectLayout::Bounds(q);
    ExpectRect(bounds, {370, 530, 50, 50}, "child of rotated panel");
    EXPECT_TRUE(crt->ContainsScreenPoint(bounds.center()));
}

TEST_F(RectTransformTest, TransformMovesAndAnchoredPositionAreOneAndTheSame) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* icon = MakeNode(canvas, "Icon", {0, 0}, {50, 50});
    auto* rt = RectTransform::Of(icon);
    rt->SetAnchors({0, 0}, {0, 0});

    // World positions of screen-space nodes are screen pixels, y up.
    EXPECT_EQ(icon->transform()->position(), Vector3(0, 0, 0));
    rt->SetAnchoredPosition({200, 400});
    EXPECT_EQ(icon->transform()->position(), Vector3(100, 200, 0));
    EXPECT_EQ(rt->GetScreenPosition(), Vector2(100, 760));

    // A tween or a flying coin moves the Transform; the layout follows.
    icon->transform()->SetPosition({270, 480, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(540, 960));
    EXPECT_EQ(rt->GetScreenRect().center(), Vector2(270, 480));

    // And it keeps following the anchors after that.
    Input::SetScreenSize(1080, 1920);
    EXPECT_EQ(rt->GetScreenRect().center(), Vector2(540, 960));
}

TEST_F(RectTransformTest, ReparentingKeepsTheScreenPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeNode(canvas, "Panel", {-200, 300}, {300, 300});
    GameObject* coin = MakeNode(canvas, "Coin", {100, -100}, {40, 40});
    const Vector2 before = RectTransform::Of(coin)->GetScreenPosition();
    coin->transform()->SetParent(panel->transform(), true);
    EXPECT_EQ(RectTransform::Of(coin)->GetScreenPosition(), before);
    EXPECT_EQ(RectTransform::Of(coin)->anchoredPosition(), Vector2(300, -400));
}

TEST_F(RectTransformTest, ScreenPointsMapIntoTheNodesOwnSpace) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* node = MakeNode(canvas, "Node", {0, 0}, {200, 100});
    Vector2 local;
    ASSERT_TRUE(RectTransform::Of(node)->ScreenPointToLocal({320, 455}, local)); // top-right corner
    EXPECT_NEAR(local.x, 100.f, 1e-3f);
    EXPECT_NEAR(local.y, 50.f, 1e-3f);

    node->transform()->SetLocalScale({0, 1, 1}); // collapsed: nothing maps onto it
    EXPECT_FALSE(RectTransform::Of(node)->ScreenPointToLocal({270, 480}, local));
}

TEST_F(RectTransformTest, WorldCanvasSitsAtItsTransformAndProjectsThroughACamera) {
    GameObject* label = scene->CreateGameObject("CostLabel");
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    label->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    label->transform()->SetPosition({3, 2, 10});
    label->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    GameObject* text = MakeNode(label, "Text", {0, 0}, {100, 50});

    // The canvas does not drive a world-space Transform.
    EXPECT_EQ(label->transform()->position(), Vector3(3, 2, 10));
    auto corners = RectTransform::Of(text)->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 2.5f, 1e-5f);
    EXPECT_NEAR(corners[0].y, 1.75f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 3.5f, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.25f, 1e-5f);

    // An orthographic camera showing x in -5..5 and y in -10..10 onto 540 x 960.
    const Matrix4 vp = glm::ortho(-5.f, 5.f, -10.f, 10.f, -100.f, 100.f);
    const Vector2 centre = Canvas::WorldToScreen(vp, label->transform()->position());
    EXPECT_NEAR(centre.x, 270.f + 3.f * 54.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f - 2.f * 48.f, 1e-3f);
}

} // namespace
} // namespace meadow
