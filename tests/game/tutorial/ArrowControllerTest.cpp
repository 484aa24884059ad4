/*
 * Checks when the tutorial arrow is shown, where it stands and which way it points. The fixture
 * builds a player, an arrow and a target; each test moves or removes the target and then runs
 * frames, because the arrow follows only when its controller updates.
 */
#include "game/player/PlayerController.h"
#include "tests/game/tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

class ArrowControllerTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        player = Create("Player");
        player->AddComponent<PlayerController>();
        MakeArrow();
        // Hidden by hand before Init, so that a visible arrow afterwards proves Init switched it
        // on.
        arrow->arrow()->gameObject()->SetActive(false);
        arrow->Init();
        target = Create("Target")->transform();
    }

    bool Shown() const { return arrow->arrow()->gameObject()->activeSelf(); }

    GameObject* player = nullptr;
    Transform* target = nullptr;
};

TEST_F(ArrowControllerTest, InitShowsTheArrowAndWithoutATargetItHides) {
    EXPECT_TRUE(Shown());
    Frames(1);
    EXPECT_FALSE(Shown());
}

TEST_F(ArrowControllerTest, TheArrowCirclesThePlayerPointingAtTheTargetAndHidesWhenClose) {
    arrow->SetTarget(target);
    // Far from the target the arrow stands 2 units from the player toward it, 0.7 up. In the last
    // row the player at (3, 0, 4) sees the origin along (-0.6, 0, -0.8), so the arrow lands at (3
    // - 1.2, 0.7, 4 - 1.6). Close by, it hangs 2.5 above the target instead.
    const struct {
        Vector3 player;
        Vector3 target;
        bool shown;
        Vector3 arrowAt;
        Vector3 heading;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, true, {2, 0.7f, 0}, {1, 0, 0}},
        {{1, 0, 1}, {1, 5, -9}, true, {1, 0.7f, -1}, {0, 0, -1}}, // height is ignored for the heading
        // Near the target, off its pad and labels: above it, pointing down.
        {{0, 0, 0}, {1.5f, 0, 0}, false, {1.5f, 2.5f, 0}, {0, -1, 0}}, // within reach: hidden, still placed
        {{0, 0, 0}, {4.3f, 0, 0}, true, {4.3f, 2.5f, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 4.5f}, true, {0, 0.7f, 2}, {0, 0, 1}}, // beyond the clearance: on the circle
        {{3, 0, 4}, {0, 0, 0}, true, {1.8f, 0.7f, 2.4f}, {-0.6f, 0, -0.8f}},
    };
    for (const auto& c : cases) {
        player->transform()->SetPosition(c.player);
        target->SetPosition(c.target);
        Frames(1);
        EXPECT_EQ(Shown(), c.shown);
        const Vector3 at = arrow->arrow()->position();
        const Vector3 forward = arrow->arrow()->forward();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(at[i], c.arrowAt[i], 1e-4f) << "axis " << i;
            EXPECT_NEAR(forward[i], c.heading[i], 1e-4f) << "axis " << i;
        }
    }
    arrow->RemoveTarget();
    Frames(1);
    EXPECT_FALSE(Shown());
}

TEST_F(ArrowControllerTest, ADestroyedTargetCountsAsNone) {
    target->SetPosition({10, 0, 0});
    arrow->SetTarget(target);
    Frames(1);
    EXPECT_TRUE(Shown());
    Destroy(target->gameObject());
    Frames(2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(arrow->target(), nullptr);
}

} // namespace
} // namespace meadow::test
