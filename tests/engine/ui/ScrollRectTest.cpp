#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace meadow {
namespace {

// A 400 x 400 unit viewport (200 pixels, y 380..580 on screen) over a 1200 unit tall list pinned to its top.
// One screen pixel is two units.
class ScrollRectTest : public UiFixture {
protected:
    ScrollRectTest() {
        GameObject* canvas = MakeCanvas("Canvas");
        GameObject* view = MakeNode(canvas, "Scroll", {0, 0}, {400, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        GameObject* list = MakeNode(view, "Content");
        content = RectTransform::Of(list);
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1200});
        content->SetAnchoredPosition({0, 0});
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
    }

    float Y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithThePointer) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.f); // at the top
    script().Drag({270, 560}, {290, 460}, 10, 0, false);  // up 100 px, sideways 20 px
    Frames(11);
    EXPECT_TRUE(scroll->dragging());
    // The content follows from where the drag began (10 px up, past the threshold), so it does not jump then.
    EXPECT_NEAR(Y(), 180.f, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().x, 0.f); // horizontal scrolling is off
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.f - 180.f / 800.f, 1e-4f);
}

TEST_F(ScrollRectTest, PulledPastTheEdgeItStretchesLessAndSpringsBack) {
    script().Drag({270, 400}, {270, 500}, 10, 0, false); // down 100 px at the top: 200 units past the edge
    Frames(11);
    const float pulled = Y();
    EXPECT_LT(pulled, -20.f);
    EXPECT_GT(pulled, -200.f * 0.5f);            // rubber band: well under the pointer's pull
    EXPECT_GT(scroll->CurrentOverflow().y, 0.f); // it would have to move up to be back inside

    script().PointerUp({270, 500});
    Frames(1);
    EXPECT_FALSE(scroll->dragging());
    Frames(6); // 0.1 s: most of the way back
    EXPECT_GT(Y(), pulled * 0.5f);
    Frames(60);
    EXPECT_NEAR(Y(), 0.f, 0.01f);
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));

    // The same pull with clamping does not pass the edge at all.
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    script().Drag({270, 400}, {270, 500}, 10);
    Frames(12);
    EXPECT_NEAR(Y(), 0.f, 1e-3f);
}

TEST_F(ScrollRectTest, AFlickCoastsAndSlowsDown) {
    script().Drag({270, 570}, {270, 420}, 5); // 30 px a frame upward, then let go
    Frames(7);
    const float released = Y();
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 1000.f); // units per second
    Frames(10);
    const float later = Y();
    EXPECT_GT(later, released);
    EXPECT_LT(scroll->velocity().y, speed * 0.8f);
    // Decelerates to rest or hits the bottom edge and springs back inside; never stays past it.
    Frames(600);
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));
    EXPECT_LE(Y(), 800.01f);
    EXPECT_EQ(scroll->CurrentOverflow(), Vector2(0.f));

    // Touching it again stops the coasting at once.
    scroll->SetNormalizedPosition({0, 1});
    scroll->SetVelocity({0, 2000});
    script().PointerDown({270, 480});
    Frames(1);
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));
}

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContent) {
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(Y(), 800.f, 1e-3f);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(Y(), 400.f, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
}

} // namespace
} // namespace meadow
