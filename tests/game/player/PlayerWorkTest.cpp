/*
 * Checks the half-speed window that cutting opens on the player, and the values that ease after
 * the cutting state: the sawing layer's weight, the grass push and the smoothed cut point. Time
 * moves in fixed frames, so the tests can recompute the expected values step by step beside the
 * controller. PlayerWork initialises the player once the base fixture is up, so each test begins
 * with a default speed of 300 and no window open.
 */
#include "PlayerFixture.h"

#include "game/player/CharacterMovement.h"

#include <cmath>

namespace meadow::test {
namespace {

class PlayerWork : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        InitPlayer();
    }
};

TEST_F(PlayerWork, CutOpensOneHalfSpeedWindowThatFurtherCutsDoNotExtend) {
    player->SetWorking();
    EXPECT_TRUE(player->isWork());
    EXPECT_FLOAT_EQ(player->movementSpeed(), 150.f);
    // Cutting on every frame: the window still closes 0.5 s after it opened.
    int frames = 0;
    // The limit of 100 frames ends the loop if the window does not close; the frame count below
    // then fails instead of the test hanging.
    while (player->isWork() && frames < 100) {
        Frames(1);
        ++frames;
        // The last cut falls on frame 29 (0.483 s). A cut after frame 30, when the window has
        // closed, would open a new one and keep the loop going.
        if (frames * frameTime < 0.49f) {
            player->SetWorking();
        }
    }
    EXPECT_EQ(frames, 30) << "0.5 s at 60 frames a second";
    EXPECT_FLOAT_EQ(player->movementSpeed(), 300.f);
    EXPECT_FLOAT_EQ(player->workingSpeedReduceTimer(), 0.f);
    // The next cut opens a fresh window.
    player->SetWorking();
    EXPECT_TRUE(player->isWork());
    Seconds(0.25f);
    player->SetWorking();
    // With 0.25 s gone the timer stands near 0.25; a second cut that set it back to 0 would fail
    // here.
    EXPECT_GT(player->workingSpeedReduceTimer(), 0.24f) << "not restarted";
}

TEST_F(PlayerWork, ContinuousCuttingAlternatesWindows) {
    int windows = 0;
    bool wasWork = false;
    for (int i = 0; i < 120; ++i) { // 2 s
        player->SetWorking();
        // Counts a window just when it opens: working now, but not at the end of the previous
        // frame.
        windows += player->isWork() && !wasWork;
        wasWork = player->isWork();
        Frames(1);
        // The window may close inside the frame, and this records it. Otherwise the next cut would
        // reopen it before the loop saw it closed, and the count would stay at 1. With 30-frame
        // windows, the openings fall at i = 0, 30, 60 and 90.
        wasWork = wasWork && player->isWork();
    }
    EXPECT_EQ(windows, 4) << "each window opened by the first cut after the previous one closed";
}

TEST_F(PlayerWork, SpeedUpgradeDuringAWindowIsHalvedUntilItEnds) {
    player->SetWorking();
    Seconds(0.2f);
    BuySpeed();
    EXPECT_FLOAT_EQ(player->defaultMovementSpeed(), 360.f);
    EXPECT_FLOAT_EQ(player->movementSpeed(), 180.f);
    // 0.2 s and 0.35 s make 0.55 s, just past the 0.5 s window, so the full upgraded speed is
    // back. The purchase after it takes effect at once, 360 to 420.
    Seconds(0.35f);
    EXPECT_FALSE(player->isWork());
    EXPECT_FLOAT_EQ(player->movementSpeed(), 360.f);
    BuySpeed();
    EXPECT_FLOAT_EQ(player->movementSpeed(), 420.f);
}

TEST_F(PlayerWork, NothingStartsOrEndsWhileInputIsUnavailable) {
    player->SetPlayerInputAvailable(false);
    player->SetWorking();
    EXPECT_FALSE(player->isWork());
    EXPECT_FLOAT_EQ(player->movementSpeed(), 300.f);

    player->SetPlayerInputAvailable(true);
    player->SetWorking();
    Seconds(0.2f);
    const float timer = player->workingSpeedReduceTimer();
    player->SetPlayerInputAvailable(false);
    // About 0.3 s of the window is left when input goes. The whole second without input does not
    // count, so the later 0.35 s is enough to close it.
    Seconds(1.f);
    EXPECT_TRUE(player->isWork()) << "the window waits while the sequence runs";
    EXPECT_FLOAT_EQ(player->workingSpeedReduceTimer(), timer);
    player->SetPlayerInputAvailable(true);
    Seconds(0.35f);
    EXPECT_FALSE(player->isWork());
}

TEST_F(PlayerWork, CuttingShowsTheSawAndSwitchesTheHands) {
    player->SetActiveCutting(true);
    EXPECT_TRUE(player->isCutting());
    EXPECT_TRUE(saw->activeSelf());
    EXPECT_TRUE(ik->enabled());
    player->SetActiveCutting(false);
    EXPECT_FALSE(saw->activeSelf());
    EXPECT_FALSE(ik->enabled());
}

TEST_F(PlayerWork, LateUpdateEasesPoseAndGrassPush) {
    const float k = 10.f * frameTime; // both eases run at 10/s
    player->SetActiveCutting(true);
    float weight = 0.f;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // At 60 frames a second k is 1/6, so each frame closes a sixth of the gap: 0.167, then
        // 0.306, and so on towards 1.
        weight += (1.f - weight) * k;
        EXPECT_NEAR(animator->GetLayerWeight(CharacterAnimation::SAWING_LAYER), weight, 1e-5f);
        EXPECT_FLOAT_EQ(player->smoothGrassPush(), 35.f) << "35 from Init on while cutting";
    }
    Seconds(2.f);
    EXPECT_NEAR(animator->GetLayerWeight(1), 1.f, 1e-4f);
    const Vector3 cut = cutPoint->transform()->position();
    EXPECT_TRUE(Approximately(player->smoothCutpoint(), cut, 1e-4f)) << "pushes at the saw";

    player->SetActiveCutting(false);
    // The expected values start from what the player holds now, so the small gap left by the first
    // ease does not add to the error.
    weight = animator->GetLayerWeight(1);
    float push = 35.f;
    Vector3 smooth = player->smoothCutpoint();
    const Vector3 body = PlayerPosition();
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        weight += (0.f - weight) * k;
        push += (10.f - push) * k;
        // The point eases at 20/s, twice the rate of the other two: a third of the way to the body
        // each frame. The push goes from 35 to 30.83 in its first step.
        smooth += (body - smooth) * (20.f * frameTime);
        EXPECT_NEAR(animator->GetLayerWeight(1), weight, 1e-5f);
        EXPECT_NEAR(player->smoothGrassPush(), push, 1e-4f);
        EXPECT_TRUE(Approximately(player->smoothCutpoint(), smooth, 1e-4f));
        // What the crop shader reads.
        EXPECT_FLOAT_EQ(material->GetFloat("_PushForce"), player->smoothGrassPush());
        const Vector4 sent = material->GetVector("_PlayerPosition");
        EXPECT_EQ(sent, Vector4(player->smoothCutpoint(), 0.f));
    }
    Seconds(2.f);
    EXPECT_NEAR(player->smoothGrassPush(), 10.f, 1e-3f);
    EXPECT_NEAR(animator->GetLayerWeight(1), 0.f, 1e-4f);
}

// Init has to set the smoothed values outright. If they started elsewhere, the first frames would
// ease in from there and push the grass at the wrong place.
TEST_F(PlayerWork, InitStartsThePushAtTheCutPoint) {
    EXPECT_FLOAT_EQ(player->smoothGrassPush(), 35.f);
    EXPECT_EQ(player->smoothCutpoint(), cutPoint->transform()->position());
    EXPECT_NE(player->GetAnimator(), nullptr);
    EXPECT_EQ(player->GetAnimator()->animator(), animator) << "the animator found among the children";
    EXPECT_EQ(player->GetComponent<CharacterMovement>(), player->GetMovement());
}

} // namespace
} // namespace meadow::test
