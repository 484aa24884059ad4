/*
 * Checks the rule that tells a landscape screen from a portrait one, then a node that changes its
 * placement with the screen. The fixture's MakeNode records the node's portrait values in the
 * member portrait, and tests change the screen size, run a frame and compare the node with that
 * record. A size change is picked up by the next frame, so a check without Frames would see the
 * old placement.
 */
#include "UiFixture.h"

#include "engine/ui/LandscapeLayout.h"

#include <vector>

namespace meadow {
namespace {

TEST(LandscapeLayoutRule, TheScreenIsLandscapeFromTheAspectOn) {
    struct Case {
        Vector2 screen;
        float minAspect;
        bool landscape;
    };
    // Width over height has to reach minAspect, and equality counts: 1024 / 768 is exactly 4/3,
    // while 1000 / 768 is 1.302 and falls short. A height of zero is not landscape, whatever the
    // width.
    const std::vector<Case> cases = {
        {{540.f, 960.f}, 4.f / 3.f, false},  {{960.f, 540.f}, 4.f / 3.f, true},   {{1024.f, 768.f}, 4.f / 3.f, true},
        {{1000.f, 768.f}, 4.f / 3.f, false}, {{800.f, 800.f}, 1.f, true},         {{800.f, 801.f}, 1.f, false},
        {{960.f, 0.f}, 4.f / 3.f, false},    {{2400.f, 1080.f}, 4.f / 3.f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LandscapeLayout::IsLandscape(c.screen, c.minAspect), c.landscape)
            << c.screen.x << " x " << c.screen.y << " from " << c.minAspect;
    }
}

class LandscapeLayoutTest : public UiFixture {
protected:
    struct Seen {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        // The comparison is exact, with no tolerance, so a placement that comes back with a
        // rounding error fails.
        bool operator==(const Seen&) const = default;
    };
    static Seen Read(const RectTransform* rt) {
        return {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(), rt->sizeDelta()};
    }

    // A node centred at the top of the canvas, moved to the top-left corner on landscape screens.
    LandscapeLayout* MakeNode(GameObject* canvas) {
        // The call is qualified because this class's own MakeNode hides the one in UiFixture.
        GameObject* go = UiFixture::MakeNode(canvas, "Counter", {0.f, -56.f}, {420.f, 124.f});
        auto* rt = RectTransform::Of(go);
        rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        rt->SetPivot({0.5f, 1.f});
        rt->SetAnchoredPosition({0.f, -56.f});
        // Read before the component is added, so the record holds the node's own values even when
        // the screen is already landscape.
        portrait = Read(rt);
        auto* layout = go->AddComponent<LandscapeLayout>();
        // The order is anchor minimum, anchor maximum, pivot, position and size, the same as in
        // Seen.
        layout->SetLandscapePlacement({{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {340.f, -40.f}, {420.f, 124.f}});
        return layout;
    }

    Seen portrait;
};

TEST_F(LandscapeLayoutTest, TurningTheScreenSwapsThePlacementAndTurningBackRestoresItExactly) {
    GameObject* canvas = MakeCanvas("Hud");
    LandscapeLayout* layout = MakeNode(canvas);
    auto* rt = RectTransform::Of(layout->gameObject());
    Frames(1);
    EXPECT_FALSE(layout->landscape());
    EXPECT_EQ(Read(rt), portrait) << "a portrait screen leaves the node as it was made";

    // The second round catches a component that overwrites its saved portrait values during the
    // first.
    for (int turn = 0; turn < 2; ++turn) {
        Input::SetScreenSize(960, 540);
        Frames(1);
        EXPECT_TRUE(layout->landscape());
        EXPECT_EQ(Read(rt), (Seen{{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {340.f, -40.f}, {420.f, 124.f}}));
        // 960 x 540 has a scale factor of 0.5 too: the top-left corner of the node is 170 px in, 20 px down.
        const Rect screen = rt->GetScreenRect();
        // 340 units * 0.5 = 170 px; likewise 40 gives 20 and the width 420 gives 210.
        EXPECT_NEAR(screen.xMin(), 170.f, 1e-3f);
        EXPECT_NEAR(screen.yMin(), 20.f, 1e-3f);
        EXPECT_NEAR(screen.width, 210.f, 1e-3f);

        Input::SetScreenSize(540, 960);
        Frames(1);
        EXPECT_FALSE(layout->landscape());
        EXPECT_EQ(Read(rt), portrait);
    }
}

TEST_F(LandscapeLayoutTest, ANodeMadeOnALandscapeScreenStartsThere) {
    Input::SetScreenSize(1920, 1080);
    GameObject* canvas = MakeCanvas("Hud");
    LandscapeLayout* layout = MakeNode(canvas);
    // Awake ran when the component was added, before its placement was set.
    Frames(1);
    EXPECT_TRUE(layout->landscape());
    EXPECT_EQ(RectTransform::Of(layout->gameObject())->anchoredPosition(), Vector2(340.f, -40.f));
    Input::SetScreenSize(1080, 1920);
    Frames(1);
    // The node has not been seen on a portrait screen until now, so the component must have kept
    // the values the node had when it was added.
    EXPECT_EQ(Read(RectTransform::Of(layout->gameObject())), portrait);
}

} // namespace
} // namespace meadow
